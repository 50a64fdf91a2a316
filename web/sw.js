// The offline copy: every file of the build is cached on the first visit and
// served from the cache afterwards; a new build (another version below,
// written by scripts/web) replaces the old copy.
const VERSION = '@RR_BUILD_VERSION@';
const CACHE = 'rescue-ride-' + VERSION;
const FILES = [@RR_BUILD_FILES@];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('rescue-ride-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(CACHE).then((c) => c.match(e.request, { ignoreSearch: true }).then((hit) => {
    if (hit) return hit;
    return fetch(e.request).then((r) => {
      if (r.ok && new URL(e.request.url).origin === self.location.origin) c.put(e.request, r.clone());
      return r;
    });
  })));
});
