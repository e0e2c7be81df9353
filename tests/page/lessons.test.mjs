// The page inside a lesson: a lesson served from one site (localhost)
// frames the page from another (127.0.0.1), as Moodle, Google Sites,
// WordPress and Teams frame it. One table of lessons: a long lesson above
// the frame, one frame and two, sandboxes, permissions, a colour scheme,
// and frames from 200 to 800 pixels high.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { allOne, bounded, folder, inEverySetup, noneZero, order, someOne, someZero, take, until } from './probes.mjs';
import { serve } from './host.mjs';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';

const lessons = [
  { name: 'a frame 2,500 pixels down a long lesson', above: 2500, height: 480 },
  { name: 'two frames, two exercises', frames: 2, height: 480 },
  { name: 'a frame 200 pixels high', above: 300, height: 200, allow: 'clipboard-write; web-share' },
  { name: "a phone's frame, 360 by 480", width: 360, height: 480 },
  { name: 'a sandbox with scripts only', sandbox: 'allow-scripts', height: 480 },
  { name: 'a sandbox with scripts, its own site and popups', sandbox: 'allow-scripts allow-same-origin allow-popups',
    height: 800, scheme: 'light' },
];

// A lesson's page: a heading, a spacer `above` pixels high, the frames, and
// the messages its frames post, kept in window.said. A frame after the first
// is given its address once the one before it has loaded: puppeteer (24.43
// with chromium 156) loses track of one of two frames from another site
// that start in one process at once, and then never reaches into it.
function lesson({ above = 0, frames = 1, width = '100%', height, sandbox, allow, scheme }, address) {
  const attributes = ['title="diagonala"', `width="${width}"`, `height="${height}"`,
                      ...(sandbox ? [`sandbox="${sandbox}"`] : []), ...(allow ? [`allow="${allow}"`] : []),
                      `style="border: 0${scheme ? `; color-scheme: ${scheme}` : ''}"`];
  const frame = (at) => `<iframe ${at ? 'data-' : ''}src="${address}" ${attributes.join(' ')}></iframe>`;
  return `<!doctype html><html lang="ro"><head><meta charset="utf-8"><title>Lecția</title>
<script>window.said = []; addEventListener('message', (event) => window.said.push(event.data));</script></head>
<body style="margin: 0"><h1>Lecția de azi</h1><div style="height: ${above}px"></div>
${Array.from({ length: frames }, (_, at) => frame(at)).join('\n')}
<script>
const frames = document.querySelectorAll('iframe');
frames.forEach((frame, at) => at && frames[at - 1].addEventListener('load', () => { frame.src = frame.dataset.src; },
                                                                    { once: true }));
</script>
<p>Sfârșitul lecției.</p></body></html>`;
}

// Any site may frame the page: its policy names no frame-ancestors, and
// what a host sends with it no X-Frame-Options (a school restricts that
// with a header of its own).
test('framing stays open', () => {
  const page = readFileSync(path.join(folder, 'index.html'), 'utf8');
  const headers = existsSync(path.join(folder, '_headers')) ? readFileSync(path.join(folder, '_headers'), 'utf8') : '';
  for (const text of [page, headers]) assert.doesNotMatch(text, /frame-ancestors|X-Frame-Options/i);
});

