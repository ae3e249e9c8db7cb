// The page's store folder, /prefs, kept in the browser's IndexedDB: read whole before the program
// starts, and written back by Module.ttFlush after each write the app makes. The database is the
// one earlier versions of the page kept their store in (named after the folder, its files in
// FILE_DATA under their paths), so a family's store carries over. One that is not of that shape
// (another page's database of the same name, another version) is copied whole to a database of
// its own, <name>.damaged-<UTC time>, and a new one started; records in it that are not the
// store's files are moved to such a database and the rest kept. The app logs what was done in one
// line (Module.ttStoreNotes). Without IndexedDB, or when it fails,
// the store lasts for this visit only, and that too is said once.
(function () {
  'use strict';
  var kFolder = '/prefs';
  var kName = kFolder;
  var kVersion = 21;
  var kFiles = 'FILE_DATA';
  var kFileMode = 32768;  // S_IFREG
  var kDirMode = 16384;   // S_IFDIR
  var kTypeMask = 61440;  // S_IFMT
  var notes = Module.ttStoreNotes = [];
  var db = null;
  // Each kept file's bytes as last written to the database, by path.
  var kept = {};

  function note(text) {
    if (Module.ttStoreNote) Module.ttStoreNote(text); else notes.push(text);
  }
  function stamp() {
    var d = new Date();
    var two = function (n) { return (n < 10 ? '0' : '') + n; };
    return d.getUTCFullYear() + two(d.getUTCMonth() + 1) + two(d.getUTCDate()) + 'T' +
      two(d.getUTCHours()) + two(d.getUTCMinutes()) + two(d.getUTCSeconds());
  }
  function failure(e) { return (e && (e.name || e.message)) ? (e.name || '') + (e.message ? ': ' + e.message : '') : String(e); }

  // The database of that name as it is, or null when there is none (none is made by asking).
  function openExisting(done, name) {
    var made = false;
    var req;
    try { req = indexedDB.open(name || kName); } catch (e) { return done(e); }
    req.onupgradeneeded = function (e) {
      made = e.oldVersion === 0;
      if (made) e.target.transaction.abort();
    };
    req.onsuccess = function () { done(null, req.result); };
    req.onerror = function (e) {
      e.preventDefault();
      if (made) done(null, null); else done(req.error || 'cannot open');
    };
  }
  function openOwn(done) {
    var req;
    try { req = indexedDB.open(kName, kVersion); } catch (e) { return done(e); }
    req.onupgradeneeded = function () {
      var files = req.result.createObjectStore(kFiles);
      files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () { done(null, req.result); };
    req.onerror = function (e) { e.preventDefault(); done(req.error || 'cannot open'); };
    req.onblocked = function () { done('another tab holds an older version of the store open'); };
  }

  // Why a record is not one of the store's files or folders, or null when it is.
  function recordProblem(key, value) {
    if (typeof key !== 'string' || key.indexOf(kFolder + '/') !== 0 || /(^|\/)\.\.?(\/|$)/.test(key.slice(kFolder.length + 1))) {
      return 'a record named ' + JSON.stringify(String(key)).slice(0, 80) + ' outside the store folder';
    }
    if (!value || typeof value !== 'object' || !(value.timestamp instanceof Date) || typeof value.mode !== 'number') {
      return 'the record ' + key + ' is not a file';
    }
    var type = value.mode & kTypeMask;
    if (type === kDirMode) return null;
    if (type !== kFileMode || !(value.contents instanceof Uint8Array)) return 'the record ' + key + ' is not a file';
    return null;
  }

  // The records of the store's files and those that are not (each with its reason), or the
  // reason the database as a whole is not the store's.
  function readOwn(database, done) {
    if (database.version !== kVersion) return done(null, 'version ' + database.version + ', not ' + kVersion);
    if (!database.objectStoreNames.contains(kFiles)) return done(null, 'no ' + kFiles + ' object store');
    if (database.objectStoreNames.length !== 1) return done(null, 'object stores of another program beside ' + kFiles);
    var records = [];
    var bad = [];
    try {
      var tx = database.transaction([kFiles], 'readonly');
      var files = tx.objectStore(kFiles);
      if (files.keyPath !== null || files.autoIncrement || !files.indexNames.contains('timestamp')) {
        return done(null, 'a ' + kFiles + ' of another shape');
      }
      var cursor = files.openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return;
        var problem = recordProblem(c.key, c.value);
        (problem ? bad : records).push({ key: c.key, value: c.value, problem: problem });
        c.continue();
      };
      tx.oncomplete = function () { done(null, null, records, bad); };
      tx.onerror = function (e) { e.preventDefault(); done(tx.error || 'cannot read'); };
    } catch (e) {
      done(e);
    }
  }

  // Moves the records that are not the store's files to a database of their own, of the store's
  // shape, and keeps the rest: one bad record costs that record only.
  function setRecordsAside(database, records, bad, done) {
    freeName(function (err, aside) { setRecordsAsideAs(database, records, bad, err ? null : aside, done); });
  }

  function setRecordsAsideAs(database, records, bad, aside, done) {
    var why = bad[0].problem + (bad.length > 1 ? ' and ' + (bad.length - 1) + ' more' : '');
    var keep = function () { done(database, records); };
    var req = null;
    try { if (aside) req = indexedDB.open(aside, kVersion); } catch (e) { req = null; }
    if (!req) {
      note('the browser\'s store ' + kName + ' holds records that are not its files (' + why + '); they are left where they are');
      return keep();
    }
    req.onupgradeneeded = function () { req.result.createObjectStore(kFiles); };
    req.onerror = function (e) {
      e.preventDefault();
      note('the browser\'s store ' + kName + ' holds records that are not its files (' + why + '); they are left where they are');
      keep();
    };
    req.onsuccess = function () {
      var copy = req.result;
      var tx = copy.transaction([kFiles], 'readwrite');
      bad.forEach(function (r) { tx.objectStore(kFiles).put(r.value, r.key); });
      tx.oncomplete = function () {
        copy.close();
        var del = database.transaction([kFiles], 'readwrite');
        bad.forEach(function (r) { del.objectStore(kFiles).delete(r.key); });
        del.oncomplete = function () {
          note('the browser\'s store ' + kName + ' held ' + (bad.length > 1 ? bad.length + ' records that are not its files (' :
               'a record that is not one of its files (') + why + '); moved ' + (bad.length > 1 ? 'them' : 'it') + ' to ' + aside +
               ' and kept the rest');
          keep();
        };
        del.onerror = function (e) { e.preventDefault(); keep(); };
      };
      tx.onerror = function (e) {
        e.preventDefault();
        copy.close();
        note('the browser\'s store ' + kName + ' holds records that are not its files (' + why + '); they are left where they are');
        keep();
      };
    };
  }

  // Copies every object store of `database`, with its keys and indexes, to a new database.
  function copyAside(database, name, done) {
    var shapes = [];
    var names = Array.prototype.slice.call(database.objectStoreNames);
    var contents = {};
    var read = function (next) {
      if (!names.length) return next();
      var tx;
      try { tx = database.transaction(names, 'readonly'); } catch (e) { return done(e); }
      names.forEach(function (storeName) {
        var store = tx.objectStore(storeName);
        shapes.push({ name: storeName, keyPath: store.keyPath, autoIncrement: store.autoIncrement,
          indexes: Array.prototype.map.call(store.indexNames, function (i) {
            var index = store.index(i);
            return { name: i, keyPath: index.keyPath, unique: index.unique, multiEntry: index.multiEntry };
          }) });
        var rows = contents[storeName] = [];
        var cursor = store.openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return;
          rows.push({ key: c.primaryKey, value: c.value });
          c.continue();
        };
      });
      tx.oncomplete = function () { next(); };
      tx.onerror = function (e) { e.preventDefault(); done(tx.error || 'cannot read it'); };
    };
    read(function () {
      var req;
      try { req = indexedDB.open(name, Math.max(1, database.version)); } catch (e) { return done(e); }
      req.onupgradeneeded = function () {
        shapes.forEach(function (shape) {
          var store = req.result.createObjectStore(shape.name, { keyPath: shape.keyPath, autoIncrement: shape.autoIncrement });
          shape.indexes.forEach(function (i) { store.createIndex(i.name, i.keyPath, { unique: i.unique, multiEntry: i.multiEntry }); });
        });
      };
      req.onerror = function (e) { e.preventDefault(); done(req.error || 'cannot make the copy'); };
      req.onsuccess = function () {
        var copy = req.result;
        if (!shapes.length) { copy.close(); return done(null); }
        var tx = copy.transaction(names, 'readwrite');
        shapes.forEach(function (shape) {
          var store = tx.objectStore(shape.name);
          contents[shape.name].forEach(function (row) {
            if (shape.keyPath === null) store.put(row.value, row.key); else store.put(row.value);
          });
        });
        tx.oncomplete = function () { copy.close(); done(null); };
        tx.onerror = function (e) { e.preventDefault(); copy.close(); done(tx.error || 'cannot write the copy'); };
      };
    });
  }

  // A name for a set-aside database that no database has yet: <name>.damaged-<UTC time>, with
  // -2, -3 ... after it when one was set aside in the same second.
  function freeName(done) {
    var base = kName + '.damaged-' + stamp();
    var tryName = function (n) {
      var name = n === 1 ? base : base + '-' + n;
      if (n > 99) return done('too many damaged copies already');
      openExisting(function (err, existing) {
        if (err) return done(err);
        if (!existing) return done(null, name);
        existing.close();
        tryName(n + 1);
      }, name);
    };
    tryName(1);
  }

  function setAside(database, problem, done) {
    freeName(function (err, aside) {
      if (err) {
        database.close();
        note('the browser\'s store ' + kName + ' is damaged (' + problem + ') and could not be set aside (' + failure(err) +
             '); it is left as it is, and preferences and progress last for this visit only');
        return done(null);
      }
      setAsideAs(database, problem, aside, done);
    });
  }

  function setAsideAs(database, problem, aside, done) {
    copyAside(database, aside, function (err) {
      database.close();
      if (err) {
        note('the browser\'s store ' + kName + ' is damaged (' + problem + ') and could not be set aside (' + failure(err) +
             '); it is left as it is, and preferences and progress last for this visit only');
        return done(null);
      }
      var del = indexedDB.deleteDatabase(kName);
      del.onsuccess = function () {
        openOwn(function (e, own) {
          if (e) {
            note('the browser\'s store ' + kName + ' is damaged (' + problem + '), moved it to ' + aside + ', but a new one could not be made (' +
                 failure(e) + '); preferences and progress last for this visit only');
            return done(null);
          }
          note('the browser\'s store ' + kName + ' is damaged (' + problem + '), moved it to ' + aside + ' and started a new one');
          done(own, []);
        });
      };
      del.onerror = function (e) {
        e.preventDefault();
        note('the browser\'s store ' + kName + ' is damaged (' + problem + '); copied it to ' + aside + ' but could not remove it (' +
             failure(del.error) + '); preferences and progress last for this visit only');
        done(null);
      };
      del.onblocked = function () { note('the browser\'s store ' + kName + ' is held open by another tab; waiting for it to close'); };
    });
  }

  // The store's database and its records, the foreign one set aside; null to keep nothing.
  function openStore(done) {
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      note('the browser keeps no store for this page (no IndexedDB): preferences and progress last for this visit only');
      return done(null);
    }
    var lost = function (err) {
      note('the browser\'s store ' + kName + ' cannot be opened (' + failure(err) + '): preferences and progress last for this visit only');
      done(null);
    };
    var check = function (existing) {
      readOwn(existing, function (e, problem, records, bad) {
        if (e) { existing.close(); return lost(e); }
        if (problem) return setAside(existing, problem, done);
        if (bad.length) return setRecordsAside(existing, records, bad, done);
        done(existing, records);
      });
    };
    // Opened at the store's version, which makes a new store where there is none and opens the
    // store as it is; a database of another version is opened as it is, untouched, to be set aside.
    var req;
    try { req = indexedDB.open(kName, kVersion); } catch (e) { return lost(e); }
    var other = false;
    req.onupgradeneeded = function (e) {
      if (e.oldVersion !== 0) {
        other = true;
        e.target.transaction.abort();
        return;
      }
      req.result.createObjectStore(kFiles).createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () { check(req.result); };
    req.onerror = function (e) {
      e.preventDefault();
      if (!other && !(req.error && req.error.name === 'VersionError')) return lost(req.error || 'cannot open');
      openExisting(function (err, existing) {
        if (err || !existing) return lost(err || 'it went while it was opened');
        check(existing);
      });
    };
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Every regular file and folder under the store folder, by path.
  function localEntries() {
    var found = {};
    var walk = function (dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) {
          found[path] = { timestamp: new Date(stat.mtime), mode: stat.mode };
          walk(path);
        } else if (FS.isFile(stat.mode)) {
          found[path] = { timestamp: new Date(stat.mtime), mode: stat.mode, contents: FS.readFile(path) };
        }
      });
    };
    walk(kFolder);
    return found;
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(kFolder);
    addRunDependency('store');
    openStore(function (database, records) {
      db = database;
      if (db) {
        db.onversionchange = function () { db.close(); db = null; note('the browser\'s store was taken over by another tab; nothing more is kept in this one'); };
        records.sort(function (a, b) { return a.key < b.key ? -1 : 1; }).forEach(function (r) {
          try {
            if ((r.value.mode & kTypeMask) === kDirMode) {
              FS.mkdirTree(r.key);
            } else {
              FS.writeFile(r.key, r.value.contents);
              kept[r.key] = r.value.contents;
            }
          } catch (e) {
            note('the kept file ' + r.key + ' could not be read back (' + failure(e) + ')');
          }
        });
      }
      removeRunDependency('store');
    });
  });

  // Writes the store folder's changed and removed files in one transaction, after the app's call
  // has returned (so a write and the frame around it are whole). One at a time; a call during a
  // write asks for one more, so the last state always lands. Module.ttFlushed(err) follows each.
  var busy = false;
  var again = false;
  var failedOnce = false;
  Module.ttFlush = function () {
    if (!db) return;
    if (busy) { again = true; return; }
    busy = true;
    Promise.resolve().then(function () {
      var finish = function (err) {
        busy = false;
        if (err && !failedOnce) {
          failedOnce = true;
          note('the browser did not keep the last change of preferences or progress (' + failure(err) + ')');
        }
        if (Module.ttFlushed) Module.ttFlushed(err || null);
        if (again && db) { again = false; Module.ttFlush(); }
      };
      var local;
      try { local = localEntries(); } catch (e) { return finish(e); }
      var puts = Object.keys(local).filter(function (path) {
        return !local[path].contents || !sameBytes(local[path].contents, kept[path]);
      });
      var removed = Object.keys(kept).filter(function (path) { return !local[path]; });
      if (!puts.length && !removed.length) return finish(null);
      var tx;
      try {
        tx = db.transaction([kFiles], 'readwrite');
        var files = tx.objectStore(kFiles);
        puts.forEach(function (path) { files.put(local[path], path); });
        removed.forEach(function (path) { files.delete(path); });
      } catch (e) {
        return finish(e);
      }
      tx.oncomplete = function () {
        puts.forEach(function (path) { if (local[path].contents) kept[path] = local[path].contents; });
        removed.forEach(function (path) { delete kept[path]; });
        finish(null);
      };
      tx.onerror = function (e) { e.preventDefault(); };
      tx.onabort = function () { finish(tx.error || 'the write was cut off'); };
    });
  };
})();
