// Offline and hosts: the page kept after one visit and a change on the host
// shown at the next load; hosts that redirect, fail, or fail to give the
// service worker or the manifest.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  allOne, bounded, folder, inEverySetup, noneOne, noneZero, order, take, transcript, until,
} from './probes.mjs';
import { serve } from './host.mjs';
import { existsSync } from 'node:fs';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';

// The names of the files the service worker keeps, as the page sees them,
// whatever its copies are called.
const keptFiles = (tab) => tab.evaluate(async () => {
  const files = [];
  for (const name of await caches.keys())
    for (const request of await (await caches.open(name)).keys())
      files.push(new URL(request.url).pathname.split('/').pop());
  return files.sort();
});

const waitForTheWorker = (tab) => until(() => tab.evaluate(async () => {
  await navigator.serviceWorker.ready;
  return navigator.serviceWorker.controller !== null;
}), true, 'the service worker ready, and the page its own');

inEverySetup((setup) => {
  const { webAssembly, withPage } = setup;

  // At a site's root (a school's own server), the worker answers for the
  // page's files alone: the site's other pages reach the host as asked,
  // query and all, and none is kept, so none answers with the host gone.
  test("at a site's root, the site's other pages are the host's alone", bounded, async () => {
    const files = { 'lesson.html': '<!doctype html><title>Lectia</title><p>lectia 3</p>',
                    'lesson.php': '<!doctype html><title>Lectia</title><p>lectia din PHP</p>' };
    let host = await serve(folder, { files });
    const tab = await setup.browser.open();
    const says = () => tab.evaluate(() => document.body.textContent.trim());
    try {
      await tab.goto(host.address + '?utm_source=chat&fbclid=x1');
      await until(() => transcript(tab), order, 'opening with a chat app\'s query');
      await waitForTheWorker(tab);
      await tab.goto(host.address + 'lesson.php?id=3');
      await until(says, 'lectia din PHP', 'a page with a query');
      assert.ok(host.asked().includes('GET /lesson.php?id=3'), host.asked().join(', '));
      await tab.goto(host.address + 'lesson.html');
      await until(says, 'lectia 3', 'another page');
      const kept = await keptFiles(tab);
      assert.deepEqual(kept.filter((file) => /lesson/.test(file)), [], 'nothing of the site is kept');
      assert.ok(kept.includes('index.html'), kept.join(', '));

      // Offline, the page opens at every address of its own, and the site's
      // pages do not (no copy of them answers).
      const { port } = host;
      await host.close();
      host = null;
      await tab.goto(`http://127.0.0.1:${port}/?fbclid=x2`);
      await until(() => transcript(tab), order, 'the page offline, with a query');
      await tab.goto(`http://127.0.0.1:${port}/lesson.html`).catch(() => {});
      assert.notEqual(await says().catch(() => ''), 'lectia 3', "a site's page answered from a copy");
    } finally {
      await tab.close();
      await host?.close();
    }
  });

  // Two copies of the page at two paths of one host (two classes', two
  // forks'), of two builds: caches belong to the whole site, and the second
  // worker to take over keeps to its own scope, so both open offline.
  test('two installs at two paths of one host each open offline', bounded, async () => {
    const root = await mkdtemp(path.join(tmpdir(), 'diagonala-sites-'));
    for (const at of ['a', 'b']) await cp(folder, path.join(root, at), { recursive: true });
    // The second as another build: its copy named otherwise.
    const worker = path.join(root, 'b', 'sw.js');
    await writeFile(worker, (await readFile(worker, 'utf8')).replace(/diagonala-([0-9a-f]{16})/, 'diagonala-0000$1'));
    let host = await serve(root);
    const { port } = host;
    const tab = await setup.browser.open();
    try {
      for (const at of ['a', 'b']) {
        await tab.goto(`${host.address}${at}/index.html`);
        await until(() => transcript(tab), order, `opening /${at}/`);
        await waitForTheWorker(tab);
        await until(() => tab.evaluate(async () => (await caches.keys()).length), at === 'a' ? 1 : 2, `/${at}/ kept`);
      }
      await host.close();
      host = null;
      for (const at of ['a', 'b']) {
        await tab.goto(`http://127.0.0.1:${port}/${at}/index.html`);
        await until(() => transcript(tab), order, `/${at}/ offline`);
      }
    } finally {
      await tab.close();
      await host?.close();
      await rm(root, { recursive: true, force: true });
    }
  });

  // On a phone whose storage is full, a copy that cannot be written changes
  // nothing that is shown: the host's good answer is.
  test('a copy that cannot be written never hides a change on the host', bounded, async () => {
    const copy = await mkdtemp(path.join(tmpdir(), 'diagonala-page-'));
    await cp(folder, copy, { recursive: true });
    // The worker's storage refuses every copy once the page says the phone is full.
    const full = `const put = Cache.prototype.put;
Cache.prototype.put = function (...given) {
  return self.full ? Promise.reject(new DOMException('full', 'QuotaExceededError')) : put.apply(this, given);
};
self.addEventListener('message', (event) => { if (event.data === 'full') self.full = true; });
`;
    const host = await serve(copy, { prepend: { 'sw.js': full } });
    const tab = await setup.browser.open();
    const heading = () => tab.evaluate(() => document.querySelector('h1').textContent);
    try {
      await tab.goto(host.address);
      await until(() => transcript(tab), order, 'opening');
      await waitForTheWorker(tab);
      await tab.evaluate(() => navigator.serviceWorker.controller.postMessage('full'));
      const page = path.join(copy, 'index.html');
      await writeFile(page, (await readFile(page, 'utf8')).replace('<h1>diagonala</h1>', '<h1>diagonala 2</h1>'));
      await tab.goto(host.address);
      await until(heading, 'diagonala 2', 'the change, with the storage full');
      await until(() => transcript(tab), order, 'opening the changed page');
    } finally {
      await tab.close();
      await host.close();
      await rm(copy, { recursive: true, force: true });
    }
  });

  // A host that refuses the manifest and an icon (no type for
  // .webmanifest, say) costs only their own use: the page still opens offline.
  test('a refused manifest or icon leaves the page offline all the same', bounded, async () => {
    let host = await serve(folder, { broken: ['manifest.webmanifest', 'icon-192.png'] });
    const tab = await setup.browser.open();
    try {
      await tab.goto(host.address);
      await until(() => transcript(tab), order, 'opening');
      await waitForTheWorker(tab);
      await until(() => keptFiles(tab).then((files) => files.includes('index.html')), true, 'the page kept');
      if (!webAssembly)
        await until(() => keptFiles(tab).then((files) => files.includes('diagonala-js.js')), true, 'its program kept');
      const { address } = host;
      await host.close();
      host = null;
      await tab.goto(address + '?explain');
      await until(() => transcript(tab), order, 'opening offline');
      await take(tab, { type: '1\n1\n' });
      await until(() => transcript(tab), order + '1\na[1][1]=1\n[1]\n' + allOne + noneZero, 'a run offline');
    } finally {
      await tab.close();
      await host?.close();
    }
  });

  // Served, the page installs and keeps its files: after one visit it opens
  // and runs with the host gone, the program as JavaScript too where
  // WebAssembly does not run. Back online, a page changed on the host
  // shows at the next load.
  test('offline after one visit, and a change on the host shown at the next load', bounded, async () => {
    const copy = await mkdtemp(path.join(tmpdir(), 'diagonala-page-'));
    await cp(folder, copy, { recursive: true });
    let host = await serve(copy);
    const { address, port } = host;
    const tab = await setup.browser.open();
    const heading = () => tab.evaluate(() => document.querySelector('h1').textContent);
    try {
      await tab.goto(address);
      await until(() => transcript(tab), order, 'opening');
      await until(() => tab.evaluate(() => navigator.serviceWorker.ready.then(() => true)), true,
                  'the service worker ready');
      assert.equal(await tab.evaluate(() => document.querySelector('link[rel=manifest]')?.getAttribute('href')),
                   'manifest.webmanifest');
      // The program as JavaScript is kept where the page runs it, and never
      // asked for where WebAssembly runs.
      await until(() => keptFiles(tab).then((files) => files.includes('diagonala-js.js')), !webAssembly,
                  'the program as JavaScript kept where it runs');
      if (webAssembly) assert.equal(host.asked().some((request) => request.includes('diagonala-js.js')), false);

      await host.close();
      host = null;
      await tab.goto(address + '?explain');
      await until(() => transcript(tab), order, 'opening offline');
      await take(tab, { type: '1\n1\n' });
      await until(() => transcript(tab), order + '1\na[1][1]=1\n[1]\n' + allOne + noneZero, 'a run offline');
      await tab.goto(address + '?in=1%0A0');
      await until(() => transcript(tab), order + '1\na[1][1]=0\n' + noneOne + noneZero, 'a link offline');

      const page = path.join(copy, 'index.html');
      await writeFile(page, (await readFile(page, 'utf8')).replace('<h1>diagonala</h1>', '<h1>diagonala 2</h1>'));
      host = await serve(copy, { port });
      await tab.goto(address);
      await until(heading, 'diagonala 2', 'the change, back online');
      await until(() => transcript(tab), order, 'opening the changed page');

      // What was last seen online is what opens offline.
      await host.close();
      host = null;
      await tab.goto(address);
      await until(heading, 'diagonala 2', 'the change, offline');
      await until(() => transcript(tab), order, 'opening the changed page offline');
    } finally {
      await tab.close();
      await host?.close();
      await rm(copy, { recursive: true, force: true });
    }
  });

  // A host half updated, or a kept copy, may give another build's program
  // beside this page (the same program with a byte more is one): it is
  // refused, never run with this page. The WebAssembly apart gives way to
  // the program as JavaScript; that one refused too, the page says that the
  // program did not start.
  const apart = existsSync(path.join(folder, 'diagonala.wasm'));
  test("another build's program beside the page is never run with it",
       { ...bounded, skip: webAssembly && !apart && 'the WebAssembly is inside the page' }, async () => {
    const otherWasm = apart && Buffer.concat([await readFile(path.join(folder, 'diagonala.wasm')),
                                              Buffer.from([0, 4, 3, 0x6f, 0x6e, 0x65])]); // a custom section
    const cannotStart = (tab) => until(() => tab.evaluate(() => {
      const message = document.getElementById('cannot-run');
      return !message.hidden && message.textContent.startsWith('Programul nu a pornit');
    }), true, 'the program refused');
    if (webAssembly) {
      const host = await serve(folder, { files: { 'diagonala.wasm': otherWasm } });
      try {
        await withPage(host.address, async (tab) => {
          await until(() => transcript(tab), order, 'opening as JavaScript');
          assert.ok(host.asked().includes('GET /diagonala-js.js'), 'the program as JavaScript asked for');
        });
      } finally {
        await host.close();
      }
    }
    const host = await serve(folder, { files: apart ? { 'diagonala.wasm': otherWasm } : {},
                                       prepend: { 'diagonala-js.js': '/* another build */\n' } });
    try {
      await withPage(host.address, async (tab) => {
        await cannotStart(tab);
        assert.equal(await transcript(tab), '', 'nothing of the program shown');
      });
    } finally {
      await host.close();
    }
  });

  if (!webAssembly) return;

  // Hosts as they are: one that sends index.html on to ./ for clean
  // addresses, and one that starts failing (an outage, a captive portal)
  // once the page is kept. After one visit every address of the page
  // loads and runs, online and offline, and the kept copy answers for a
  // host in trouble.
  test('a host that redirects index.html, then fails, then is gone', bounded, async () => {
    let host = await serve(folder, { cleanAddresses: true });
    const tab = await setup.browser.open();
    const runs = async (address, what) => {
      await tab.goto(address);
      await until(() => transcript(tab), order, `opening ${what}`);
      await take(tab, { type: '1\n1\n' });
      await until(() => transcript(tab).then((text) => text.endsWith(allOne + noneZero)), true, `a run, ${what}`);
      // Forgotten, so that the page loaded again at this address starts empty.
      await tab.evaluate(() => sessionStorage.clear());
    };
    const base = host.address;
    try {
      await tab.goto(base + 'index.html');
      await until(() => tab.evaluate(() => navigator.serviceWorker.ready.then(() => true)), true,
                  'the service worker ready');
      for (const page of ['index.html', 'index.html?explain', '']) await runs(base + page, `${page || './'} online`);
      host.fail(503);
      for (const page of ['index.html?explain', '']) await runs(base + page, `${page || './'} with the host failing`);
      await host.close();
      host = null;
      for (const page of ['index.html', 'index.html?explain', '']) await runs(base + page, `${page || './'} offline`);
    } finally {
      await tab.close();
      await host?.close();
    }
  });

  // A school's host that sends the page to its login: online the person
  // meets the login, as with no worker; offline the program opens, never
  // the login page in its place.
  test("a host that sends the page to its login is followed, and the login never kept", bounded, async () => {
    const redirects = {};
    const files = { 'sso/login.php': '<!doctype html><title>Autentificare</title><p>autentificare</p>' };
    let host = await serve(folder, { files, redirects });
    const { address } = host;
    const tab = await setup.browser.open();
    const says = () => tab.evaluate(() => document.body.textContent.trim());
    try {
      await tab.goto(address + 'index.html');
      await until(() => transcript(tab), order, 'opening');
      await waitForTheWorker(tab);
      await until(() => keptFiles(tab).then((files) => files.includes('index.html')), true, 'the page kept');
      redirects['index.html'] = '/sso/login.php';
      for (const page of ['index.html', '']) {
        await tab.goto(address + page);
        await until(says, 'autentificare', `the login, at ${page || './'}`);
      }
      await host.close();
      host = null;
      for (const page of ['index.html', '']) {
        await tab.goto(address + page);
        await until(() => transcript(tab), order, `the program offline, at ${page || './'}`);
      }
    } finally {
      await tab.close();
      await host?.close();
    }
  });

  // A new build's worker keeps its copy under a name of its own, and the
  // older copy goes once it takes over.
  test('a new build replaces the kept copy', bounded, async () => {
    const copy = await mkdtemp(path.join(tmpdir(), 'diagonala-page-'));
    await cp(folder, copy, { recursive: true });
    const host = await serve(copy);
    const tab = await setup.browser.open();
    const copies = () => tab.evaluate(() => caches.keys());
    try {
      await tab.goto(host.address);
      await until(() => transcript(tab), order, 'opening');
      await waitForTheWorker(tab);
      const [first, ...more] = await copies();
      assert.deepEqual(more, [], 'one copy');
      // A copy is named by its build and its worker's scope.
      const build = first.slice(0, first.indexOf(' '));
      assert.equal(first.slice(build.length + 1), host.address, 'the scope in the copy\'s name');
      // The next build: a changed page, and a worker that names its copy anew.
      for (const [file, from, to] of [['index.html', '<h1>diagonala</h1>', '<h1>diagonala 2</h1>'],
                                      ['sw.js', build, build + '-next']]) {
        const where = path.join(copy, file);
        await writeFile(where, (await readFile(where, 'utf8')).replace(from, to));
      }
      await tab.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
      await until(copies, [`${build}-next ${host.address}`], 'the new copy alone');
      await tab.goto(host.address);
      await until(() => tab.evaluate(() => document.querySelector('h1').textContent), 'diagonala 2', 'the new page');
    } finally {
      await tab.close();
      await host.close();
      await rm(copy, { recursive: true, force: true });
    }
  });

  // A host that fails to give the service worker or the manifest leaves a
  // page that works as from disk.
  test('a failing service worker or manifest never breaks the page', bounded, async () => {
    const host = await serve(folder, { broken: ['sw.js', 'manifest.webmanifest'] });
    try {
      await withPage(host.address, async (tab) => {
        await until(() => transcript(tab), order, 'opening');
        await take(tab, { type: '1\n1\n' });
        await until(() => transcript(tab), order + '1\na[1][1]=1\n' + allOne + noneZero, 'a run');
        assert.deepEqual(tab.errors, []);
      });
    } finally {
      await host.close();
    }
  });
});
