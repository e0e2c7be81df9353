// Keeps the page's files, so that after one visit the page opens and runs
// with no network. While there is a network it decides: every file is asked
// of the host first (revalidated, never taken from the browser's cache
// unchecked), kept, and given; the kept copy answers only when the host
// cannot be reached, or is too slow to wait for. So a page changed on the
// host shows at its next load, and never a stale one for good. The page is
// one file with its program inside, so whatever mix of old and new copies
// a half-finished update leaves, the page that runs is one version.
'use strict';

const kept = 'diagonala';
// The page's files, as the build made them (a diagonala.wasm among them
// when the program is not inside index.html).
const files = ['./', @SERVED@];
const patience = 4000; // ms: how long a slow network is waited for, when a copy is kept

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kept);
    await cache.addAll(files.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// ?explain and the like ask for the same file.
function fileOf(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  return url.href;
}

async function answer(request) {
  const cache = await caches.open(kept);
  const file = fileOf(request);
  const fromHost = fetch(file, { cache: 'no-cache' }).then(async (response) => {
    if (response.ok) await cache.put(file, response.clone());
    return response;
  });
  const copy = await cache.match(file);
  if (!copy) return fromHost;
  fromHost.catch(() => {}); // the copy answers then
  let timer;
  const late = new Promise((resolve) => { timer = setTimeout(() => resolve(copy), patience); });
  try {
    return await Promise.race([fromHost, late]);
  } catch {
    return copy; // no network
  } finally {
    clearTimeout(timer);
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method === 'GET' && new URL(request.url).origin === self.location.origin)
    event.respondWith(answer(request));
});
