// The web page in real browsers, every engine that people use (engines.mjs),
// driven as a person uses it: keys typed, text pasted, the page's text read.
// Each session compares the whole transcript after every step, served and
// opened from disk. The page is the one built in build-web/, or in the folder
// DIAGONALA_PAGE names; it is served from that folder on localhost.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync } from 'node:fs';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';
import { engines, launch, Unsupported } from './engines.mjs';

const axe = createRequire(import.meta.url)('axe-core');

const folder = path.resolve(
  process.env.DIAGONALA_PAGE || fileURLToPath(new URL('../../build-web', import.meta.url)));
const patience = 10000; // ms
const bounded = { timeout: 120000 }; // a test whose browser hangs fails
// A page built with its WebAssembly apart (-DDIAGONALA_SINGLE_FILE=OFF)
// cannot load it from disk, only served.
const servedOnly = existsSync(path.join(folder, 'diagonala.wasm')) &&
  'its WebAssembly stands apart, which a page opened from disk cannot load';

const order = 'Matricea patratica de ordin ';
const allOne = 'Toate elementele de pe DP au valoarea 1\n';
const someOne = 'DP nu are toate elemente egale cu 1\n';
const noneOne = 'Toate elementele de pe DP sunt diferite de 1\n';
const allZero = 'Restul elementelor au valoarea 0\n';
const someZero = 'Restul elementelor au si valori diferite de 0\n'; // a terminal's line break
const noneZero = 'Restul elementelor sunt diferite de 0\n';
const ended = (status) => `Programul s-a încheiat cu codul de ieșire ${status}.`;

