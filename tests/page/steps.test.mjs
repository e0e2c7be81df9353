// The step view of a run with --steps, as a person uses it: the matrix with
// the step's element marked and the program's line for that step beside it,
// Înapoi and Înainte, the arrow keys, Home and End, a screen reader's line,
// a link that opens at a step and a shared one that keeps it, on a 320 px
// phone and in a lesson's frame. The steps expected are the lines the
// program wrote, read from the transcript: no test holds their words.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bounded, folder, inEverySetup, largestOrder, until } from './probes.mjs';
import { serve } from './host.mjs';
import { Unsupported } from './engines.mjs';

// The program's step lines, as the transcript shows them.
const writtenSteps = (tab) => tab.evaluate(() =>
  document.getElementById('transcript').textContent.split('\n').filter((line) => /^a\[\d+\]\[\d+\]=-?\d+:/.test(line)));

// What the step view shows: whether it shows, the step's line, the marked
// elements (their row, column and value) and the count.
const view = (tab) => tab.evaluate(() => {
  const cells = [...document.querySelectorAll('#step-drawing .cell')];
  const order = Math.round(Math.sqrt(cells.length));
  return {
    hidden: document.getElementById('stepper').hidden,
    line: document.getElementById('step-line').textContent,
    marked: cells.map((cell, at) => [cell, at]).filter(([cell]) => cell.getAttribute('aria-current') === 'step')
      .map(([cell, at]) => `a[${Math.floor(at / order) + 1}][${at % order + 1}]=${cell.textContent.trim()}`),
    live: document.getElementById('step-line').getAttribute('aria-live'),
    framed: (() => {
      const marked = document.querySelector('#step-drawing [aria-current="step"]');
      return marked ? getComputedStyle(marked).outlineStyle : null;
    })(),
  };
});

const ended = (tab) => until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');

// The step shown is `line`, its element marked (by a frame too, not colour
// alone), read out by a screen reader as it changes.
async function showsStep(tab, line, what) {
  await until(async () => (await view(tab)).line, line, what);
  const shown = await view(tab);
  assert.deepEqual(shown.marked, [line.slice(0, line.indexOf(':'))], `${what}: the marked element`);
  assert.equal(shown.live, 'polite', 'a live region');
  assert.equal(shown.framed, 'solid', 'the mark rests on colour alone');
}

