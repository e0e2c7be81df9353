// Sessions: the dialogue typed, pasted, recalled, refused and linked, each
// compared whole after every step, served and opened from disk; the program
// started as WebAssembly or as JavaScript, or the page saying why it cannot
// run; the end of a run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  allOne, allZero, bounded, colours, compilesWebAssembly, ended, folder, inEverySetup,
  largestOrder, lineValue, messages, noneOne, noneZero, order, pageAddress, saysItCannotRun,
  servedOnly, someOne, someZero, take, transcript, until,
} from './probes.mjs';
import { Unsupported } from './engines.mjs';
import { serve } from './host.mjs';
import { cp, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// Each step: what is done, what the transcript shows after it (added to what
// it showed), and where `line` is given, what the input line then holds.
const sessions = [
  {
    name: 'rows typed one by one, a line recalled with Up and Down',
    steps: [
      [{ type: '' }, order],
      [{ type: '3\n' }, '3\na[1][1]='],
      [{ type: '0 0 1\n' }, '0 0 1\na[2][1]='],
      [{ type: '0 1 0\n' }, '0 1 0\na[3][1]='],
      [{ keys: ['5', 'ArrowUp'] }, '', '0 1 0'],
      // Up past the oldest answer stays there.
      [{ keys: ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp'] }, '', '3'],
      [{ keys: ['ArrowDown'] }, '', '0 0 1'],
      // Down past the newest gives back the line being typed.
      [{ keys: ['ArrowDown', 'ArrowDown', 'ArrowDown'] }, '', '5'],
      [{ keys: ['Backspace', '1 0 0', 'Enter'] }, '1 0 0\n' + allOne + allZero],
    ],
    status: 0,
  },
  {
    name: 'a paste with a typo in its second line takes that line back, drops the rest and asks its first element',
    steps: [
      [{ type: '' }, order],
      [{ type: '<b>3</b>\n' }, '<b>3</b>\ndiagonala: ordinul: nu este un numar intreg: <b>3</b>\n' + order],
      [{ type: '3\n' }, '3\na[1][1]='],
      // The paste's last line, still in the input, goes with the rest.
      [{ paste: '0 0 1\n0 x 0\n1 0 0' },
       '0 0 1\na[2][1]=0 x 0\ndiagonala: a[2][2]: nu este un numar intreg: x\na[2][1]=', ''],
      [{ paste: '0 1 0\n1 0 0' }, '0 1 0\na[3][1]=', '1 0 0'],
      [{ type: '\n' }, '1 0 0\n' + allOne + allZero],
    ],
    messages: 'diagonala: ordinul: nu este un numar intreg: <b>3</b>\n' +
              'diagonala: a[2][2]: nu este un numar intreg: x\n',
    status: 0,
  },
  {
    name: 'a row retyped after a typo fills that row',
    steps: [
      [{ type: '' }, order],
      [{ type: '3\n' }, '3\na[1][1]='],
      [{ type: '0 0 1\n' }, '0 0 1\na[2][1]='],
      [{ type: '0 l 0\n' }, '0 l 0\ndiagonala: a[2][2]: nu este un numar intreg: l\na[2][1]='],
      [{ type: '0 1 0\n' }, '0 1 0\na[3][1]='],
      [{ type: '1 0 0\n' }, '1 0 0\n' + allOne + allZero],
    ],
    messages: 'diagonala: a[2][2]: nu este un numar intreg: l\n',
    status: 0,
  },
  {
    name: 'a paste with old Mac line ends, and blank answers never recalled',
    steps: [
      [{ type: '' }, order],
      [{ paste: '2\r1 0\r' }, '2\na[1][1]=1 0\na[2][1]='],
      [{ type: '  \n' }, '  \na[2][1]='],
      [{ keys: ['ArrowUp'] }, '', '1 0'],
      [{ keys: ['ArrowUp'] }, '', '2'],
      [{ keys: ['ArrowDown', 'Enter'] }, '1 0\n' + someOne + someZero],
    ],
    status: 0,
  },
  {
    name: 'a line longer than one read is read whole',
    steps: [
      [{ type: '' }, order],
      [{ paste: `2\n1${' '.repeat(5000)}0 0 1\n` }, `2\na[1][1]=1${' '.repeat(5000)}0 0 1\n` + noneOne + noneZero],
    ],
    status: 0,
  },
  {
    // What followed the refused word is dropped, and the line was shown
    // whole: the message starts the next line, the question its own.
    name: 'a refused line longer than one read is asked again after its prompt',
    steps: [
      [{ type: '' }, order],
      [{ paste: `x${' '.repeat(5000)}1\n` },
       `x${' '.repeat(5000)}1\ndiagonala: ordinul: nu este un numar intreg: x\n` + order],
      [{ type: '0\n' }, '0\n' + noneOne + noneZero],
    ],
    messages: 'diagonala: ordinul: nu este un numar intreg: x\n',
    status: 0,
  },
  {
    name: '?explain draws the matrix in colour',
    address: '?explain',
    steps: [
      [{ type: '' }, order],
      [{ paste: '3\n1 0 1\n5 1 0\n2 0 0\n' },
       '3\na[1][1]=1 0 1\na[2][1]=5 1 0\na[3][1]=2 0 0\n 1  0 [1]\n 5 [1] 0\n[2] 0  0\n' + someOne + someZero],
    ],
    colours: { 4: ' r  g .G.', 5: ' r .G. g', 6: '.R. g  g' },
    status: 0,
  },
  // A link's answers, one a line, as if typed one after another; a refused
  // line costs only its answer, and the next line answers the question
  // asked again.
  {
    name: 'a link answered to its verdicts',
    address: '?in=3%0A0%200%201%0A0%201%200%0A1%200%200',
    steps: [[{ type: '' }, order + '3\na[1][1]=0 0 1\na[2][1]=0 1 0\na[3][1]=1 0 0\n' + allOne + allZero]],
    status: 0,
  },
  {
    name: 'a link with explain and a refused line',
    address: '?explain&in=2%0A1%20x%200%0A5%20+1%0A7%205',
    steps: [[{ type: '' }, order + '2\na[1][1]=1 x 0\ndiagonala: a[1][2]: nu este un numar intreg: x\n' +
                           'a[1][1]=5 +1\na[2][1]=7 5\n 5 [1]\n[7] 5\n' + someOne + noneZero]],
    colours: { 5: ' r .G.', 6: '.R. r' },
    messages: 'diagonala: a[1][2]: nu este un numar intreg: x\n',
    status: 0,
  },
  {
    name: 'a link that stops early, the person typing on',
    address: '?in=2%0A1%201%0A',
    steps: [
      [{ type: '' }, order + '2\na[1][1]=1 1\na[2][1]='],
      [{ type: '0 1\n' }, '0 1\n' + someOne + noneZero],
    ],
    status: 0,
  },
  {
    name: 'a link of markup, escapes that do not decode and a lone %, run as typed',
    address: '?in=%3Cb%3E1%3C/b%3E%0A%E0%A4%A%0A%%0A1%0A1%0Aleft%20over',
    steps: [[{ type: '' }, order + '<b>1</b>\ndiagonala: ordinul: nu este un numar intreg: <b>1</b>\n' +
                           order + '\ufffd%A\ndiagonala: ordinul: nu este un numar intreg: ???%A\n' +
                           order + '%\ndiagonala: ordinul: nu este un numar intreg: %\n' +
                           order + '1\na[1][1]=1\n' + allOne + noneZero]],
    messages: 'diagonala: ordinul: nu este un numar intreg: <b>1</b>\n' +
              'diagonala: ordinul: nu este un numar intreg: ???%A\n' +
              'diagonala: ordinul: nu este un numar intreg: %\n',
    status: 0,
  },
  {
    name: 'a link of 300 KB',
    address: `?in=${'7'.repeat(300000)}%0A0`,
    steps: [[{ type: '' }, order + '7'.repeat(300000) + '\ndiagonala: ordinul: prea mare (cel mult ' + largestOrder + '): ' +
                           '7'.repeat(32) + '...\n' + order + '0\n' + noneOne + noneZero]],
    messages: `diagonala: ordinul: prea mare (cel mult ${largestOrder}): ${'7'.repeat(32)}...\n`,
    status: 0,
  },
  {
    name: 'a link with no answers',
    address: '?in=',
    steps: [[{ type: '' }, order], [{ type: '1\n1\n' }, '1\na[1][1]=1\n' + allOne + noneZero]],
    status: 0,
  },
  {
    name: 'Ctrl-D on an empty line ends the input',
    steps: [
      [{ type: '' }, order],
      [{ type: '2\n1 1\n' }, '2\na[1][1]=1 1\na[2][1]='],
      [{ keys: ['Control+KeyD'] }, '\ndiagonala: a[2][1]: lipseste, intrarea s-a terminat\n'],
    ],
    messages: 'diagonala: a[2][1]: lipseste, intrarea s-a terminat\n',
    status: 1,
  },
  {
    // With Caps Lock on, or Shift held, the key is a capital D.
    name: 'Ctrl-D as a capital D ends the input too',
    steps: [
      [{ type: '' }, order],
      [{ keys: ['Control+Shift+KeyD'] }, '\ndiagonala: ordinul: lipseste, intrarea s-a terminat\n'],
    ],
    messages: 'diagonala: ordinul: lipseste, intrarea s-a terminat\n',
    status: 1,
  },
];

inEverySetup((setup) => {
  const { engine, webAssembly, withPage } = setup;

  for (const session of sessions)
    for (const where of ['served', 'from disk'])
      test(`${session.name}, ${where}`, { ...bounded, skip: where === 'from disk' && servedOnly }, () => withPage(pageAddress(where, setup.server.address, session.address), async (tab) => {
        let expected = '';
        for (const [step, shown, line] of session.steps) {
          await take(tab, step);
          await until(() => transcript(tab), (expected += shown), `after ${JSON.stringify(step)}`);
          if (line !== undefined) assert.equal(await lineValue(tab), line, `the line after ${JSON.stringify(step)}`);
        }
        await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');
        assert.equal(await tab.evaluate(() => document.getElementById('status').textContent), ended(session.status));
        assert.equal(await tab.evaluate(() => getComputedStyle(document.getElementById('line')).display), 'none',
                     'the input after the end');
        assert.equal(await tab.evaluate(() => getComputedStyle(document.getElementById('cannot-run')).display),
                     'none', 'the message that the program cannot run, once it runs');
        for (const [row, map] of Object.entries(session.colours ?? {}))
          assert.equal(await colours(tab, Number(row)), map, `colours of line ${row}`);
        // Text, never markup: what was typed and written shows as it is.
        assert.equal(await tab.evaluate(() => [...document.querySelectorAll('#transcript *')]
          .every((e) => e.tagName === 'SPAN')), true);
        assert.equal(await messages(tab), session.messages ?? '');
        assert.deepEqual(tab.errors, []);
        assert.deepEqual(await tab.refusals(), [], 'what the page\'s policy refused');
        // The program as JavaScript only where WebAssembly does not run.
        assert.equal(await compilesWebAssembly(tab), webAssembly, 'WebAssembly in this browser');
        assert.equal(await tab.evaluate(() => document.querySelector('script[src="diagonala-js.js"]') !== null),
                     !webAssembly, 'the program as JavaScript loaded');
        if (where === 'served')
          assert.equal((await tab.requests()).some((url) => url.endsWith('/diagonala-js.js')), !webAssembly,
                       'the program as JavaScript fetched');
        // Nothing from elsewhere; from disk, nothing but the page itself.
        const base = pageAddress(where, setup.server.address).replace(/index\.html$/, '');
        const requests = (await tab.requests()).filter((url) => !url.startsWith('data:'));
        assert.deepEqual(requests.filter((url) => !url.startsWith(base)), []);
        if (where === 'from disk') {
          const beside = pageAddress(where, setup.server.address).replace(/index\.html$/, 'diagonala-js.js');
          assert.deepEqual(requests.filter((url) => url.replace(/\?.*/, '') !== pageAddress(where, setup.server.address) &&
                                                    url !== beside), []);
          // Nothing to install from disk: no manifest, no service worker.
          assert.equal(await tab.evaluate(() => document.querySelector('link[rel=manifest]') === null), true);
        }
      }));

  // Where WebAssembly does not run, the program as JavaScript stands
  // beside the page: a page carried away alone says so in words.
  if (!webAssembly)
    test('without WebAssembly, a page alone from its folder says why it cannot run', bounded, async () => {
      const alone = await mkdtemp(path.join(tmpdir(), 'diagonala-alone-'));
      try {
        await cp(path.join(folder, 'index.html'), path.join(alone, 'index.html'));
        await withPage(pathToFileURL(path.join(alone, 'index.html')).href, (tab) =>
          saysItCannotRun(tab, /nu rulează WebAssembly.*diagonala-js\.js/s, 'a page alone'));
      } finally {
        await rm(alone, { recursive: true, force: true });
      }
    });

  // Without WebAssembly, on a slow link, the page says that the program is
  // coming, not that it did not start; lost once on the way, it says so,
  // and its own control tries again without reloading the page.
  if (!webAssembly)
    test('the program as JavaScript slow, and lost once', bounded, async () => {
      // Every message the page shows in the terminal's place, as it shows it
      // (the page's load waits for the program's script).
      const watch = `window.said = [];
        new MutationObserver(() => {
          const message = document.getElementById('cannot-run');
          if (message) window.said.push(message.hidden ? '' : message.textContent);
        }).observe(document.documentElement, { childList: true, characterData: true, subtree: true, attributes: true });`;
      const said = (tab) => tab.evaluate(() => window.said.filter((text, at, all) => text !== all[at - 1]));
      const broken = ['diagonala-js.js'];
      const host = await serve(folder, { slow: { 'diagonala-js.js': 1500 }, broken, first: { name: 'watch.js', source: watch } });
      try {
        await withPage(host.address, async (tab) => {
          await until(() => said(tab).then((all) => /nu a putut fi\s+încărcat/.test(all.at(-1))), true, 'lost on the way');
          // The message for a page whose script never runs, then only the
          // word that the program is coming, until it was lost.
          const [never, coming, lost, ...more] = await said(tab);
          assert.match(never, /are nevoie de\s+JavaScript/);
          assert.equal(coming, 'Se încarcă programul…', 'while it came');
          assert.match(lost, /nu a putut fi\s+încărcat/);
          assert.deepEqual(more, []);
          broken.pop();
          const loads = await tab.evaluate(() => performance.getEntriesByType('navigation').length);
          await tab.click('#cannot-run button');
          await until(() => transcript(tab), order, 'it came');
          const all = await said(tab);
          assert.deepEqual(all.slice(-2), ['Se încarcă programul…', ''], 'trying again, then the program');
          await take(tab, { type: '1\n1\n' });
          await until(() => transcript(tab), order + '1\na[1][1]=1\n' + allOne + noneZero, 'a run');
          assert.equal(await tab.evaluate(() => performance.getEntriesByType('navigation').length), loads, 'no reload');
        });
      } finally {
        await host.close();
      }
    });

  // A page that cannot run says why, in the terminal's place: with no
  // script allowed by its host's policy, with JavaScript off, and with the
  // program refused at its start both ways. Refused only as WebAssembly,
  // it runs as JavaScript.
  test('a page that cannot run says why; one whose WebAssembly is refused runs as JavaScript', bounded, async (t) => {
    const policies = [
      ["script-src 'none'", /are nevoie de\s+JavaScript/, 'no script allowed'],
      ["script-src 'unsafe-inline'", /nu rulează WebAssembly.*diagonala-js\.js/s, 'only the page\'s own scripts'],
      ["script-src 'self' 'unsafe-inline'", null, 'no WebAssembly'],
    ];
    const runs = async (tab, what) => {
      await until(() => transcript(tab), order, `opening, ${what}`);
      await take(tab, { type: '1\n1\n' });
      await until(() => transcript(tab), order + '1\na[1][1]=1\n' + allOne + noneZero, `a run, ${what}`);
    };
    for (const [policy, words, what] of policies) {
      const host = await serve(folder, { headers: { 'Content-Security-Policy': policy } });
      try {
        await withPage(host.address + 'index.html', async (tab) => {
          if (policy !== "script-src 'none'") {
            // Scripts run: the page either took the program as JavaScript
            // or, where the browser compiles WebAssembly all the same,
            // runs that.
            await until(() => tab.evaluate(() => document.querySelector('script[src="diagonala-js.js"]') !== null ||
                                                  document.getElementById('transcript').textContent !== ''), true,
                        'the program as JavaScript asked for, or the program running');
            const fellBack = await tab.evaluate(() => document.querySelector('script[src="diagonala-js.js"]') !== null);
            if (!fellBack) {
              assert.equal(webAssembly, true, `${what}: the program as JavaScript without WebAssembly`);
              t.diagnostic(`${engine} compiled the WebAssembly under the host's policy (${what})`);
              return runs(tab, what);
            }
          }
          if (words) return saysItCannotRun(tab, words, what);
          return runs(tab, what);
        });
      } finally {
        await host.close();
      }
    }
    const tab = await setup.browser.open();
    try {
      await tab.javaScript(false);
      await tab.goto(pageAddress('served', setup.server.address));
      await saysItCannotRun(tab, /are nevoie de\s+JavaScript/, 'JavaScript off');
    } catch (error) {
      if (!(error instanceof Unsupported)) throw error;
      t.diagnostic(error.message);
    } finally {
      await tab.close();
    }
  });

  // Where the smallest module compiles but making the program as WebAssembly
  // then fails (its memory refused on a small phone, an engine's own
  // refusal), the page takes the JavaScript way: the same transcript.
  if (webAssembly)
    test('a program refused as WebAssembly once compiled runs as JavaScript', bounded, async () => {
      const host = await serve(folder, { first: { name: 'refuse.js', source: `
        const refused = () => Promise.reject(new RangeError('WebAssembly.Memory(): could not allocate memory'));
        WebAssembly.instantiate = refused;
        WebAssembly.instantiateStreaming = refused;` } });
      try {
        await withPage(host.address + 'index.html?explain', async (tab) => {
          assert.equal(await compilesWebAssembly(tab), true, 'the smallest module compiles');
          await until(() => transcript(tab), order, 'opening');
          for (const typed of ['2\n', '1 x 7\n', '1 0\n', '0 0\n']) await take(tab, { type: typed });
          await until(() => transcript(tab), order + '2\na[1][1]=1 x 7\ndiagonala: a[1][2]: nu este un numar intreg: x\n' +
                      'a[1][1]=1 0\na[2][1]=0 0\n 1 [0]\n[0] 0\n' + noneOne + someZero, 'the run');
          assert.equal(await tab.evaluate(() => document.querySelector('script[src="diagonala-js.js"]') !== null), true,
                       'the program as JavaScript loaded');
          assert.equal(host.asked().includes('GET /diagonala-js.js'), true, 'the program as JavaScript fetched');
          assert.deepEqual(tab.errors, []);
        });
      } finally {
        await host.close();
      }
    });

  // A program that stops inside a run (a trap, here as the run resumes
  // after the person's answer) ends the run with a status that says so, its
  // input hidden, rather than leave an input that nothing reads.
  if (webAssembly)
    test('a program that traps inside a run ends it, and says so', bounded, async () => {
      // Every function the program imports traps once told to, whichever
      // way its WebAssembly is made (inside the page, or apart from it).
      const host = await serve(folder, { first: { name: 'trap.js', source: `
        const trapping = (imports) => {
          const all = {};
          for (const [name, functions] of Object.entries(imports)) {
            all[name] = {};
            for (const [field, value] of Object.entries(functions))
              all[name][field] = typeof value !== 'function' ? value : (...given) => {
                if (window.trapNow) throw new WebAssembly.RuntimeError('unreachable');
                return value(...given);
              };
          }
          return all;
        };
        for (const way of ['instantiate', 'instantiateStreaming']) {
          const made = WebAssembly[way];
          WebAssembly[way] = (source, imports) => made(source, trapping(imports));
        }` } });
      try {
        await withPage(host.address + 'index.html', async (tab) => {
          await until(() => transcript(tab), order, 'opening');
          await tab.evaluate(() => { window.trapNow = true; });
          await take(tab, { type: '1\n' });
          await until(() => tab.evaluate(() => document.getElementById('status').textContent),
                      'Programul s-a oprit pe neașteptate, înainte de sfârșitul rulării.', 'the status');
          assert.equal(await tab.evaluate(() => getComputedStyle(document.getElementById('line')).display), 'none');
          assert.equal(await tab.evaluate(() => getComputedStyle(document.getElementById('end')).display === 'none'), false);
        });
      } finally {
        await host.close();
      }
    });

  // Refused as WebAssembly once compiled, and the program as JavaScript
  // missing too: the page says what failed, and not that the browser runs
  // no WebAssembly, which it does.
  if (webAssembly)
    test('a program that cannot be made says what failed', bounded, async () => {
      const host = await serve(folder, { broken: ['diagonala-js.js'], first: { name: 'refuse.js', source: `
        const refused = () => Promise.reject(new RangeError('WebAssembly.Memory(): could not allocate memory'));
        WebAssembly.instantiate = refused;
        WebAssembly.instantiateStreaming = refused;` } });
      try {
        await withPage(host.address + 'index.html', async (tab) => {
          await saysItCannotRun(tab, /nu a putut fi făcut ca WebAssembly \(WebAssembly\.Memory\(\): could not allocate memory\).*diagonala-js\.js/s,
                                'made neither way');
          assert.doesNotMatch(await tab.evaluate(() => document.getElementById('cannot-run').textContent),
                              /nu rulează WebAssembly/);
        });
      } finally {
        await host.close();
      }
    });

  if (!webAssembly) return;

  // A finished run is never lost to a stray key: the focus rests on the
  // end's status, where Enter and Space press nothing; Tab reaches the
  // button, and a new run starts from it.
  test('the input line is named by the prompt; after the end a stray key keeps the run, the button starts again', bounded, () =>
    withPage(pageAddress('served', setup.server.address, '?in=2'), async (tab) => {
      await until(() => transcript(tab), order + '2\na[1][1]=', 'the link');
      assert.equal(await tab.evaluate(() => document.activeElement.id), 'line');
      assert.equal(await tab.evaluate(() => document.getElementById('line').getAttribute('aria-label')), 'a[1][1]=');
      await take(tab, { type: '1 0 0 1\n' });
      const run = order + '2\na[1][1]=1 0 0 1\n' + noneOne + noneZero;
      await until(() => transcript(tab), run, 'the run');
      await until(() => tab.evaluate(() => document.activeElement.id), 'end', 'the end');
      await tab.press('Enter');
      await tab.type(' '); // Space
      await tab.press('Enter');
      await tab.press('Tab');
      // Keys are taken in order, and a button pressed starts a run at once
      // (the transcript emptied): by Tab, every key before it has done
      // whatever it did.
      assert.equal(await tab.evaluate(() => document.activeElement.id), 'again');
      assert.equal(await transcript(tab), run, 'after Enter and Space');
      await tab.press('Enter');
      await until(() => transcript(tab), order, 'starting again');
      assert.equal(await tab.evaluate(() => document.activeElement.id), 'line');
      // The link's answers are not replayed by a reload.
      assert.equal(await tab.evaluate(() => location.search), '');
    }));
});
