// On paper: a run printed as a teacher's handout, read back from the PDF
// the engine prints (where it prints one): every line whole at A4's width,
// the drawing of the widest numbers too, no control, and the run's address.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { bounded, ended, inEverySetup, largestOrder, transcript, until } from './probes.mjs';
import { Unsupported } from './engines.mjs';

inEverySetup((setup) => {
  if (!setup.webAssembly) return;

  // The longest run there is: the largest order with --explain, every
  // element the widest int.
  test('a run printed whole on at most two A4 pages, with its address and no control', bounded, async (t) => {
    const answers = [String(largestOrder), ...Array(largestOrder).fill(Array(largestOrder).fill('-2147483648').join(' '))];
    const address = `${setup.server.address}index.html?explain&in=${encodeURIComponent(answers.join('\n'))}`;
    const folder = await mkdtemp(path.join(tmpdir(), 'diagonala-print-'));
    const tab = await setup.browser.open();
    try {
      await tab.goto(address);
      await until(() => tab.evaluate(() => document.getElementById('status').textContent), ended(0), 'the end');
      let pdf;
      try {
        pdf = await tab.pdf();
      } catch (error) {
        if (error instanceof Unsupported) return t.skip(error.message);
        throw error;
      }
      const file = path.join(folder, 'run.pdf');
      await writeFile(file, pdf);
      const pages = Number(/^Pages:\s+(\d+)$/m.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))[1]);
      assert.ok(pages <= 2, `${pages} pages`);
      const printed = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
      const flat = (text) => text.replace(/\s+/g, ' ').trim();
      const paper = flat(printed);
      // Every line of the transcript, the drawing's widest rows among them,
      // stands whole on paper, and so does the end's status.
      const lines = (await transcript(tab)).split('\n').filter((line) => line.trim());
      assert.equal(lines.filter((line) => line.includes('[-2147483648]')).length, largestOrder);
      for (const line of [...lines, ended(0)]) assert.ok(paper.includes(flat(line)), `not whole on paper: ${line}`);
      for (const control of ['Pornește din nou', 'Distribuie', 'Desenează matricea'])
        assert.equal(paper.includes(control), false, `${control} printed`);
      // The run's address below it, where a printed handout leads back to.
      assert.match(paper, /Rularea, la adresa: http:\/\/127\.0\.0\.1:\d+\/index\.html\?explain&in=10/);
    } finally {
      await tab.close();
      await rm(folder, { recursive: true, force: true });
    }
  });

  // Laid out for print at an A4 page's width (186 mm between the margins,
  // 703 px), the run fits by itself, the drawing of the widest numbers too,
  // whatever a browser's shrinking: Firefox and Safari may not shrink a page
  // wider than the paper.
  test('a run laid out for print fits A4\'s width by itself', bounded, async (t) => {
    const answers = [String(largestOrder), ...Array(largestOrder).fill(Array(largestOrder).fill('-2147483648').join(' '))];
    const tab = await setup.browser.open();
    try {
      await tab.goto(`${setup.server.address}index.html?explain&in=${encodeURIComponent(answers.join('\n'))}`);
      await until(() => tab.evaluate(() => document.getElementById('status').textContent), ended(0), 'the end');
      try {
        await tab.viewport(703, 1000);
        await tab.printed();
      } catch (error) {
        if (error instanceof Unsupported) return t.skip(error.message);
        throw error;
      }
      // (A line that wraps lets its last blank hang past the edge, unseen:
      // the lines' text is measured by the page's width, which it would
      // widen.)
      const widths = await tab.evaluate(() => ({
        paper: document.documentElement.clientWidth, page: document.documentElement.scrollWidth,
        drawing: Math.ceil(document.querySelector('.drawing').getBoundingClientRect().right),
      }));
      for (const what of ['page', 'drawing'])
        assert.ok(widths[what] <= widths.paper, `${what} ${widths[what]} px on paper ${widths.paper} px wide`);
    } finally {
      await tab.close();
    }
  });
});
