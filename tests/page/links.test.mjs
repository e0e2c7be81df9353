// Links, sharing and a kept run: a run kept through a reload and forgotten
// by a new one, shared as a link or as text, and --explain kept in the
// address.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  allOne, bounded, colours, ended, inEverySetup, lineValue, noneOne, noneZero, order, pageAddress,
  servedOnly, someOne, someZero, take, transcript, until,
} from './probes.mjs';

inEverySetup((setup) => {
  const { webAssembly, withPage } = setup;

  // A run survives the page loaded again in its tab (a reload, a tab the
  // browser dropped and restored): the lines the program read replayed,
  // the line being typed given back, the transcript the same; Up recalls
  // as before. A finished run comes back finished.
  for (const where of ['served', 'from disk'])
    test(`a reload in the middle of a run and of a typed line, ${where}`, { ...bounded, skip: where === 'from disk' && servedOnly }, () =>
      withPage(pageAddress(where, setup.server.address, '?explain'), async (tab) => {
        const ends = (tail) => () => transcript(tab).then((text) => text.endsWith(tail));
        await until(() => transcript(tab), order, 'opening');
        // The refused line is taken back whole: its first element is asked again.
        for (const [typed, next] of [['2\n', 'a[1][1]='], ['1 x 7\n', 'x\na[1][1]=']]) {
          await take(tab, { type: typed });
          await until(ends(next), true, `after ${typed}`);
        }
        await take(tab, { type: '1 0' });
        const halfway = await transcript(tab);
        await tab.reload();
        await until(() => transcript(tab), halfway, 'after the reload');
        await until(() => lineValue(tab), '1 0', 'the line being typed');
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'line');
        await take(tab, { keys: ['ArrowUp'] });
        assert.equal(await lineValue(tab), '1 x 7', 'Up after the reload');
        await take(tab, { keys: ['ArrowDown'] });
        assert.equal(await lineValue(tab), '1 0', 'Down gives back the line being typed');
        await take(tab, { keys: ['Enter'] });
        await until(ends('a[2][1]='), true, 'the typed line sent');
        await take(tab, { type: '0 0\n' });
        const run = order + '2\na[1][1]=1 x 7\ndiagonala: a[1][2]: nu este un numar intreg: x\n' +
                    'a[1][1]=1 0\na[2][1]=0 0\n 1 [0]\n[0] 0\n' + noneOne + someZero;
        await until(() => transcript(tab), run, 'the run');
        await tab.reload();
        await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end again');
        assert.equal(await transcript(tab), run, 'the finished run after a reload');
        assert.equal(await colours(tab, 5), ' r .R.', 'its drawing\'s colours');
        assert.deepEqual(tab.errors, []);
      }));

  // What is kept is the tab's alone and forgotten as a new run starts: a
  // second tab starts empty; "Pornește din nou" and a link each start
  // afresh, and a reload after them does not bring the old run back.
  // Ticking --explain mid-run starts it again with its answers, kept
  // through a reload too, and never in the address.
  for (const where of ['served', 'from disk'])
    test(`a kept run is the tab's alone and forgotten by a new run, ${where}`, { ...bounded, skip: where === 'from disk' && servedOnly }, () =>
      withPage(pageAddress(where, setup.server.address), async (tab) => {
        const page = pageAddress(where, setup.server.address);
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
        await take(tab, { type: '1 0' });
        await tab.evaluate(() => document.getElementById('explain').click());
        await until(() => transcript(tab), order + '3\na[1][1]=', 'ticking --explain mid-run');
        assert.equal(await lineValue(tab), '1 0', 'the line being typed, kept');
        assert.equal(await tab.evaluate(() => location.search), '?explain');
        await tab.reload();
        await until(() => transcript(tab), order + '3\na[1][1]=', 'a reload after ticking --explain');
        assert.equal(await tab.evaluate(() => document.getElementById('explain').checked), true);
        await take(tab, { type: ' 0\n0 1 0\n0 0 0\n' });
        await until(() => transcript(tab), order + '3\na[1][1]=1 0 0\na[2][1]=0 1 0\na[3][1]=0 0 0\n' +
                    ' 1  0 [0]\n 0 [1] 0\n[0] 0  0\n' + someOne + someZero, 'the run ended with --explain');
        await tab.evaluate(() => document.getElementById('explain').click());
        await until(() => transcript(tab), order + '3\na[1][1]=1 0 0\na[2][1]=0 1 0\na[3][1]=0 0 0\n' +
                    someOne + someZero, 'unticking it after the end');
        await tab.evaluate(() => document.getElementById('again').click());
        await until(() => transcript(tab), order, 'starting again once more');
        await take(tab, { type: '4\n' });
        await until(() => transcript(tab), order + '4\na[1][1]=', 'a run begun without --explain');
        await tab.goto(page + '?in=1%0A0');
        const linked = order + '1\na[1][1]=0\n' + noneOne + noneZero;
        await until(() => transcript(tab), linked, 'a link where a run was kept');
        await tab.reload();
        await until(() => transcript(tab), linked, 'the link\'s run after a reload');
        await tab.goto(page);
        await until(() => transcript(tab), order, 'the page without the link');
      }));

  // A student who typed 10 by mistake need not give 100 numbers: a run
  // under way is left with a tap, from a link's run too, and what was kept
  // of it goes, so that a reload starts empty.
  test('a run under way is left with "Pornește din nou", and forgotten', bounded, () =>
    withPage(pageAddress('served', setup.server.address, '?in=10%0A1 0'), async (tab) => {
      await until(() => transcript(tab), order + '10\na[1][1]=1 0\na[1][3]=', 'a linked run under way');
      await tab.click('#restart');
      await until(() => transcript(tab), order, 'started again');
      assert.equal(await tab.evaluate(() => [document.activeElement.id, location.search].join()), 'line,');
      await tab.reload();
      await until(() => transcript(tab), order, 'a reload after starting again');
      await take(tab, { type: '1\n1\n' });
      await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');
      assert.equal(await tab.evaluate(() => document.getElementById('restart').hidden), true,
                   'one way to start again at the end');
    }));

  if (!webAssembly) return;

  // A run shared: the share sheet (Web Share, stubbed) gets the title, the
  // run's text and, served, the link that replays it; without Web Share
  // the clipboard (stubbed) gets that link, or from disk the run's text,
  // and the page says which. Opened, the link shows the same run.
  for (const where of ['served', 'from disk'])
    test(`a run shared, ${where}, and its link opened`, { ...bounded, skip: where === 'from disk' && servedOnly }, () =>
      withPage(pageAddress(where, setup.server.address, '?explain'), async (tab) => {
        const served = where === 'served';
        const ends = (tail) => () => transcript(tab).then((text) => text.endsWith(tail));
        await until(() => transcript(tab), order, 'opening');
        for (const [typed, next] of [['2\n', 'a[1][1]='], ['1 x 7\n', 'x\na[1][1]='], ['1 0\n', 'a[2][1]='], ['0 0\n', someZero]]) {
          await take(tab, { type: typed });
          await until(ends(next), true, `after ${typed}`);
        }
        await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');
        const run = await transcript(tab);
        assert.equal(run, order + '2\na[1][1]=1 x 7\ndiagonala: a[1][2]: nu este un numar intreg: x\n' +
                          'a[1][1]=1 0\na[2][1]=0 0\n 1 [0]\n[0] 0\n' + noneOne + someZero);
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
        if (served) assert.equal(copied.startsWith(pageAddress(where, setup.server.address, '?explain&in=')), true, copied);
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
          const fresh = await setup.browser.open();
          try {
            await fresh.goto(copied);
            await until(() => transcript(fresh), run, 'the link opened in a fresh page');
            assert.equal(await fresh.evaluate(() => document.getElementById('explain').checked), true);
          } finally {
            await fresh.close();
          }
        }
      }));

  // Whatever sharing does, the link (from disk, the run's text) is left in
  // hand, in a read-only field, selected, and the words say what happened:
  // a run shared, a share sheet closed without sharing, a refused clipboard,
  // a copy made.
  for (const where of ['served', 'from disk'])
    test(`sharing always leaves the link in hand, ${where}`, { ...bounded, skip: where === 'from disk' && servedOnly }, () =>
      withPage(pageAddress(where, setup.server.address), async (tab) => {
        const served = where === 'served';
        await until(() => transcript(tab), order, 'opening');
        await take(tab, { type: '1\n1\n' });
        await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');
        const what = served ? 'Linkul rulării' : 'Textul rulării';
        const outcomes = [
          ['a run shared', `Rularea a fost distribuită. ${what} este și mai jos.`, () => {
            Object.defineProperty(navigator, 'share', { value: async () => {}, configurable: true });
          }],
          ['a share sheet closed', `Nu s-a distribuit nimic. ${what} este mai jos, de copiat.`, () => {
            Object.defineProperty(navigator, 'share', {
              value: async () => { throw new DOMException('closed', 'AbortError'); }, configurable: true });
          }],
          ['a refused clipboard', `Nu s-a putut copia. ${what} este mai jos, selectat, de copiat de mână.`, () => {
            Object.defineProperty(navigator, 'share', { value: undefined, configurable: true });
            Object.defineProperty(navigator, 'clipboard', {
              value: { writeText: async () => { throw new DOMException('refused', 'NotAllowedError'); } },
              configurable: true });
          }],
          ['a copy made', `${what} a fost copiat.`, () => {
            Object.defineProperty(navigator, 'clipboard', { value: { writeText: async () => {} }, configurable: true });
          }],
        ];
        for (const [outcome, said, stub] of outcomes) {
          await tab.evaluate(stub);
          await tab.evaluate(() => document.getElementById('share').click());
          await until(() => tab.evaluate(() => document.getElementById('shared').textContent), said, outcome);
          const field = await tab.evaluate(() => {
            const field = document.getElementById('link');
            return { shown: getComputedStyle(field).display !== 'none', readOnly: field.readOnly,
                     value: field.value, selected: document.activeElement === field &&
                       field.selectionStart === 0 && field.selectionEnd === field.value.length };
          });
          assert.equal(field.shown && field.readOnly && field.selected, true, `${outcome}: ${JSON.stringify(field)}`);
          if (served) assert.equal(field.value.startsWith(pageAddress(where, setup.server.address, '?in=1%0A1')), true, field.value);
          else assert.equal(field.value, order + '1\na[1][1]=1\n' + allOne + noneZero + ended(0));
        }
      }));

  // A run ended with Ctrl-D gives a link that carries that end, and opens
  // to the same end, not to a prompt that waits.
  test('a run ended with Ctrl-D, linked, opens to the same end', bounded, async () => {
    let link;
    await withPage(pageAddress('served', setup.server.address), async (tab) => {
      await until(() => transcript(tab), order, 'opening');
      await take(tab, { type: '2\n1 1\n' });
      await until(() => transcript(tab), order + '2\na[1][1]=1 1\na[2][1]=', 'a run begun');
      await take(tab, { keys: ['Control+KeyD'] });
      await until(() => tab.evaluate(() => !document.getElementById('end').hidden), true, 'the end');
      await tab.evaluate(() => {
        Object.defineProperty(navigator, 'share', { value: undefined, configurable: true });
        Object.defineProperty(navigator, 'clipboard', { value: { writeText: async () => {} }, configurable: true });
        document.getElementById('share').click();
      });
      await until(() => tab.evaluate(() => document.getElementById('link').value !== ''), true, 'the link');
      link = await tab.evaluate(() => document.getElementById('link').value);
    });
    await withPage(link, async (tab) => {
      await until(() => tab.evaluate(() => document.getElementById('status').textContent), ended(1),
                  'the same end');
      assert.equal(await transcript(tab), order + '2\na[1][1]=1 1\na[2][1]=\n' +
                   'diagonala: a[2][1]: lipseste, intrarea s-a terminat\n');
    });
  });

  test('--explain ticked or not is kept in the address, for a link to hand out', bounded, () =>
    withPage(pageAddress('served', setup.server.address), async (tab) => {
      await until(() => transcript(tab), order, 'opening');
      for (const search of ['?explain', '']) {
        await tab.evaluate(() => document.getElementById('explain').click());
        await until(() => tab.evaluate(() => location.search), search, 'the address');
        await until(() => transcript(tab), order, 'starting again');
      }
    }));
});
