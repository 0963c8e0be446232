// The page's service worker: the game's files are kept, so after a first visit the
// game starts and plays with no connection. Each file is fetched fresh while the network
// answers (a new build is taken at once, its files together) and kept; with no answer
// the kept one serves. settings.json is never kept here: the page fetches it fresh and
// keeps its own last copy (index.html).
var CACHE = 'dockside-page';
var FILES = ['./', 'index.html', 'dockside.js', 'dockside.wasm', 'dockside.data',
             'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
                      .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var url = new URL(request.url);
  // Only the page's own files: the services' requests, and settings.json, go as they are.
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (/\/settings\.json$/.test(url.pathname)) return;
  var key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { return cache.put(key, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(key, {ignoreSearch: true}).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