// Serves `root` on localhost, as a static host does, at `port` if given;
// `broken` names files that the host fails to give. With `cleanAddresses`
// it sends index.html on to ./ (as Cloudflare Pages does). `slipIn` is
// markup that the host adds to the end of the page's body, as a host or a
// proxy that someone has broken into would; `headers` are sent with the
// page, as a host's own policy is. fail(status) makes it answer
// every request with that error from then on, as in an outage or behind a
// captive portal. asked() gives the paths asked for. close() stops it,
// connections and all.
async function serve(root, { broken = [], port = 0, cleanAddresses = false, slipIn = '', headers = {} } = {}) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                  '.wasm': 'application/wasm', '.png': 'image/png',
                  '.webmanifest': 'application/manifest+json' };
  let failing = 0;
  const asked = [];
  // A link's answers may make an address of hundreds of kilobytes.
  const server = createServer({ maxHeaderSize: 1 << 20 }, async (request, response) => {
    const url = new URL(request.url, 'http://x');
    asked.push(`${request.method} ${url.pathname}`);
    if (failing) return response.writeHead(failing, { 'Content-Type': 'text/html' }).end('<h1>Indisponibil</h1>');
    if (cleanAddresses && url.pathname.endsWith('/index.html'))
      return response.writeHead(308, { Location: url.pathname.slice(0, -'index.html'.length) + url.search }).end();
    const name = decodeURIComponent(url.pathname).slice(1) || 'index.html';
    try {
      if (broken.includes(name)) throw new Error('broken');
      let body = await readFile(path.join(root, path.normalize(name)));
      if (slipIn && name === 'index.html') body = body.toString().replace('</body>', `${slipIn}</body>`);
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

const transcript = (tab) => tab.evaluate(() => document.getElementById('transcript').textContent);
const lineValue = (tab) => tab.evaluate(() => document.getElementById('line').value);

// Waits until `probe` gives `expected`; fails with what it gives.
async function until(probe, expected, what) {
  const deadline = Date.now() + patience;
  let got;
  while (!isEqual(got = await probe(), expected) && Date.now() < deadline)
    await new Promise((resolve) => setTimeout(resolve, 20));
  assert.deepEqual(got, expected, what);
}

function isEqual(a, b) {
  try {
    assert.deepEqual(a, b);
    return true;
  } catch {
    return false;
  }
}

// A step: text typed (a line break is Enter), text pasted, or keys: each a
// key's name (with modifiers, as Control+KeyD) or text typed.
async function take(tab, step) {
  if (step.paste !== undefined) return tab.paste(step.paste);
  if (step.keys) {
    for (const key of step.keys)
      await (/^[A-Z][A-Za-z]+(\+[A-Z][A-Za-z]+)*$/.test(key) ? tab.press(key) : tab.type(key));
    return;
  }
  const [first, ...rest] = step.type.split('\n');
  if (first) await tab.type(first);
  for (const text of rest) {
    await tab.press('Enter');
    if (text) await tab.type(text);
  }
}

// What is shown as colour, a character a cell, for the transcript's line
// `row`: g or r for green or red text (G and R when bold too), . for other
// text, a blank for a blank.
function colours(tab, row) {
  return tab.evaluate((row) => {
    let map = '';
    let at = 0;
    const walk = document.createTreeWalker(document.getElementById('transcript'), NodeFilter.SHOW_TEXT);
    for (let text; (text = walk.nextNode());) {
      const style = text.parentElement.classList;
      for (const c of text.data) {
        if (c === '\n') at++;
        else if (at === row) {
          const shown = style.contains('red') ? 'r' : style.contains('green') ? 'g' : '.';
          map += c === ' ' ? ' ' : style.contains('bold') ? shown.toUpperCase() : shown;
        }
      }
    }
    return map.trimEnd();
  }, row);
}

// What the transcript shows as messages, standing apart from the dialogue.
const messages = (tab) => tab.evaluate(() =>
  [...document.querySelectorAll('#transcript .error')].map((e) => e.textContent).join(''));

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
    name: 'a paste with a typo drops the rest of the paste and asks again',
    steps: [
      [{ type: '' }, order],
      [{ type: '<b>3</b>\n' }, '<b>3</b>\ndiagonala: ordinul: nu este un numar intreg: <b>3</b>\n' + order],
      [{ type: '3\n' }, '3\na[1][1]='],
      // The paste's last line, still in the input, goes with the rest.
      [{ paste: '1 x 0\n0 1 0\n1 0 0' }, '1 x 0\ndiagonala: a[1][2]: nu este un numar intreg: x\na[1][2]=', ''],
      [{ type: '0 0\n' }, '0 0\na[2][1]='],
      [{ paste: '0 1 0\n1 0 0' }, '0 1 0\na[3][1]=', '1 0 0'],
      [{ type: '\n' }, '1 0 0\n' + someOne + someZero],
    ],
    messages: 'diagonala: ordinul: nu este un numar intreg: <b>3</b>\n' +
              'diagonala: a[1][2]: nu este un numar intreg: x\n',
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
    address: '?explain&in=2%0A1%20x%200%0A5%20+1%0A7',
    steps: [[{ type: '' }, order + '2\na[1][1]=1 x 0\ndiagonala: a[1][2]: nu este un numar intreg: x\n' +
                           'a[1][2]=5 +1\na[2][2]=7\n 1 [5]\n[1] 7\n' + someOne + noneZero]],
    colours: { 5: ' r .R.', 6: '.G. r' },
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
    steps: [[{ type: '' }, order + '7'.repeat(300000) + '\ndiagonala: ordinul: prea mare (cel mult 10): ' +
                           '7'.repeat(32) + '...\n' + order + '0\n' + noneOne + noneZero]],
    messages: `diagonala: ordinul: prea mare (cel mult 10): ${'7'.repeat(32)}...\n`,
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
];

// The page's own address, served or from disk.
function pageAddress(where, served, address = '') {
  return (where === 'from disk' ? pathToFileURL(folder + path.sep).href : served) + 'index.html' + address;
}

// Whether the browser compiles WebAssembly in the page.
const compilesWebAssembly = (tab) => tab.evaluate(() => {
  try {
    return new WebAssembly.Module(Uint8Array.of(0, 0x61, 0x73, 0x6d, 1, 0, 0, 0)) instanceof WebAssembly.Module;
  } catch {
    return false;
  }
});

// The page's own message that the program cannot run, shown in the
// terminal's place, matching `words`, with no prompt and no input line.
async function saysItCannotRun(tab, words, what) {
  await until(() => tab.evaluate(() => getComputedStyle(document.getElementById('cannot-run')).display !== 'none'),
              true, `the message, ${what}`);
  assert.match(await tab.evaluate(() => document.getElementById('cannot-run').textContent), words, what);
  assert.equal(await transcript(tab), '', what);
  assert.equal(await tab.evaluate(() => getComputedStyle(document.getElementById('line')).display), 'none', what);
}

// Every engine twice: as it comes, and in a browser that runs no
// WebAssembly, where the page runs the program as JavaScript and every
// session shows the same transcript.
for (const engine of engines)
for (const webAssembly of [true, false]) {
  describe(webAssembly ? engine : `${engine}, without WebAssembly`, () => {
    let browser, server;

    before(async () => {
      browser = await launch(engine, { webAssembly });
      server = await serve(folder);
    });

    after(async () => {
      await browser?.close();
      await server?.close();
    });

    // Opens a page in a fresh context of its own, runs `check` on it.
    async function withPage(address, check) {
      const tab = await browser.open();
      try {
        await tab.goto(address);
        await check(tab);
      } finally {
        await tab.close();
      }
    }

    for (const session of sessions)
      for (const where of ['served', 'from disk'])
        test(`${session.name}, ${where}`, { ...bounded, skip: where === 'from disk' && servedOnly }, () => withPage(pageAddress(where, server.address, session.address), async (tab) => {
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
          const base = pageAddress(where, server.address).replace(/index\.html$/, '');
          const requests = (await tab.requests()).filter((url) => !url.startsWith('data:'));
          assert.deepEqual(requests.filter((url) => !url.startsWith(base)), []);
          if (where === 'from disk') {
            const beside = pageAddress(where, server.address).replace(/index\.html$/, 'diagonala-js.js');
            assert.deepEqual(requests.filter((url) => url.replace(/\?.*/, '') !== pageAddress(where, server.address) &&
                                                      url !== beside), []);
            // Nothing to install from disk: no manifest, no service worker.
            assert.equal(await tab.evaluate(() => document.querySelector('link[rel=manifest]') === null), true);
          }
        }));

    // A run survives the page loaded again in its tab (a reload, a tab the
    // browser dropped and restored): the lines the program read replayed,
    // the line being typed given back, the transcript the same; Up recalls
    // as before. A finished run comes back finished.
    for (const where of ['served', 'from disk'])
      test(`a reload in the middle of a run and of a typed line, ${where}`, { ...bounded, skip: where === 'from disk' && servedOnly }, () =>
        withPage(pageAddress(where, server.address, '?explain'), async (tab) => {
          const ends = (tail) => () => transcript(tab).then((text) => text.endsWith(tail));
          await until(() => transcript(tab), order, 'opening');
          for (const [typed, next] of [['2\n', 'a[1][1]='], ['1 x 7\n', 'a[1][2]=']]) {
            await take(tab, { type: typed });
            await until(ends(next), true, `after ${typed}`);
          }
          await take(tab, { type: '0' });
          const halfway = await transcript(tab);
          await tab.reload();
          await until(() => transcript(tab), halfway, 'after the reload');
          await until(() => lineValue(tab), '0', 'the line being typed');
          assert.equal(await tab.evaluate(() => document.activeElement.id), 'line');
          await take(tab, { keys: ['ArrowUp'] });
          assert.equal(await lineValue(tab), '1 x 7', 'Up after the reload');
          await take(tab, { keys: ['ArrowDown'] });
          assert.equal(await lineValue(tab), '0', 'Down gives back the line being typed');
          await take(tab, { keys: ['Enter'] });
          await until(ends('a[2][1]='), true, 'the typed line sent');
          await take(tab, { type: '0 0\n' });
          const run = order + '2\na[1][1]=1 x 7\ndiagonala: a[1][2]: nu este un numar intreg: x\n' +
                      'a[1][2]=0\na[2][1]=0 0\n 1 [0]\n[0] 0\n' + noneOne + someZero;
          await until(() => transcript(tab), run, 'the run');
          await tab.reload();
          await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end again');
          assert.equal(await transcript(tab), run, 'the finished run after a reload');
          assert.equal(await colours(tab, 5), ' r .R.', 'its drawing\'s colours');
          assert.deepEqual(tab.errors, []);
        }));

    // What is kept is the tab's alone and forgotten as a new run starts: a
    // second tab starts empty; "Pornește din nou", ticking --explain and a
    // link each start afresh, and a reload after them does not bring the
    // old run back.
    for (const where of ['served', 'from disk'])
      test(`a kept run is the tab's alone and forgotten by a new run, ${where}`, { ...bounded, skip: where === 'from disk' && servedOnly }, () =>
        withPage(pageAddress(where, server.address), async (tab) => {
          const page = pageAddress(where, server.address);
          await until(() => transcript(tab), order, 'opening');
          await take(tab, { type: '2\n' });
          await until(() => transcript(tab), order + '2\na[1][1]=', 'a run begun');
          await tab.newTab();
          await tab.goto(page);
          await until(() => transcript(tab), order, 'a second tab');
          await take(tab, { type: '1\n1\n' });
          await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');
          await tab.evaluate(() => document.getElementById('again').click());
          await until(() => transcript(tab), order, 'starting again');
          await tab.reload();
          await until(() => transcript(tab), order, 'a reload after starting again');
          await take(tab, { type: '3\n' });
          await until(() => transcript(tab), order + '3\na[1][1]=', 'a run begun again');
          await tab.evaluate(() => document.getElementById('explain').click());
          await until(() => transcript(tab), order, 'ticking --explain');
          await tab.reload();
          await until(() => transcript(tab), order, 'a reload after ticking --explain');
          assert.equal(await tab.evaluate(() => document.getElementById('explain').checked), true);
          await take(tab, { type: '4\n' });
          await until(() => transcript(tab), order + '4\na[1][1]=', 'a run begun with --explain');
          await tab.goto(page + '?in=1%0A0');
          const linked = order + '1\na[1][1]=0\n' + noneOne + noneZero;
          await until(() => transcript(tab), linked, 'a link where a run was kept');
          await tab.reload();
          await until(() => transcript(tab), linked, 'the link\'s run after a reload');
          await tab.goto(page);
          await until(() => transcript(tab), order, 'the page without the link');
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
              await until(() => tab.evaluate(() => document.readyState), 'complete', 'loading');
              await new Promise((resolve) => setTimeout(resolve, 500));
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
      const tab = await browser.open();
      try {
        await tab.javaScript(false);
        await tab.goto(pageAddress('served', server.address));
        await saysItCannotRun(tab, /are nevoie de\s+JavaScript/, 'JavaScript off');
      } catch (error) {
        if (!(error instanceof Unsupported)) throw error;
        t.diagnostic(error.message);
      } finally {
        await tab.close();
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
      const tab = await browser.open();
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

    // A finished run is never lost to a stray key: the focus rests on the
    // end's status, where Enter and Space press nothing; Tab reaches the
    // button, and a new run starts from it.
    test('the input line is named by the prompt; after the end a stray key keeps the run, the button starts again', bounded, () =>
      withPage(pageAddress('served', server.address, '?in=2'), async (tab) => {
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
        await new Promise((resolve) => setTimeout(resolve, 300));
        assert.equal(await transcript(tab), run, 'after Enter and Space');
        await tab.press('Tab');
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'again');
        await tab.press('Enter');
        await until(() => transcript(tab), order, 'starting again');
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'line');
        // The link's answers are not replayed by a reload.
        assert.equal(await tab.evaluate(() => location.search), '');
      }));

    // A phone keyboard or an input method composing a word: its Enter ends
    // the composition, and sends nothing. The input stands after the prompt.
    test('Enter while composing sends nothing; the input stands after its prompt', bounded, () =>
      withPage(pageAddress('served', server.address), async (tab) => {
        await until(() => transcript(tab), order, 'opening');
        const placed = await tab.evaluate(() => {
          const line = document.getElementById('line').getBoundingClientRect();
          const range = document.createRange();
          range.selectNodeContents(document.getElementById('transcript'));
          const rects = [...range.getClientRects()];
          const prompt = rects[rects.length - 1];
          return Math.abs((line.top + line.bottom) / 2 - (prompt.top + prompt.bottom) / 2) < prompt.height / 2 &&
                 line.left >= prompt.right - 1;
        });
        assert.equal(placed, true, 'the input on the prompt\'s line, after it');
        await take(tab, { type: '1' });
        await tab.evaluate(() => document.getElementById('line').dispatchEvent(new KeyboardEvent('keydown',
          { key: 'Enter', isComposing: true, bubbles: true, cancelable: true })));
        await new Promise((resolve) => setTimeout(resolve, 200));
        assert.equal(await transcript(tab), order);
        assert.equal(await lineValue(tab), '1');
        await take(tab, { type: '\n' });
        await until(() => transcript(tab), order + '1\na[1][1]=', 'Enter once composed');
      }));

    // A run shared: the share sheet (Web Share, stubbed) gets the title, the
    // run's text and, served, the link that replays it; without Web Share
    // the clipboard (stubbed) gets that link, or from disk the run's text,
    // and the page says which. Opened, the link shows the same run.
    for (const where of ['served', 'from disk'])
      test(`a run shared, ${where}, and its link opened`, { ...bounded, skip: where === 'from disk' && servedOnly }, () =>
        withPage(pageAddress(where, server.address, '?explain'), async (tab) => {
          const served = where === 'served';
          const ends = (tail) => () => transcript(tab).then((text) => text.endsWith(tail));
          await until(() => transcript(tab), order, 'opening');
          for (const [typed, next] of [['2\n', 'a[1][1]='], ['1 x 7\n', 'a[1][2]='], ['0\n', 'a[2][1]='], ['0 0\n', someZero]]) {
            await take(tab, { type: typed });
            await until(ends(next), true, `after ${typed}`);
          }
          await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');
          const run = await transcript(tab);
          assert.equal(run, order + '2\na[1][1]=1 x 7\ndiagonala: a[1][2]: nu este un numar intreg: x\n' +
                            'a[1][2]=0\na[2][1]=0 0\n 1 [0]\n[0] 0\n' + noneOne + someZero);
          const text = run + ended(0);

          await tab.evaluate(() => {
            window.copied = [];
            Object.defineProperty(navigator, 'share', { value: undefined, configurable: true });
            Object.defineProperty(navigator, 'clipboard', {
              value: { writeText: async (text) => { window.copied.push(text); } }, configurable: true });
          });
          await tab.evaluate(() => document.getElementById('share').click());
          await until(() => tab.evaluate(() => document.getElementById('shared').textContent),
                      served ? 'Linkul rulării a fost copiat.' : 'Textul rulării a fost copiat.', 'what the page says');
          const [copied, ...more] = await tab.evaluate(() => window.copied);
          assert.deepEqual(more, []);
          if (served) assert.equal(copied.startsWith(pageAddress(where, server.address, '?explain&in=')), true, copied);
          else assert.equal(copied, text);

          await tab.evaluate(() => {
            window.shared = [];
            Object.defineProperty(navigator, 'share', {
              value: async (data) => { window.shared.push(data); }, configurable: true });
          });
          await tab.evaluate(() => document.getElementById('share').click());
          await until(() => tab.evaluate(() => window.shared.length), 1, 'the share sheet');
          const [data] = await tab.evaluate(() => window.shared);
          assert.deepEqual(data, { title: await tab.evaluate(() => document.title), text, ...(served ? { url: copied } : {}) });

          if (served) {
            const fresh = await browser.open();
            try {
              await fresh.goto(copied);
              await until(() => transcript(fresh), run, 'the link opened in a fresh page');
              assert.equal(await fresh.evaluate(() => document.getElementById('explain').checked), true);
            } finally {
              await fresh.close();
            }
          }
        }));

    test('--explain ticked or not is kept in the address, for a link to hand out', bounded, () =>
      withPage(pageAddress('served', server.address), async (tab) => {
        await until(() => transcript(tab), order, 'opening');
        for (const search of ['?explain', '']) {
          await tab.evaluate(() => document.getElementById('explain').click());
          await until(() => tab.evaluate(() => location.search), search, 'the address');
          await until(() => transcript(tab), order, 'starting again');
        }
      }));

    // A phone's width: every line wraps inside the terminal but the rows of
    // the drawing, which stay whole; the widest drawing scrolls sideways,
    // while the other lines still wrap at the visible width. Copied, the
    // transcript is the program's text, without a break added by wrapping.
    for (const width of [320, 360])
      test(`${width} px wide: lines wrap, the drawing's rows stay whole`, bounded, (t) =>
        withPage(pageAddress('served', server.address, '?explain'), async (tab) => {
          try {
            await tab.viewport(width, 640);
          } catch (error) {
            if (error instanceof Unsupported) return t.skip(error.message);
            throw error;
          }
          await until(() => transcript(tab), order, 'opening');
          await take(tab, { type: '10\n' });
          await take(tab, { type: 'x\n' });
          const row = Array(10).fill('-2147483648').join(' ');
          await take(tab, { paste: Array(10).fill(row).join('\n') + '\n' });
          await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');
          const layout = await tab.evaluate(() => {
            const terminal = document.getElementById('terminal');
            const log = document.getElementById('transcript');
            const box = terminal.getBoundingClientRect();
            const right = box.left + terminal.clientLeft + terminal.clientWidth + 0.5;
            const lineHeight = parseFloat(getComputedStyle(terminal).lineHeight);
            const rows = [...log.querySelectorAll('.row')];
            const drawings = log.querySelectorAll('.drawing');
            const drawing = drawings[0];
            // Single-spaced: each row a line below the one before.
            const tops = rows.map((r) => r.getBoundingClientRect().top);
            const spacing = tops.slice(1).map((top, i) => top - tops[i]);
            // Scrolled to its end, the drawing moves alone: the verdicts stay.
            drawing.scrollLeft = drawing.scrollWidth;
            const verdicts = document.createRange();
            verdicts.setStart(log.lastChild.firstChild, 0);
            verdicts.setEnd(log.lastChild.firstChild, log.lastChild.firstChild.length);
            const verdictsInView = [...verdicts.getClientRects()].every((r) => r.left >= box.left && r.right <= right);
            const shade = getComputedStyle(drawing).backgroundImage.includes('gradient');
            // Every line but the drawing's, each as the text nodes it spans.
            const spill = [];
            const walk = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
            for (let text; (text = walk.nextNode());) {
              if (text.parentElement.closest('.row')) continue;
              const range = document.createRange();
              range.selectNodeContents(text);
              for (const rect of range.getClientRects())
                if (rect.width > 0 && rect.right > right) spill.push(text.data.slice(0, 40));
            }
            getSelection().selectAllChildren(log);
            const copied = getSelection().toString();
            getSelection().removeAllRanges();
            return {
              drawings: drawings.length,
              singleSpaced: spacing.every((d) => d > 0.5 * lineHeight && d < 1.5 * lineHeight),
              drawingScrolls: drawing.scrollWidth > drawing.clientWidth && drawing.scrollLeft > 0,
              verdictsInView,
              shade,
              rows: rows.length,
              // Each on one line, however many boxes its pieces make.
              rowsWhole: rows.every((r) => new Set([...r.getClientRects()].map((b) => Math.round(b.top))).size === 1 &&
                                           r.getBoundingClientRect().height < 1.5 * lineHeight),
              spill,
              // A selection's text may lose the line break at its very end.
              copied: copied.replace(/\n$/, '') === log.textContent.replace(/\n$/, ''),
              pageOverflows: document.documentElement.scrollWidth > innerWidth,
              terminalScrolls: terminal.scrollWidth > terminal.clientWidth,
            };
          });
          assert.deepEqual(layout, { drawings: 1, singleSpaced: true, drawingScrolls: true, verdictsInView: true,
                                     shade: true, rows: 10, rowsWhole: true, spill: [], copied: true,
                                     pageOverflows: false, terminalScrolls: false });
          assert.match(await transcript(tab), /diagonala: a\[1\]\[1\]: nu este un numar intreg: x\n/);
        }));

    // A phone with its keyboard open: the input line stays on screen after
    // every prompt, the newest output just above it.
    test('a short screen keeps the input line in view through a 10 by 10', bounded, (t) =>
      withPage(pageAddress('served', server.address), async (tab) => {
        try {
          await tab.viewport(360, 300);
        } catch (error) {
          if (error instanceof Unsupported) return t.skip(error.message);
          throw error;
        }
        await until(() => transcript(tab), order, 'opening');
        const inView = () => tab.evaluate(() => {
          const line = document.getElementById('line').getBoundingClientRect();
          const range = document.createRange();
          range.selectNodeContents(document.getElementById('transcript'));
          const rects = range.getClientRects();
          const newest = rects[rects.length - 1];
          const shown = (r) => r.top >= 0 && r.bottom <= innerHeight + 0.5 && r.left >= 0 &&
                               r.right <= innerWidth + 0.5;
          return shown(line) && shown(newest);
        });
        // The page answers the change of size as it comes.
        await until(inView, true, 'at the first prompt');
        await take(tab, { type: '10\n' });
        for (let r = 1; r <= 10; r++) {
          await until(() => transcript(tab).then((text) => text.endsWith(`a[${r}][1]=`)), true, `row ${r}`);
          assert.equal(await inView(), true, `at a[${r}][1]=`);
          await take(tab, { type: Array(10).fill(0).map((_, c) => (c === 10 - r ? 1 : 0)).join(' ') + '\n' });
        }
        await until(() => transcript(tab).then((text) => text.endsWith(allOne + allZero)), true, 'the verdicts');
      }));

    // Hosts as they are: one that sends index.html on to ./ for clean
    // addresses, and one that starts failing (an outage, a captive portal)
    // once the page is kept. After one visit every address of the page
    // loads and runs, online and offline, and the kept copy answers for a
    // host in trouble.
    test('a host that redirects index.html, then fails, then is gone', bounded, async () => {
      let host = await serve(folder, { cleanAddresses: true });
      const tab = await browser.open();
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

    // Nothing that axe-core finds wanting for people who use a screen reader,
    // a keyboard or a magnifier, in either colour scheme: at the start,
    // after a refusal and at the end.
    for (const scheme of ['light', 'dark'])
      test(`accessible in the ${scheme} scheme`, bounded, (t) =>
        withPage(pageAddress('served', server.address), async (tab) => {
          try {
            await tab.scheme(scheme);
          } catch (error) {
            if (error instanceof Unsupported) return t.skip(error.message);
            throw error;
          }
          await tab.inject(axe.source);
          const wanting = () => tab.evaluate(() => axe.run(document).then((result) =>
            result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`)));
          await until(() => transcript(tab), order, 'opening');
          assert.deepEqual(await wanting(), [], 'at the start');
          await take(tab, { type: 'x\n' });
          await until(() => messages(tab), 'diagonala: ordinul: nu este un numar intreg: x\n', 'the refusal');
          assert.deepEqual(await wanting(), [], 'after a refusal');
          await take(tab, { type: '0\n' });
          await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');
          assert.deepEqual(await wanting(), [], 'at the end');
        }));

    // The page's policy holds when someone slips markup into the page on
    // its way (a script of its own, one from elsewhere, an inline handler,
    // a base address, a form), and when a script of the page would run a
    // string as code or make markup of a string: each is refused, and the
    // page runs on. Where a browser knows no Trusted Types, the policy's
    // script rules still refuse what a string of markup would run.
    test('the page\'s policy refuses what is slipped into it, code and markup from strings', bounded, async () => {
      const elsewhere = `http://localhost:${server.port}/`; // another origin: a host name, not 127.0.0.1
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
          await new Promise((resolve) => setTimeout(resolve, 1000));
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
          assert.deepEqual(server.asked().filter((request) => /elsewhere|sent/.test(request)), []);
          // The page still runs.
          await take(tab, { type: '1\n1\n' });
          await until(() => transcript(tab), order + '1\na[1][1]=1\n' + allOne + noneZero, 'a run');
        });
      } finally {
        await host.close();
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
}
