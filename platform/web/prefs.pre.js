// Before the program starts: the preference folder is mounted on IndexedDB and read back from it;
// Module.ttFlush writes it back, one copy at a time, with one more queued if a write came meanwhile.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/prefs');
  FS.mount(IDBFS, {}, '/prefs');
  addRunDependency('prefs');
  FS.syncfs(true, function (err) {
    if (err) console.warn('tumbletally: the kept preferences could not be read: ' + err);
    removeRunDependency('prefs');
  });
});
(function () {
  var busy = false;
  var again = false;
  Module.ttFlush = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('tumbletally: the preferences could not be kept: ' + err);
      if (Module.ttFlushed) Module.ttFlushed(err);
      if (again) { again = false; Module.ttFlush(); }
    });
  };
})();
