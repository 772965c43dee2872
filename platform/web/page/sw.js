// Lets the game start without a network once the page has been loaded: each of the page's files
// comes from the server when it answers, and is then kept; when it does not, the kept copy
// serves. Fetching first keeps the files of one build together whenever the server is
// reachable.
const Cache = 'tavlo';
const Files = ['./', 'index.html', 'tavlo.js', 'tavlo.wasm', 'tavlo.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files)));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request)
    .then((response) => {
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(caches.open(Cache).then((cache) => cache.put(event.request, copy)));
      }
      return response;
    })
    .catch(() => caches.open(Cache)
      .then((cache) => cache.match(event.request, {ignoreSearch: true}))
      .then((kept) => kept || Response.error())));
});
