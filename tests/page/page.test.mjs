// The web page in a real browser (Debian's chromium, headless), driven as a
// person uses it: keys typed, text pasted through the clipboard, the page's
// text read. Each session compares the whole transcript after every step.
// The page is the one built in build-web/, or in the folder DIAGONALA_PAGE
// names; it is served from that folder on localhost, or opened from disk.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const folder = path.resolve(
  process.env.DIAGONALA_PAGE || fileURLToPath(new URL('../../build-web', import.meta.url)));
const patience = 10000; // ms

const order = 'Matricea patratica de ordin ';
const allOne = 'Toate elementele de pe DP au valoarea 1\n';
const someOne = 'DP nu are toate elemente egale cu 1\n';
const noneOne = 'Toate elementele de pe DP sunt diferite de 1\n';
const allZero = 'Restul elementelor au valoarea 0\n';
const someZero = 'Restul elementelor au si valori diferite de 0\n'; // a terminal's line break
const noneZero = 'Restul elementelor sunt diferite de 0\n';

let browser, server, served;

before(async () => {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  server = createServer(async (request, response) => {
    const name = path.join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    try {
      const body = await readFile(name.endsWith(path.sep) ? path.join(name, 'index.html') : name);
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'text/html' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  served = `http://127.0.0.1:${server.address().port}/`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // No sandbox as root; nothing reaches out, as this machine's network is closed.
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Opens the page, at `address` after the folder (the page itself, or
// '?explain'), served or from disk. Every request it makes is kept.
async function open(address, fromDisk) {
  const context = await browser.createBrowserContext();
  const base = fromDisk ? pathToFileURL(folder + path.sep).href : served;
  const page = await context.newPage();
  page.requests = [];
  page.errors = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(base + 'index.html' + address);
  page.base = base;
  return page;
}

const transcript = (page) => page.$eval('#transcript', (log) => log.textContent);

// Waits until the transcript is `expected`; fails with what it shows.
async function shows(page, expected, after) {
  const deadline = Date.now() + patience;
  let shown;
  while ((shown = await transcript(page)) !== expected && Date.now() < deadline)
    await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(shown, expected, `after ${after}`);
}

// A step: text typed (a line break is Enter), text pasted, or keys: each a
// key's name (with modifiers, as Control+KeyD) or text typed.
async function take(page, step) {
  if (step.paste !== undefined) {
    await page.evaluate((text) => navigator.clipboard.writeText(text), step.paste);
    await page.keyboard.press('KeyV', { commands: ['Paste'] });
  } else if (step.keys) {
    for (const key of step.keys) {
      if (!/^[A-Z][A-Za-z]+(\+[A-Z][A-Za-z]+)*$/.test(key)) {
        await page.keyboard.type(key);
        continue;
      }
      const [pressed, ...modifiers] = key.split('+').reverse();
      for (const modifier of modifiers) await page.keyboard.down(modifier);
      await page.keyboard.press(pressed);
      for (const modifier of modifiers) await page.keyboard.up(modifier);
    }
  } else {
    const [first, ...rest] = step.type.split('\n');
    await page.keyboard.type(first);
    for (const text of rest) {
      await page.keyboard.press('Enter');
      await page.keyboard.type(text);
    }
  }
}

// What is shown as colour, a character a cell, for the transcript's line
// `row`: g or r for green or red text (G and R when bold too), . for other
// text, a blank for a blank.
function colours(page, row) {
  return page.$eval('#transcript', (log, row) => {
    let map = '';
    let at = 0;
    for (const piece of log.children)
      for (const c of piece.textContent) {
        if (c === '\n') at++;
        else if (at === row) {
          const style = piece.classList;
          const shown = style.contains('red') ? 'r' : style.contains('green') ? 'g' : '.';
          map += c === ' ' ? ' ' : style.contains('bold') ? shown.toUpperCase() : shown;
        }
      }
    return map.trimEnd();
  }, row);
}

const sessions = [
  {
    name: 'rows typed one by one, a line recalled with Up and Down',
    steps: [
      [{ type: '' }, order],
      [{ type: '3\n' }, '3\na[1][1]='],
      [{ type: '0 0 1\n' }, '0 0 1\na[2][1]='],
      [{ type: '0 1 0\n' }, '0 1 0\na[3][1]='],
      [{ keys: ['5', 'ArrowUp', 'ArrowUp', 'ArrowDown', 'ArrowDown', 'Backspace', '1 0 0', 'Enter'] },
       '1 0 0\n' + allOne + allZero],
    ],
    status: 0,
  },
  {
    name: 'a paste with a typo drops the rest of the paste and asks again',
    steps: [
      [{ type: '' }, order],
      [{ type: '<b>3</b>\n' }, '<b>3</b>\ndiagonala: ordinul: nu este un numar intreg: <b>3</b>\n' + order],
      [{ type: '3\n' }, '3\na[1][1]='],
      [{ paste: '1 x 0\n0 1 0\n1 0 0\n' }, '1 x 0\ndiagonala: a[1][2]: nu este un numar intreg: x\na[1][2]='],
      [{ type: '0 0\n' }, '0 0\na[2][1]='],
      [{ paste: '0 1 0\n1 0 0' }, '0 1 0\na[3][1]='],
      [{ type: '\n' }, '1 0 0\n' + someOne + someZero],
    ],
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
  {
    name: 'opened from disk, Ctrl-D on an empty line ends the input',
    fromDisk: true,
    steps: [
      [{ type: '' }, order],
      [{ type: '2\n1 1\n' }, '2\na[1][1]=1 1\na[2][1]='],
      [{ keys: ['Control+KeyD'] }, '\ndiagonala: a[2][1]: lipseste, intrarea s-a terminat\n'],
    ],
    status: 1,
  },
];

for (const session of sessions) {
  test(session.name, async () => {
    const page = await open(session.address ?? '', session.fromDisk);
    try {
      let expected = '';
      for (const [step, shown] of session.steps) {
        await take(page, step);
        await shows(page, (expected += shown), JSON.stringify(step));
      }
      await page.waitForSelector('#end:not([hidden])', { timeout: patience });
      assert.equal(await page.$eval('#status', (s) => s.textContent),
                   `Programul s-a incheiat cu codul de iesire ${session.status}.`);
      for (const [row, map] of Object.entries(session.colours ?? {}))
        assert.equal(await colours(page, Number(row)), map, `colours of line ${row}`);
      // Text, never markup: what was typed and written shows as it is.
      assert.equal(await page.$$eval('#transcript *', (all) => all.every((e) => e.tagName === 'SPAN')), true);
      // Messages stand apart from the dialogue.
      assert.equal(await page.$$eval('#transcript .error', (all) =>
        all.every((e) => e.textContent.startsWith('diagonala: '))), true);
      assert.deepEqual(page.errors, []);
      assert.deepEqual(page.requests.filter((url) => !url.startsWith(page.base) && !url.startsWith('data:')), []);
    } finally {
      await page.browserContext().close();
    }
  });
}

test('the input line is named by the prompt, and a new run starts from the button', async () => {
  const page = await open('', false);
  try {
    await shows(page, order, 'opening');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'line');
    assert.equal(await page.$eval('#line', (line) => line.getAttribute('aria-label')), order.trim());
    await take(page, { type: '1\n' });
    await shows(page, order + '1\na[1][1]=', 'the order');
    assert.equal(await page.$eval('#line', (line) => line.getAttribute('aria-label')), 'a[1][1]=');
    await take(page, { type: '1\n' });
    await page.waitForSelector('#end:not([hidden])', { timeout: patience });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
    await page.keyboard.press('Enter');
    await shows(page, order, 'starting again');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'line');
  } finally {
    await page.browserContext().close();
  }
});

// On a phone's width the page fits, and the widest drawing keeps its rows
// whole: the terminal scrolls sideways instead.
test('a phone\'s width: rows never break, the terminal scrolls sideways', async () => {
  const page = await open('?explain', false);
  try {
    await page.setViewport({ width: 360, height: 640 });
    await shows(page, order, 'opening');
    const row = Array(10).fill('-2147483648').join(' ');
    await take(page, { paste: '10\n' + Array(10).fill(row).join('\n') + '\n' });
    await page.waitForSelector('#end:not([hidden])', { timeout: patience });
    const layout = await page.evaluate(() => {
      const log = document.getElementById('transcript');
      const terminal = document.getElementById('terminal');
      return {
        lines: log.textContent.split('\n').length, // the last one empty
        boxes: log.getClientRects().length, // an inline box a line it stands on
        pageOverflows: document.documentElement.scrollWidth > window.innerWidth,
        terminalScrolls: terminal.scrollWidth > terminal.clientWidth,
      };
    });
    assert.deepEqual(layout, { lines: 24, boxes: 24, pageOverflows: false, terminalScrolls: true });
  } finally {
    await page.browserContext().close();
  }
});
