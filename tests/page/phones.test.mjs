// Phones, layout and accessibility: a phone's width and its keyboard, an
// input method's Enter, and what axe-core finds for people who use a screen
// reader, a keyboard or a magnifier.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  allOne, allZero, bounded, inEverySetup, lineValue, messages, noneZero, order, pageAddress, take,
  transcript, until,
} from './probes.mjs';
import { Unsupported } from './engines.mjs';
import { createRequire } from 'node:module';

const axe = createRequire(import.meta.url)('axe-core');

inEverySetup((setup) => {
  const { webAssembly, withPage } = setup;

  if (!webAssembly) return;

  // A tap anywhere on the terminal gives the input (a phone opens its
  // keyboard then), and "Pornește din nou" gives it within its own tap.
  test('a tap on the terminal, and on "Pornește din nou", gives the input', bounded, () =>
    withPage(pageAddress('served', setup.server.address), async (tab) => {
      const focused = () => tab.evaluate(() => document.activeElement?.id ?? '');
      await until(() => transcript(tab), order, 'opening');
      // A tap elsewhere on the page (its heading) takes the input away.
      await tab.click('h1');
      await until(focused, '', 'after a tap on the heading');
      await tab.click('#terminal');
      await until(focused, 'line', 'after a tap on the terminal');
      await take(tab, { type: '1\n1\n' });
      await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');
      assert.equal(await tab.evaluate(() => {
        document.getElementById('again').click();
        return document.activeElement.id; // within the tap, before the program starts
      }), 'line');
      await until(() => transcript(tab), order, 'starting again');
      await take(tab, { type: '2\n' });
      await until(() => transcript(tab), order + '2\na[1][1]=', 'typed after starting again');
    }));

  // A phone keyboard or an input method composing a word: its Enter ends
  // the composition, and sends nothing. The input stands after the prompt.
  test('Enter while composing sends nothing; the input stands after its prompt', bounded, () =>
    withPage(pageAddress('served', setup.server.address), async (tab) => {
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
      assert.equal(await lineValue(tab), '1');
      // Had the composing Enter sent the line, this one would send an empty
      // line after it, and the prompt would show twice.
      await take(tab, { type: '\n' });
      await until(() => transcript(tab), order + '1\na[1][1]=', 'Enter once composed');
      await take(tab, { type: '1\n' });
      await until(() => transcript(tab), order + '1\na[1][1]=1\n' + allOne + noneZero, 'the next answer');
    }));

  // On a touch screen the input's text is at least 16 px, or iOS zooms into
  // the page at every prompt; on the narrowest phone too.
  for (const width of [320, 414])
    test(`a touch screen ${width} px wide: the input's text at least 16 px`, bounded, (t) =>
      withPage(pageAddress('served', setup.server.address), async (tab) => {
        try {
          await tab.touchScreen(width, 640);
        } catch (error) {
          if (error instanceof Unsupported) return t.skip(error.message);
          throw error;
        }
        await until(() => transcript(tab), order, 'opening');
        const size = await tab.evaluate(() => parseFloat(getComputedStyle(document.getElementById('line')).fontSize));
        assert.ok(size >= 16, `the input's text is ${size} px`);
      }));

  // A phone's width: every line wraps inside the terminal but the rows of
  // the drawing, which stay whole; the widest drawing scrolls sideways,
  // while the other lines still wrap at the visible width. Copied, the
  // transcript is the program's text, without a break added by wrapping.
  for (const width of [320, 360])
    test(`${width} px wide: lines wrap, the drawing's rows stay whole`, bounded, (t) =>
      withPage(pageAddress('served', setup.server.address, '?explain'), async (tab) => {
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
    withPage(pageAddress('served', setup.server.address), async (tab) => {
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

  // Nothing that axe-core finds wanting for people who use a screen reader,
  // a keyboard or a magnifier, in either colour scheme: at the start,
  // after a refusal and at the end.
  for (const scheme of ['light', 'dark'])
    test(`accessible in the ${scheme} scheme`, bounded, (t) =>
      withPage(pageAddress('served', setup.server.address), async (tab) => {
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
});
