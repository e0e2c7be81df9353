// The host a page test serves the page from: a static host on localhost,
// which can also redirect, fail, slip markup in and send a policy, as real
// hosts do.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

// Serves `root` on localhost, as a static host does, at `port` if given;
// `broken` names files that the host fails to give. With `cleanAddresses`
// it sends index.html on to ./ (as Cloudflare Pages does). `slipIn` is
// markup that the host adds to the end of the page's body, as a host or a
// proxy that someone has broken into would; `headers` are sent with the
// page, as a host's own policy is. `first` is a script of the host's own
// ({ name, source }), served beside the page and put first in its head, so
// that it runs before the page's scripts (as one of the host's files, the
// page's policy lets it in). fail(status) makes it answer
// every request with that error from then on, as in an outage or behind a
// captive portal. asked() gives what was asked for: method, path and query.
// close() stops it,
// connections and all. `prepend` maps a file's name to a script put before
// its own text (a service worker made to fail where a full phone would).
// `files` maps names to pages of the host's own, served beside the page (a
// school's site around it). `slow` maps names to the milliseconds the host
// waits before it answers them, as a slow link does. `redirects` maps names
// to where the host sends them instead (a school's login page). `broken` and
// `redirects` may change as it serves: a file lost once, then given.
export async function serve(root, { broken = [], port = 0, cleanAddresses = false, slipIn = '',
                             headers = {}, first = null, prepend = {}, files = {}, slow = {},
                             redirects = {} } = {}) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                  '.wasm': 'application/wasm', '.png': 'image/png',
                  '.webmanifest': 'application/manifest+json', '.php': 'text/html; charset=utf-8' };
  let failing = 0;
  const asked = [];
  // A link's answers may make an address of hundreds of kilobytes.
  const server = createServer({ maxHeaderSize: 1 << 20 }, async (request, response) => {
    const url = new URL(request.url, 'http://x');
    asked.push(`${request.method} ${url.pathname}${url.search}`);
    if (failing) return response.writeHead(failing, { 'Content-Type': 'text/html' }).end('<h1>Indisponibil</h1>');
    if (cleanAddresses && url.pathname.endsWith('/index.html'))
      return response.writeHead(308, { Location: url.pathname.slice(0, -'index.html'.length) + url.search }).end();
    const name = decodeURIComponent(url.pathname).slice(1) || 'index.html';
    if (name in redirects) return response.writeHead(302, { Location: redirects[name] }).end();
    if (slow[name]) await new Promise((resolve) => setTimeout(resolve, slow[name]));
    try {
      if (broken.includes(name)) throw new Error('broken');
      let body = name === first?.name ? first.source
        : name in files ? files[name] : await readFile(path.join(root, path.normalize(name)));
      if (name in prepend) body = prepend[name] + body;
      if (slipIn && name === 'index.html') body = body.toString().replace('</body>', `${slipIn}</body>`);
      if (first && name === 'index.html') body = body.toString().replace('<head>', `<head><script src="${first.name}"></script>`);
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'text/plain',
                                ...(name === 'index.html' ? headers : {}) });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    address: `http://127.0.0.1:${server.address().port}/`,
    fail: (status) => { failing = status; },
    asked: () => asked,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
