// The page's files kept for offline play. The build writes its version and its list of files
// below: the worker keeps every one of them when it is installed, so one visit is enough to open
// the page again with no connection. A new build is a new worker with a cache of its own, filled
// whole before it takes over; it takes over once no tab runs the old one (the next visit), and
// the old cache goes then. A tab is only ever served the files of one build.
'use strict';
const kVersion = '@VERSION@';
const kFiles = [@FILES@];
const kCache = 'tumbletally-' + kVersion;
const kPrefix = 'tumbletally-';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) =>
    // Straight from the server, never from the browser's own cache of an older build.
    cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((name) => name.startsWith(kPrefix) && name !== kCache).map((name) => caches.delete(name)))));
});

// The kept copy of a file of the page (the page itself whatever its query); anything else from
// the network, the kept copy of it when there is one and the network fails.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((kept) => kept || fetch(request))));
});
