// The browser engines that the page's tests drive, each behind the same few
// verbs (see Tab below): Blink (Debian's chromium) and Gecko (Debian's
// firefox-esr) through puppeteer-core, over CDP and WebDriver BiDi; WebKit
// (Debian's webkit2gtk-driver: WebKitWebDriver and its MiniBrowser, under an
// X server of its own when there is no display) over classic WebDriver, with
// plain requests.
//
// What an engine cannot do here, and what stands in for it:
//  - a paste through the system clipboard: WebKit's is not driven; there the
//    paste event is dispatched with the text, as the clipboard hands it over;
//  - a window narrower than MiniBrowser's toolbar: none for WebKit (a frame
//    of that size would make the page a lesson's guest, not a phone's top
//    document), and the phone's widths are tested in the other two;
//  - a touch screen and a page laid out for print: only chromium's;
//  - a colour scheme other than the browser's own asked for: only chromium's;
//  - JavaScript turned off: chromium's through puppeteer, WebKit's as
//    MiniBrowser's setting in a session of its own; Firefox's cannot be
//    turned off for one page (a page's policy that lets no script run stands
//    in);
//  - WebKit here compiles WebAssembly under a host's policy that does not
//    allow it, where the page's own policy does: such a page runs its
//    WebAssembly there, not the program as JavaScript;
//  - the requests and uncaught errors of a page: WebKit's classic WebDriver
//    tells neither, so its requests are the page's own resource timing, and
//    its errors go unseen;
//  - a script of the test's own in a page from its start: WebKit's classic
//    WebDriver has none, so there the refusals of the page's policy are
//    watched from the moment the page has loaded (one at its start shows
//    as a page that does not run).
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import puppeteer from 'puppeteer-core';

export const engines = (process.env.DIAGONALA_ENGINES || 'chromium firefox webkit')
  .split(/[\s,]+/).filter(Boolean);

const chromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                       '--disable-background-networking', '--disable-component-update',
                       '--disable-sync'];

// An engine's browser; with `webAssembly` false, one that runs no
// WebAssembly, as where a policy turns the JavaScript JIT off: chromium
// without its JIT (as an office's or a school's policy, or Lockdown Mode,
// leaves a browser), Firefox with WebAssembly turned off, WebKit with
// JavaScriptCore's WebAssembly turned off (useWasm).
export async function launch(name, { webAssembly = true } = {}) {
  if (name === 'chromium')
    return new Puppeteer(name, await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
      // No sandbox as root; nothing reaches out: the tests need no network, and a closed one slows a browser that tries.
      args: [...chromiumFlags, ...(webAssembly ? [] : ['--js-flags=--jitless'])],
    }));
  if (name === 'firefox')
    return new Puppeteer(name, await puppeteer.launch({
      browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: true, extraPrefsFirefox: webAssembly ? {} : { 'javascript.options.wasm': false },
    }));
  if (name === 'webkit') return WebKit.start(webAssembly ? {} : { JSC_useWasm: 'false' });
  throw new Error(`no such engine: ${name}`);
}

