// Offline and hosts: the page kept after one visit and a change on the host
// shown at the next load; hosts that redirect, fail, or fail to give the
// service worker or the manifest.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  allOne, bounded, folder, inEverySetup, noneOne, noneZero, order, take, transcript, until,
} from './probes.mjs';
import { serve } from './host.mjs';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';

inEverySetup((setup) => {
  const { webAssembly, withPage } = setup;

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
