// Keeps the page's files, so that after one visit the page opens and runs
// with no network. While there is a network it decides: every file is asked
// of the host first (revalidated, never taken from the browser's cache
// unchecked), kept, and given; the kept copy answers only when the host
// cannot be reached, is too slow to wait for, or answers with an error of
// its own (5xx: an outage, a proxy's or a captive portal's page). So a page
// changed on the host shows at its next load, and never a stale one for
// good. The page is one file with its program inside, so whatever mix of old
// and new copies a half-finished update leaves, the page that runs is one
// version (where WebAssembly does not run, the program as JavaScript beside
// it is asked of the host afresh like every file).
'use strict';

const kept = 'diagonala';
// The page's files, as the build made them (a diagonala.wasm among them
// when the program is not inside index.html).
const files = ['./', @SERVED@];
const patience = 4000; // ms: how long a slow network is waited for, when a copy is kept

// Many hosts send index.html on to ./ (clean addresses). A browser refuses
// an answer that came through a redirect for a page it navigates to, so
// what the host gave at the end is kept and answered as the file asked for.
async function fromHost(file) {
  const response = await fetch(file, { cache: 'no-cache' });
  if (!response.redirected) return response;
  // The body comes decoded: what said how it travelled no longer holds.
  const headers = new Headers(response.headers);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  return new Response(await response.blob(),
                      { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kept);
    await Promise.all(files.map(async (file) => {
      const response = await fromHost(file);
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      await cache.put(file, response);
    }));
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
  const host = fromHost(file).then(async (response) => {
    if (response.ok) await cache.put(file, response.clone());
    return response;
  });
  const copy = await cache.match(file);
  if (!copy) return host;
  host.catch(() => {}); // the copy answers then
  let timer;
  const late = new Promise((resolve) => { timer = setTimeout(() => resolve(copy), patience); });
  try {
    const response = await Promise.race([host, late]);
    return response.status >= 500 ? copy : response; // a 404 stays the host's answer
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
