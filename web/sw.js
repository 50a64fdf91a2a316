// The offline copy: every file of the build (the page, the game and every
// pack) goes into one cache per build, all of it before the build takes
// over, so a start is never a mix of two builds. A page of the build before
// may still be running and fetching its packs (their names carry their
// contents' hash): that build's cache stays until the next one comes.
const VERSION = '@RR_BUILD_VERSION@';
const CACHE = 'rescue-ride-' + VERSION;
const FILES = [@RR_BUILD_FILES@];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys().then((keys) => {
    const ours = keys.filter((k) => k.startsWith('rescue-ride-') && k !== CACHE);
    // Kept: the build just before this one (keys come in the order made).
    return Promise.all(ours.slice(0, -1).map((k) => caches.delete(k)));
  }).then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(CACHE).then((c) => c.match(e.request, { ignoreSearch: true }))
    .then((hit) => hit || caches.match(e.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(e.request)));
});
