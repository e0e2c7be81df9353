// The page's policy: what someone slips into the page, and strings run as
// code or made into markup, refused; the page runs on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  allOne, bounded, folder, inEverySetup, noneZero, order, take, transcript, until,
} from './probes.mjs';
import { serve } from './host.mjs';

inEverySetup((setup) => {
  const { webAssembly, withPage } = setup;

  if (!webAssembly) return;

  // The page's policy holds when someone slips markup into the page on
  // its way (a script of its own, one from elsewhere, an inline handler,
  // a base address, a form), and when a script of the page would run a
  // string as code or make markup of a string: each is refused, and the
  // page runs on. Where a browser knows no Trusted Types, the policy's
  // script rules still refuse what a string of markup would run.
  test('the page\'s policy refuses what is slipped into it, code and markup from strings', bounded, async () => {
    const elsewhere = `http://localhost:${setup.server.port}/`; // another origin: a host name, not 127.0.0.1
    const mark = (what) => `(window.ran = window.ran || []).push('${what}')`;
    const host = await serve(folder, { slipIn: [
      `<script>${mark('inline script')}</script>`,
      `<script src="${elsewhere}elsewhere.js"></script>`,
      `<img src="missing.png" onerror="${mark('inline handler')}">`,
      `<base href="${elsewhere}">`,
      `<form id="slipped" method="post" action="${elsewhere}sent"></form>`,
    ].join('\n') });
    try {
      await withPage(host.address + 'index.html', async (tab) => {
        await until(() => transcript(tab), order, 'opening');
        const base = await tab.evaluate(() => document.baseURI);
        assert.equal(base, host.address + 'index.html', 'the base address');
        // What a script of the page's would do with a string, later, as
        // the page's own code runs (not the test's, which the policy does
        // not stop): each refused with an exception.
        await tab.evaluate(() => {
          const mark = (what) => `(window.ran = window.ran || []).push('${what}')`;
          window.tried = {};
          setTimeout(() => {
            const attempts = {
              eval: () => eval(mark('eval')),
              Function: () => new Function(mark('Function'))(),
              setTimeout: () => setTimeout(mark('setTimeout')),
              innerHTML: () => {
                document.body.insertAdjacentElement('beforeend', document.createElement('div')).innerHTML =
                  `<img src="missing.png" onerror="${mark('innerHTML')}">`;
              },
              scriptText: () => {
                const script = document.createElement('script');
                script.textContent = mark('script text');
                document.body.appendChild(script);
              },
              scriptSource: () => {
                const script = document.createElement('script');
                script.src = 'data:text/javascript,' + mark('script source');
                document.body.appendChild(script);
              },
            };
            for (const [name, attempt] of Object.entries(attempts)) {
              try {
                attempt();
                window.tried[name] = 'done';
              } catch (error) {
                window.tried[name] = error.name;
              }
            }
            document.getElementById('slipped').submit();
          });
        });
        // The form's refusal is what would have sent it.
        await until(() => tab.refusals().then((refused) => refused.some((refusal) => refusal.startsWith('form-action'))),
                    true, 'the form refused');
        assert.equal(await tab.evaluate(() => location.href), host.address + 'index.html', 'the form not sent');
        assert.deepEqual(await tab.evaluate(() => window.ran ?? []), [], 'what ran');
        const tried = await tab.evaluate(() => window.tried);
        for (const [name, outcome] of Object.entries(tried))
          assert.notEqual(outcome, 'done', `${name} was let through`);
        assert.equal(Object.keys(tried).length, 6);
        const refused = await tab.refusals();
        const asLoaded = tab.refusalsFromTheStart ? ['script-src', 'base-uri'] : [];
        for (const directive of [...asLoaded, 'form-action'])
          assert.equal(refused.some((refusal) => refusal.startsWith(directive)), true,
                       `${directive} among ${JSON.stringify(refused)}`);
        assert.deepEqual(setup.server.asked().filter((request) => /elsewhere|sent/.test(request)), []);
        // The page still runs.
        await take(tab, { type: '1\n1\n' });
        await until(() => transcript(tab), order + '1\na[1][1]=1\n' + allOne + noneZero, 'a run');
      });
    } finally {
      await host.close();
    }
  });
});