inEverySetup((setup) => {
  const page = () => setup.server.address + 'index.html';

  test('a run with --steps: its steps once it has its verdicts, buttons and keys', bounded, () =>
    setup.withPage(page() + '?steps&in=2%0A0%201%0A5%207', async (tab) => {
      await ended(tab);
      const written = await writtenSteps(tab);
      assert.equal(written.length, 4, 'a step an element');
      // The step view's script comes once the run has its verdicts.
      await until(async () => (await view(tab)).hidden, false, 'the steps shown');
      await showsStep(tab, written[0], 'the first step');
      assert.equal(await tab.evaluate(() => document.getElementById('step-back').getAttribute('aria-disabled')), 'true');
      await tab.click('#step-forward');
      await showsStep(tab, written[1], 'Înainte');
      for (const [key, at] of [['End', 3], ['ArrowLeft', 2], ['Home', 0], ['ArrowRight', 1]]) {
        await tab.press(key);
        await showsStep(tab, written[at], key);
      }
      await tab.click('#step-back');
      await showsStep(tab, written[0], 'Înapoi');
    }));

  test('without --steps the view stays hidden', bounded, () =>
    setup.withPage(page() + '?in=2%0A0%201%0A5%207', async (tab) => {
      await ended(tab);
      assert.equal((await view(tab)).hidden, true);
      assert.deepEqual(await writtenSteps(tab), []);
    }));

  test('a link opens at its step, and the link shared keeps the step shown', bounded, () =>
    setup.withPage(page() + '?steps&in=2%0A0%201%0A5%207&step=3', async (tab) => {
      await ended(tab);
      const written = await writtenSteps(tab);
      await showsStep(tab, written[2], 'step=3');
      await tab.click('#step-forward');
      await showsStep(tab, written[3], 'Înainte');
      await tab.evaluate(() => {
        Object.defineProperty(navigator, 'share', { value: undefined, configurable: true });
        Object.defineProperty(navigator, 'clipboard', { value: { writeText: async () => {} }, configurable: true });
      });
      await tab.click('#share');
      await until(() => tab.evaluate(() => !document.getElementById('link').hidden), true, 'the link in hand');
      const link = new URL(await tab.evaluate(() => document.getElementById('link').value));
      assert.equal(link.searchParams.get('step'), '4');
      assert.equal(link.searchParams.has('steps'), true);
    }));

  test('on a 320 px phone the marked element and its line are in view together', bounded, async (t) => {
    const tab = await setup.browser.open();
    try {
      try {
        await tab.viewport(320, 640);
      } catch (error) {
        if (error instanceof Unsupported) return t.skip(error.message);
        throw error;
      }
      const rows = Array.from({ length: largestOrder }, (_, row) =>
        Array.from({ length: largestOrder }, (_, column) => (column === row ? -2147483648 : row)).join(' '));
      await tab.goto(page() + `?steps&in=${encodeURIComponent([largestOrder, ...rows].join('\n'))}&step=${largestOrder * largestOrder}`);
      await ended(tab);
      const written = await writtenSteps(tab);
      await showsStep(tab, written[written.length - 1], 'the last step');
      const together = () => tab.evaluate(() => {
        document.getElementById('stepper').scrollIntoView({ block: 'nearest' });
        const inside = (box, frame) => box.left >= frame.left - 1 && box.right <= frame.right + 1 &&
          box.top >= frame.top - 1 && box.bottom <= frame.bottom + 1;
        const screen = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
        const drawing = document.getElementById('step-drawing').getBoundingClientRect();
        const marked = document.querySelector('#step-drawing [aria-current="step"]').getBoundingClientRect();
        const line = document.getElementById('step-line').getBoundingClientRect();
        return inside(marked, screen) && inside(marked, drawing) && inside(line, screen) &&
          document.documentElement.scrollWidth <= innerWidth;
      });
      await until(together, true, 'the marked element and its line on screen');
      await tab.click('#step-back');
      await tab.press('Home');
      await showsStep(tab, written[0], 'Home on a phone');
      await until(together, true, 'the first element and its line on screen');
    } finally {
      await tab.close();
    }
  });

  test('in a lesson\'s frame it takes no focus and moves nothing of the lesson until reached', bounded, async () => {
    const lesson = `<!doctype html><html lang="ro"><head><meta charset="utf-8"><title>Lecția</title></head>
<body style="margin: 0"><h1>Lecția de azi</h1><div style="height: 1500px"></div>
<iframe title="diagonala" src="${page()}?steps&amp;in=2%0A0%201%0A5%207" width="100%" height="480" style="border: 0"></iframe>
<p>Sfârșitul lecției.</p></body></html>`;
    const host = await serve(folder, { files: { 'lesson.html': lesson } });
    const tab = await setup.browser.open();
    try {
      await tab.goto(`http://localhost:${host.port}/lesson.html`);
      const frame = tab.frame(0);
      await until(() => frame.evaluate(() => !document.getElementById('stepper')?.hidden).catch(() => false), true,
                  'the steps in the frame');
      assert.equal(await tab.evaluate(() => window.scrollY), 0, 'the lesson scrolled');
      assert.equal(await tab.evaluate(() => document.activeElement === document.body), true, 'the focus taken');
      await tab.evaluate(() => document.querySelector('iframe').scrollIntoView());
      const still = await tab.evaluate(() => window.scrollY);
      const written = await writtenSteps(frame);
      await frame.click('#step-forward');
      await showsStep(frame, written[1], 'Înainte in the frame');
      await frame.press('End');
      await showsStep(frame, written[3], 'End in the frame');
      assert.equal(await tab.evaluate(() => window.scrollY), still, 'the lesson moved');
    } finally {
      await tab.close();
      await host.close();
    }
  });
});
