// Keeps the page's files, so that after one visit the page opens and runs
// with no network, and never does worse than no worker at all:
// - It answers only for the page's own files at their own addresses: the
//   page (./ or index.html, whatever its query) and the files beside it that
//   the build lists. Every other address in its scope (a school's site
//   around the page, with or without a query) goes to the host untouched,
//   and nothing of it is kept.
// - While there is a network the host decides: each file is asked of the
//   host first (revalidated, never taken from the browser's cache
//   unchecked), and its good answer is given whenever it comes within the
//   patience. Keeping it is best-effort, after the answer: a copy that
//   cannot be written (a full phone) changes nothing that is shown.
// - The kept copy answers only when the host cannot be reached, is slower
//   than the patience, or answers with an error of its own (5xx: an outage,
//   a proxy's or a captive portal's page). So a page changed on the host
//   shows at its next load, and never a stale one for good.
// - Installing needs only what the page cannot run without; every other
//   file is kept as it comes, so a host that refuses the manifest or an
//   icon costs only their own use.
// - Only the page's own files, at their own addresses, are kept: a host that
//   sends the page elsewhere (a school's login page) is followed as if no
//   worker stood between, and what it gives is never kept.
// - The copy's name changes with every build and holds the worker's scope,
//   and older copies of this scope go once the new worker takes over:
//   caches belong to the whole site, and a copy of the page at another path
//   of the same host (another class's, another fork's) keeps its own.
// Whatever mix of old and new copies a half-finished update leaves (the
// host's new page and a kept old program, or the reverse), a page never runs
// another build's program: the page names the integrity of every file of its
// own build that it loads beside itself (its WebAssembly, where it stands
// apart, the program as JavaScript, the step view), and the browser refuses
// one that differs. The program as JavaScript, for browsers without
// WebAssembly, is kept only once the page says it runs it (where WebAssembly
// runs, nobody fetches it), and from then on asked of the host afresh like
// every file.
'use strict';

const scope = self.registration.scope;
const kept = `diagonala-@BUILD@ ${scope}`;
// What the page cannot run without: the page, and its WebAssembly when it
// stands apart from it.
const needed = [@NEEDED@];
// The other files beside it, kept as they come.
const beside = [@BESIDE@];
const javaScript = 'diagonala-js.js';
const patience = 4000; // ms: how long a slow network is waited for, when a copy is kept

const own = (file) => new URL(file, scope).href;
const page = own('index.html');
const files = new Set([...needed, ...beside, javaScript].map(own));

// What a request asks the host for and under which name its copy is kept,
// or null when the request is not the page's: the page at either of its
// addresses, whatever its query (kept once, as index.html), and the files
// beside it at their own addresses.
function fileOf(request) {
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return null;
  const bare = url.origin + url.pathname;
  if (bare === own('./') || bare === page) return { asked: bare, kept: page };
  return files.has(bare) && !url.search ? { asked: bare, kept: bare } : null;
}

// What the host gives for a file, or null when it sends it elsewhere. Many
// hosts send index.html on to ./ (clean addresses): that is still the page,
// and since a browser refuses an answer that came through a redirect for a
// page it navigates to, it is answered, and kept, as the file asked for.
async function fromHost({ asked, kept: file }) {
  const response = await fetch(asked, { cache: 'no-cache' });
  if (!response.redirected) return response;
  const at = new URL(response.url);
  const bare = at.origin + at.pathname;
  if (bare !== asked && !(file === page && (bare === own('./') || bare === page))) return null;
  // The body comes decoded: what said how it travelled no longer holds.
  const headers = new Headers(response.headers);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  return new Response(await response.blob(),
                      { status: response.status, statusText: response.statusText, headers });
}

// Asks the host for `file` and keeps a good answer; false when there was none.
async function keep(cache, file) {
  const response = await fromHost({ asked: file, kept: file });
  if (!response?.ok) return false;
  await cache.put(file, response);
  return true;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kept);
    const besides = Promise.allSettled(beside.map((file) => keep(cache, own(file))));
    await Promise.all(needed.map(async (file) => {
      if (!await keep(cache, own(file))) throw new Error(`${file}: no good answer`);
    }));
    await besides;
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => event.waitUntil((async () => {
  for (const name of await caches.keys())
    if (name !== kept && name.startsWith('diagonala-') && name.endsWith(` ${scope}`)) await caches.delete(name);
  await self.clients.claim();
})()));

// The page runs the program as JavaScript here: from now on it is kept too.
self.addEventListener('message', (event) => {
  if (event.data === 'keep ' + javaScript)
    event.waitUntil(caches.open(kept).then((cache) => keep(cache, own(javaScript))).catch(() => {}));
});

async function answer(event, { asked, kept: file }) {
  const cache = await caches.open(kept);
  // Kept once the host has answered, for as long as the event lasts; a copy
  // that cannot be written is no answer's business. Sent elsewhere, the
  // request goes to the host as if no worker stood between.
  let keeping;
  const host = fromHost({ asked, kept: file }).then((response) => {
    if (!response) return fetch(event.request);
    if (response.ok) keeping = cache.put(file, response.clone()).catch(() => {});
    return response;
  });
  event.waitUntil(host.then(() => keeping, () => {}));
  const copy = await cache.match(file).catch(() => undefined);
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
  const file = fileOf(event.request);
  if (file) event.respondWith(answer(event, file));
});
