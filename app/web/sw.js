// The page's offline worker. It keeps every file of the page in a cache named after the build
// (the version and a digest of the files, filled in by Page.cmake), answers the page's requests
// from it, and lets the network answer only what it does not keep. A new build served is a new
// worker: it fetches the new files while the old build plays on, then takes over and drops the
// old cache. Progress lives in the browser's IndexedDB, which no cache change touches.
'use strict';
const CACHE = '@ZQ_CACHE_NAME@';
const FILES = [@ZQ_CACHED_FILES@];

self.addEventListener('install', (event) => {
  // Fetched past the browser's HTTP cache, so that the files kept are this build's.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('zavo-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries the game's options (index.html?progress=2): the same file.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