inEverySetup((setup) => {
  for (const shape of lessons)
    test(`in a lesson: ${shape.name}`, bounded, async (t) => {
      const page = setup.server.address + 'index.html';
      const host = await serve(folder, { files: { 'lesson.html': lesson(shape, page) } });
      const address = `http://localhost:${host.port}/lesson.html`;
      const asked = setup.server.asked().length;
      const tab = await setup.browser.open();
      const framesOf = Array.from({ length: shape.frames ?? 1 }, (_, at) => tab.frame(at));
      // A frame still on its way has nothing to show yet.
      const shows = (frame) => frame.evaluate(() => document.getElementById('transcript')?.textContent).catch(() => null);
      const lessonScroll = () => tab.evaluate(() => window.scrollY);
      try {
        await tab.goto(address);
        // WebKit finds no file of the page's own from an opaque origin (a
        // sandbox without allow-same-origin): without WebAssembly, the
        // program as JavaScript is refused there, and the page says so.
        if (setup.engine === 'webkit' && !setup.webAssembly && !shape.sandbox?.includes('allow-same-origin') &&
            shape.sandbox) {
          await until(() => framesOf[0].evaluate(() => /diagonala-js\.js/.test(document.getElementById('cannot-run')?.textContent) &&
                                                       !document.getElementById('cannot-run').hidden), true, 'why it cannot run');
          t.diagnostic('WebKit refuses the page its own files in an opaque origin');
          return;
        }
        for (const frame of framesOf) await until(() => shows(frame), order, 'each frame opening');
        // In a phone's frame the first prompt shows in the frame's first
        // screen, before anyone scrolls.
        if (shape.width)
          assert.equal(await framesOf[0].evaluate(() => {
            const range = document.createRange();
            range.selectNodeContents(document.getElementById('transcript'));
            return range.getBoundingClientRect().bottom <= innerHeight;
          }), true, 'the first prompt below the frame\'s first screen');
        // A guest: nothing focused and nothing of the lesson scrolled, by the
        // time the lesson has drawn twice more after the page's first prompt
        // (a frame out of view may be drawn no sooner).
        await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        assert.equal(await lessonScroll(), 0, 'the lesson scrolled as the page loaded');
        assert.equal(await tab.evaluate(() => document.activeElement === document.body), true, 'the focus taken');
        for (const frame of framesOf) {
          assert.equal(await frame.evaluate(() => document.querySelector('link[rel=manifest]') === null), true,
                       'a manifest in another site\'s frame');
          assert.equal(await frame.evaluate(() => {
            const apart = document.getElementById('open-apart');
            return !apart.hidden && apart.target === '_blank' && apart.rel === 'noopener';
          }), true, '"Deschide separat" at hand');
          assert.equal(await frame.evaluate(() => getComputedStyle(document.getElementById('embed')).display), 'none',
                       '"Încorporează", a teacher\'s, in a student\'s lesson');
        }

        // The person scrolls to the frame and clicks on its terminal: the
        // input is theirs, and typing a run moves nothing of the lesson.
        await tab.evaluate((top) => window.scrollTo(0, top), shape.above ?? 0);
        const [first] = framesOf;
        await first.click('#terminal');
        await until(() => first.evaluate(() => document.activeElement?.id), 'line', 'the input after a click');
        const still = await lessonScroll();
        const inView = () => first.evaluate(() => {
          const line = document.getElementById('line').getBoundingClientRect();
          return line.top >= 0 && line.bottom <= window.innerHeight;
        });
        const steps = [['3\n', 'a[1][1]='], ['1 0 0\n', 'a[2][1]='], ['0 1 0\n', 'a[3][1]='],
                       ['0 0 0\n', someOne + someZero]];
        let expected = order;
        for (const [typed, next] of steps) {
          await take(first, { type: typed });
          expected += typed + next;
          await until(() => shows(first), expected, `after ${JSON.stringify(typed)}`);
          assert.equal(await lessonScroll(), still, 'the lesson moved while typing');
          if (next !== someOne + someZero) assert.equal(await inView(), true, 'the input out of the frame\'s view');
        }

        if (shape.frames === 2) {
          // Each frame keeps its own run through a reload.
          await tab.evaluate(() => document.querySelectorAll('iframe')[1].scrollIntoView());
          await framesOf[1].click('#terminal');
          await until(() => framesOf[1].evaluate(() => document.activeElement?.id), 'line', 'the second input');
          await take(framesOf[1], { type: '1\n' });
          await until(() => shows(framesOf[1]), order + '1\na[1][1]=', 'the second exercise');
          await tab.reload();
          await until(() => shows(first), expected, 'the first exercise after a reload');
          await until(() => shows(framesOf[1]), order + '1\na[1][1]=', 'the second after a reload');
        }

        // Where the lesson lets no tab open, the page says so.
        if (shape.sandbox && !shape.sandbox.includes('allow-popups')) {
          await first.click('#open-apart');
          await until(() => first.evaluate(() => !document.getElementById('apart-refused').hidden), true,
                      'the lesson lets no tab open');
        }

        // The frame tells its height, to a lesson that sizes it by it.
        await until(() => tab.evaluate(() => window.said.some((said) => said?.type === 'diagonala:height' &&
                                                                         said.height > 100)), true, 'its height');
        // Framed by another site: no worker, no manifest, no icons asked for.
        const fetched = setup.server.asked().slice(asked);
        assert.deepEqual(fetched.filter((request) => /sw\.js|manifest|icon-/.test(request)), [], fetched.join(', '));
      } finally {
        await tab.close();
        await host.close();
      }
    });

  if (!setup.webAssembly) return;

  // The embed code, as the page gives it to a teacher who tried a run: the
  // empty exercise first, and apart, named, the run with its answers. Each
  // put into a lesson opens as it says, with its options and its theme.
  test('the embed code opens the exercise, or the run, in a lesson, in its theme', bounded, async () => {
    const tab = await setup.browser.open();
    let host = null;
    try {
      await tab.goto(setup.server.address + 'index.html?explain&theme=dark');
      await until(() => tab.evaluate(() => document.getElementById('transcript').textContent), order, 'opening');
      await take(tab, { type: '1\n' });
      await tab.evaluate(() => document.getElementById('embed').click());
      const [exercise, plain, withRun] = await tab.evaluate(() =>
        ['snippet', 'plain-address', 'snippet-run'].map((id) => document.getElementById(id).value));
      const lessonOf = (snippet) => `<!doctype html><meta charset="utf-8"><title>Lecția</title>\n${snippet}`;
      host = await serve(folder, { files: { 'exercise.html': lessonOf(exercise), 'run.html': lessonOf(withRun) } });
      const frame = tab.frame(0);
      const shows = () => frame.evaluate(() => document.getElementById('transcript')?.textContent).catch(() => null);
      const inItsTheme = async () => {
        assert.equal(await frame.evaluate(() => document.getElementById('explain').checked), true);
        assert.equal(await frame.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(13, 17, 23)');
      };
      await tab.goto(`http://localhost:${host.port}/exercise.html`);
      await until(shows, order, 'the exercise in the lesson, empty');
      assert.equal(await frame.evaluate(() => location.href), plain, 'the exercise at its plain address');
      await inItsTheme();
      await tab.goto(`http://localhost:${host.port}/run.html`);
      await until(shows, order + '1\na[1][1]=', 'the run in the lesson');
      await inItsTheme();
      await frame.click('#terminal');
      await take(frame, { type: '1\n' });
      await until(shows, order + '1\na[1][1]=1\n[1]\n' + allOne + noneZero, 'answered in the lesson');
    } finally {
      await tab.close();
      await host?.close();
    }
  });
});
