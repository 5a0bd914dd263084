// The site for offline play: every file the page and the nine programs need
// is kept in the browser's cache when the page is first opened. Each file is
// asked of the server first, so a changed site is taken as soon as it is
// there, and the copy kept is brought up to date; only when the server
// cannot be reached does the kept copy answer.
'use strict';

const CACHE = 'suite-site';
const FILES = [
  './', 'index.html', 'style.css', 'site.js', 'query.js', 'saves.js', 'touch.js', 'share.js',
  'favicon.svg', 'manifest.webmanifest',
  'tarnhollow.js', 'tarnhollow.wasm', 'effects.js', 'effects.wasm',
  'glarebloom.js', 'glarebloom.wasm', 'winglow.js', 'winglow.wasm',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      // The page has the answer at once; the copy is kept meanwhile.
      if (response.ok) event.waitUntil(cache.put(request, response.clone()));
      return response;
    } catch (error) {
      // The page's query (?program=...) picks a program, not another file.
      const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
      if (kept) return kept;
      throw error;
    }
  })());
});
