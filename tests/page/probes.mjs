// What the page's tests share: where the page is, the program's texts, the
// probes that read the page and wait on it, a step's keys, and every setup a
// test runs in (each engine, with and without WebAssembly, each with its own
// browser and a host serving the page). The page is the one built in
// build-web/, or in the folder DIAGONALA_PAGE names.
import { after, before, describe } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { engines, launch } from './engines.mjs';
import { serve } from './host.mjs';

export const folder = path.resolve(
  process.env.DIAGONALA_PAGE || fileURLToPath(new URL('../../build-web', import.meta.url)));
export const patience = 10000; // ms
export const bounded = { timeout: 120000 }; // a test whose browser hangs fails
// A page built with its WebAssembly apart (-DDIAGONALA_SINGLE_FILE=OFF)
// cannot load it from disk, only served.
export const servedOnly = existsSync(path.join(folder, 'diagonala.wasm')) &&
  'its WebAssembly stands apart, which a page opened from disk cannot load';

// The largest order, as the program names it (src/matrix.h).
export const largestOrder = Number(/constexpr int largestOrder = (\d+);/.exec(
  readFileSync(new URL('../../src/matrix.h', import.meta.url), 'utf8'))[1]);
// The program's texts, from the one place the C++ tests take them too
// (tests/texts.h), so that a text changed there holds for the page's tests.
const texts = Object.fromEntries([...readFileSync(new URL('../texts.h', import.meta.url), 'utf8')
  .matchAll(/^inline const std::string (\w+) = "((?:[^"\\]|\\.)*)";/gm)]
  .map(([, name, text]) => [name, text.replace(/\\n/g, '\n').replace(/\\(.)/g, '$1')]));
export const { order, allOne, someOne, noneOne, allZero, noneZero } = texts;
export const someZero = texts.someZero + '\n'; // a terminal's line break
export const ended = (status) => `Programul s-a încheiat cu codul de ieșire ${status}: ` +
  { 0: 'ambele verdicte au fost scrise.', 1: 'intrarea s-a terminat înainte de toate răspunsurile, fără verdicte.' }[status];

export const transcript = (tab) => tab.evaluate(() => document.getElementById('transcript').textContent);
export const lineValue = (tab) => tab.evaluate(() => document.getElementById('line').value);

// Waits until `probe` gives `expected`; fails with what it gives.
export async function until(probe, expected, what) {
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
export async function take(tab, step) {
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
export function colours(tab, row) {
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
export const messages = (tab) => tab.evaluate(() =>
  [...document.querySelectorAll('#transcript .error')].map((e) => e.textContent).join(''));

// The page's own address, served or from disk.
export function pageAddress(where, served, address = '') {
  return (where === 'from disk' ? pathToFileURL(folder + path.sep).href : served) + 'index.html' + address;
}

// Whether the browser compiles WebAssembly in the page.
export const compilesWebAssembly = (tab) => tab.evaluate(() => {
  try {
    return new WebAssembly.Module(Uint8Array.of(0, 0x61, 0x73, 0x6d, 1, 0, 0, 0)) instanceof WebAssembly.Module;
  } catch {
    return false;
  }
});

// The page's own message that the program cannot run, shown in the
// terminal's place, matching `words`, with no prompt and no input line.
export async function saysItCannotRun(tab, words, what) {
  // Until the page knows, it may say that the program is coming.
  const says = () => tab.evaluate(() => {
    const message = document.getElementById('cannot-run');
    return getComputedStyle(message).display === 'none' ? '' : message.textContent;
  });
  await until(() => says().then((text) => words.test(text)), true, `the message, ${what}`);
  assert.equal(await transcript(tab), '', what);
  assert.equal(await tab.evaluate(() => getComputedStyle(document.getElementById('line')).display), 'none', what);
}

// Every engine twice: as it comes, and in a browser that runs no
// WebAssembly, where the page runs the program as JavaScript and every
// session shows the same transcript. `body` gets the setup, and adds its
// tests: setup.browser and setup.server stand ready once they run.
export function inEverySetup(body) {
  for (const engine of engines)
    for (const webAssembly of [true, false])
      describe(webAssembly ? engine : `${engine}, without WebAssembly`, () => {
        const setup = { engine, webAssembly, browser: null, server: null };

        before(async () => {
          setup.browser = await launch(engine, { webAssembly });
          setup.server = await serve(folder);
        });

        after(async () => {
          await setup.browser?.close();
          await setup.server?.close();
        });

        // Opens a page in a fresh context of its own, runs `check` on it.
        setup.withPage = async (address, check) => {
          const tab = await setup.browser.open();
          try {
            await tab.goto(address);
            await check(tab);
          } finally {
            await tab.close();
          }
        };

        body(setup);
      });
}