// The text handed to the focused element as a paste from the clipboard.
function dispatchPaste(text) {
  const data = new DataTransfer();
  data.setData('text/plain', text);
  document.activeElement.dispatchEvent(
    new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
}

// Records what the page's Content-Security-Policy refuses, as it refuses it.
function watchRefusals() {
  window.refusals = [];
  document.addEventListener('securitypolicyviolation',
                            (event) => window.refusals.push(`${event.violatedDirective} ${event.blockedURI}`));
}

// A page in a browsing context of its own: nothing kept from another test.
//   goto(url)                 opens url and waits for it to load
//   reload()                  loads the page again, as its reload button does
//   evaluate(fn, ...args)     runs fn in the page, gives its result
//   inject(source)            runs a script's text in the page, as the test's
//                             own, which the page's policy does not stop
//   refusals()                what the page's policy refused, as
//                             'DIRECTIVE BLOCKED-URI'
//   refusalsFromTheStart      whether refusals() holds those made as the
//                             page loaded, or only those made after
//   type(text)                types the characters of text
//   press(key)                a key by name, with modifiers: 'Enter', 'Control+KeyD'
//   paste(text)               pastes text into the focused element
//   click(selector)           a click (or tap) in the middle of the element
//   frame(index)              the page's frame `index` (in document order):
//                             its own evaluate(fn, ...args), click(selector),
//                             type(text) and press(key)
//   pdf()                     the page printed on A4, as a PDF's bytes, where
//                             the engine prints (else Unsupported)
//   printed()                 the page laid out as for print (its print
//                             style), where the engine can (else Unsupported)
//   viewport(width, height)   the size of the page's viewport, in CSS pixels
//   touchScreen(width, height) a phone's: that viewport, with a touch screen
//                             for its pointer (pointer: coarse), where the
//                             engine can make one (else Unsupported)
//   scheme(name)              the colour scheme the page is asked for: light, dark
//   requests()                the URLs the page asked for
//   errors                    its uncaught errors
//   newTab()                  drives a new tab of the same browsing context
//                             from then on (its session storage empty)
//   javaScript(on)            JavaScript on or off for the pages opened next
class Puppeteer {
  constructor(name, browser) {
    this.name = name;
    this.browser = browser;
  }

  async open() {
    const context = await this.browser.createBrowserContext();
    let page;
    const tab = {
      errors: [],
      seen: [],
      goto: (url) => page.goto(url),
      reload: () => page.reload(),
      evaluate: (fn, ...args) => page.evaluate(fn, ...args),
      inject: (source) => page.evaluate(source),
      refusals: () => page.evaluate(() => window.refusals),
      refusalsFromTheStart: true,
      type: (text) => page.keyboard.type(text),
      press: async (key) => {
        const [pressed, ...modifiers] = key.split('+').reverse();
        for (const modifier of modifiers) await page.keyboard.down(modifier);
        await page.keyboard.press(pressed);
        for (const modifier of modifiers) await page.keyboard.up(modifier);
      },
      paste: async (text) => {
        await page.evaluate((text) => navigator.clipboard.writeText(text), text);
        if (this.name === 'chromium') await page.keyboard.press('KeyV', { commands: ['Paste'] });
        else await tab.press('Control+KeyV');
      },
      click: (selector) => page.click(selector),
      frame: (index) => {
        const frame = () => {
          const found = page.mainFrame().childFrames()[index];
          if (!found) throw new Error(`no frame ${index}`);
          return found;
        };
        return {
          evaluate: (fn, ...args) => frame().evaluate(fn, ...args),
          click: (selector) => frame().click(selector),
          // Keys go where the focus is, into the frame too.
          type: (text) => tab.type(text),
          press: (key) => tab.press(key),
        };
      },
      pdf: async () => {
        if (this.name !== 'chromium') throw new Unsupported(`${this.name} here prints no PDF for the tests`);
        return page.pdf({ format: 'A4', preferCSSPageSize: true });
      },
      printed: async () => {
        try {
          await page.emulateMediaType('print');
        } catch (error) {
          throw new Unsupported(`${this.name} here cannot lay a page out for print: ${error.message}`);
        }
      },
      viewport: (width, height) => page.setViewport({ width, height }),
      touchScreen: async (width, height) => {
        await page.setViewport({ width, height, hasTouch: true, isMobile: true }).catch(() => {});
        if (!await page.evaluate(() => matchMedia('(pointer: coarse)').matches))
          throw new Unsupported(`${this.name} here makes no touch screen`);
      },
      scheme: async (name) => {
        if (await page.evaluate((name) => matchMedia(`(prefers-color-scheme: ${name})`).matches, name)) return;
        try {
          await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: name }]);
        } catch (error) {
          throw new Unsupported(`${this.name} here cannot ask for a colour scheme: ${error.message}`);
        }
      },
      requests: () => tab.seen,
      newTab: async () => {
        page = await context.newPage();
        await page.evaluateOnNewDocument(watchRefusals);
        page.on('request', (request) => tab.seen.push(request.url()));
        page.on('pageerror', (error) => tab.errors.push(error.message));
      },
      javaScript: async (on) => {
        try {
          await page.setJavaScriptEnabled(on);
        } catch (error) {
          throw new Unsupported(`${this.name} here cannot turn JavaScript off: ${error.message.split(/\\n|\n/)[0]}`);
        }
      },
      close: () => context.close(),
    };
    await tab.newTab();
    return tab;
  }

  close() {
    return this.browser.close();
  }
}

const keys = { Enter: '\uE007', ArrowUp: '\uE013', ArrowDown: '\uE015', ArrowLeft: '\uE012', ArrowRight: '\uE014',
               Home: '\uE011', End: '\uE010', Backspace: '\uE003', Tab: '\uE004', Control: '\uE009', Shift: '\uE008' };

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    }).on('error', reject);
  });
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class WebKit {
  static async start(options = {}) {
    const webkit = new WebKit();
    const environment = { ...process.env, ...options };
    if (!environment.DISPLAY) {
      // An X server of its own, which says its display's number once ready.
      const display = spawn('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'],
                            { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
      webkit.display = display;
      const number = await new Promise((resolve, reject) => {
        let said = '';
        display.stdio[3].on('data', (data) => {
          said += data;
          if (said.includes('\n')) resolve(said.trim());
        });
        display.on('exit', () => reject(new Error('Xvfb did not start')));
      });
      environment.DISPLAY = `:${number}`;
    }
    webkit.environment = environment;
    await webkit.startDriver();
    return webkit;
  }

  constructor() {
    this.name = 'webkit';
  }

  // The driver in a process group of its own, with the browsers it starts.
  async startDriver() {
    const port = await freePort();
    this.driver = spawn('WebKitWebDriver', [`--port=${port}`],
                        { env: this.environment, stdio: 'ignore', detached: true });
    this.address = `http://127.0.0.1:${port}`;
    for (let tries = 0; ; tries++) {
      try {
        if ((await this.call('GET', '/status')).ready !== undefined) return;
      } catch (error) {
        if (tries > 100) throw error;
        await pause(50);
      }
    }
  }

  stopDriver() {
    try {
      process.kill(-this.driver.pid, 'SIGKILL');
    } catch {
      // gone already
    }
  }

  // A browser that stops answering fails the test rather than hangs it.
  async call(method, path, body, patience = 60000) {
    let response;
    try {
      response = await fetch(this.address + path, {
        method, headers: { 'Content-Type': 'application/json' }, signal: AbortSignal.timeout(patience),
        body: body === undefined ? undefined : JSON.stringify(body),
      });
    } catch (error) {
      throw new Error(`WebDriver ${method} ${path} ${JSON.stringify(body)?.slice(0, 80)}: ${error.message}`);
    }
    const { value } = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
    return value;
  }

  // Now and then MiniBrowser starts but never takes up its session, and the
  // driver waits for it for good: the driver is then started afresh.
  async newSession(capabilities) {
    for (let tries = 1; ; tries++) {
      try {
        return await this.call('POST', '/session', capabilities, 20000);
      } catch (error) {
        if (tries === 3) throw error;
        this.stopDriver();
        await this.startDriver();
      }
    }
  }

  async open() {
    const binary = ['webkit2gtk-4.1', 'webkit2gtk-4.0'].map(
      (dir) => `/usr/lib/x86_64-linux-gnu/${dir}/MiniBrowser`).find(existsSync);
    const startSession = async (args = []) => (await this.newSession({
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {
        binary: process.env.MINIBROWSER || binary, args: ['--automation', ...args] } } },
    })).sessionId;
    let sessionId = await startSession();
    const session = (path) => `/session/${sessionId}${path}`;
    const call = (method, path, body) => this.call(method, session(path), body);
    const evaluate = (fn, ...args) =>
      call('POST', '/execute/sync', { script: `return (${fn}).apply(null, arguments)`, args });
    const keyActions = (actions) =>
      call('POST', '/actions', { actions: [{ type: 'key', id: 'keys', actions }] });
    const click = async (selector) => {
      const found = await call('POST', '/element', { using: 'css selector', value: selector });
      await call('POST', `/element/${Object.values(found)[0]}/click`, {});
    };
    const tab = {
      errors: [],
      goto: async (url) => {
        await call('POST', '/url', { url });
        await evaluate(watchRefusals);
      },
      reload: async () => {
        await call('POST', '/refresh', {});
        await evaluate(watchRefusals);
      },
      evaluate,
      inject: (source) => call('POST', '/execute/sync', { script: `${source}\n;return null`, args: [] }),
      refusals: () => evaluate(() => window.refusals),
      refusalsFromTheStart: false,
      type: (text) => keyActions([...text].flatMap((c) => [{ type: 'keyDown', value: c },
                                                            { type: 'keyUp', value: c }])),
      press: (key) => {
        const names = key.split('+').map((name) => keys[name] ?? name.replace(/^Key/, '').toLowerCase());
        return keyActions([...names.map((value) => ({ type: 'keyDown', value })),
                           ...names.reverse().map((value) => ({ type: 'keyUp', value }))]);
      },
      paste: (text) => evaluate(dispatchPaste, text),
      click: (selector) => click(selector),
      frame: (index) => {
        const within = async (action) => {
          await call('POST', '/frame', { id: index });
          try {
            return await action();
          } finally {
            await call('POST', '/frame/parent', {});
          }
        };
        return {
          evaluate: (fn, ...args) => within(() => evaluate(fn, ...args)),
          click: (selector) => within(() => click(selector)),
          type: (text) => within(() => tab.type(text)),
          press: (key) => within(() => tab.press(key)),
        };
      },
      pdf: () => { throw new Unsupported('WebKit here prints no PDF for the tests'); },
      printed: () => { throw new Unsupported('WebKit here cannot lay a page out for print'); },
      touchScreen: () => { throw new Unsupported('WebKit here makes no touch screen'); },
      viewport: async (width, height) => {
        // The window's size less what stands around the page.
        await call('POST', '/window/rect', { width, height });
        const [inner, innerHeight] = await evaluate(() => [innerWidth, innerHeight]);
        await call('POST', '/window/rect', { width: 2 * width - inner, height: 2 * height - innerHeight });
        const got = await evaluate(() => [innerWidth, innerHeight]);
        if (got[0] === width && got[1] === height) return;
        // Narrower than the window can be: in a frame of that size the page
        // would be a lesson's guest, not a phone's page.
        throw new Unsupported(`WebKit's window here is ${got[0]} by ${got[1]} pixels at the least`);
      },
      scheme: async (name) => {
        if (!await evaluate((name) => matchMedia(`(prefers-color-scheme: ${name})`).matches, name))
          throw new Unsupported('WebDriver cannot ask WebKit for a colour scheme');
      },
      requests: () => evaluate(() => [location.href,
        ...performance.getEntriesByType('resource').map((entry) => entry.name)]),
      newTab: async () => {
        const { handle } = await call('POST', '/window/new', { type: 'tab' });
        await call('POST', '/window', { handle });
      },
      // MiniBrowser takes its settings as it starts: a session of its own.
      javaScript: async (on) => {
        await this.call('DELETE', session(''));
        sessionId = await startSession([`--enable-javascript=${on}`]);
      },
      close: () => this.call('DELETE', session('')),
    };
    return tab;
  }

  async close() {
    this.stopDriver();
    this.display?.kill();
  }
}

export class Unsupported extends Error {}
