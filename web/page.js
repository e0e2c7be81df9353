// The page's main script: the program started, as WebAssembly or else as
// JavaScript; a run's start and end shown; starting again; sharing a run;
// the lesson's extras; installing it. A run is owned by run.js, which drives
// the transcript (transcript.js) and the input line (lines.js); the address
// is made by address.js. Every rule of the dialogue stays in the program.
'use strict';

(() => {
  const cannotRun = document.getElementById('cannot-run');
  const line = document.getElementById('line');
  const explain = document.getElementById('explain');
  const end = document.getElementById('end');
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  const restart = document.getElementById('restart');
  const share = document.getElementById('share');
  const shared = document.getElementById('shared');
  const linkField = document.getElementById('link');
  const printed = document.getElementById('printed');
  const terminal = document.getElementById('terminal');
  const served = /^https?:$/.test(location.protocol);
  const openApart = document.getElementById('open-apart');
  const apartRefused = document.getElementById('apart-refused');
  const embed = document.getElementById('embed');
  const embedding = document.getElementById('embedding');
  const snippet = document.getElementById('snippet');
  const snippetRun = document.getElementById('snippet-run');
  const withRun = document.getElementById('with-run');
  const plainAddress = document.getElementById('plain-address');

  // A theme the address asks for (a lesson's own colours); else the frame's
  // colour scheme and the computer's preference.
  if (address.theme) document.documentElement.dataset.theme = address.theme;

  // Where the browser enforces Trusted Types (the page's policy asks for
  // them), a script's address is handed over only through this, the page's
  // one policy, which knows two addresses: the service worker's and the
  // program's as JavaScript.
  const scripts = ['sw.js', 'diagonala-js.js'];
  const policy = window.trustedTypes?.createPolicy('diagonala', {
    createScriptURL: (file) => {
      if (!scripts.includes(file)) throw new TypeError(`not a script of this page: ${file}`);
      return file;
    },
  });
  const scriptAddress = (file) => (policy ? policy.createScriptURL(file) : file);

  // The page's options: each a control, the argument it hands the program
  // and its word in the page's address (a teacher links to ?explain). The
  // one place where controls become a run's arguments and address words.
  const options = [{ control: explain, argument: '--explain', word: 'explain' }];
  const ticked = () => options.filter((option) => option.control.checked);
  const programArguments = () => ticked().map((option) => option.argument);
  const addressWords = () => ticked().map((option) => option.word);

  // The program: the WebAssembly inside the page where the browser runs it;
  // else (WebAssembly missing or turned off, or refused by the browser when
  // the program is made) the same program as JavaScript, which stands beside
  // the page and is fetched only then. Each gives diagonala(), which makes a
  // fresh run of the program.
  function webAssemblyRuns() {
    try {
      // The smallest module there is, compiled as the program's would be.
      return new WebAssembly.Module(Uint8Array.of(0, 0x61, 0x73, 0x6d, 1, 0, 0, 0)) instanceof WebAssembly.Module;
    } catch {
      return false;
    }
  }

  // The script runs: the message for a page without JavaScript goes, and
  // until the program writes, the page says that it is coming (a slow link,
  // a slow phone), not that it did not start: it may yet.
  function coming() {
    cannotRun.textContent = 'Se încarcă programul…';
    cannotRun.className = 'coming';
    cannotRun.hidden = false;
  }
  coming();

  // The program as JavaScript, asked for once; again only after it was lost.
  let asJavaScript = null;
  function programAsJavaScript() {
    asJavaScript ??= new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = scriptAddress('diagonala-js.js');
      coming();
      const settled = new AbortController();
      const refuse = () => {
        settled.abort();
        reject(new Error('diagonala-js.js'));
      };
      script.addEventListener('load', () => {
        settled.abort();
        resolve(window.diagonalaAsJavaScript);
        keepJavaScript();
      });
      script.addEventListener('error', refuse);
      // Refused by a policy, some browsers (WebKit) tell only this.
      document.addEventListener('securitypolicyviolation', (event) => {
        if (event.blockedURI.endsWith('/diagonala-js.js')) refuse();
      }, { signal: settled.signal });
      document.head.appendChild(script);
    });
    return asJavaScript;
  }

  // Each way is given options of its own: the glue takes the object it is
  // given as its module and writes into it (the WebAssembly's way of starting
  // among them), which would lead the second way astray. Why the WebAssembly
  // could not be made, where the browser runs WebAssembly, is kept for the
  // message should the other way fail too.
  let notMade = null;
  function makeProgram(options) {
    const own = () => ({ ...options });
    if (!asJavaScript && webAssemblyRuns())
      return window.diagonala(own()).catch((error) => {
        notMade = error;
        return programAsJavaScript().then((make) => make(own()));
      });
    return programAsJavaScript().then((make) => make(own()));
  }

  // The program could not start: the message that the page holds until then
  // says why, and what to do; a file lost on the way may come at the next
  // try, which needs no reload. That the browser runs no WebAssembly is said
  // only where it is so.
  function cannotStart() {
    const why = webAssemblyRuns()
      ? `programul nu a putut fi făcut ca WebAssembly (${notMade?.message || notMade}), iar `
      : 'acest browser nu rulează WebAssembly, iar ';
    cannotRun.textContent = 'Programul nu a pornit: ' + why +
      'programul scris în JavaScript, fișierul diagonala-js.js, care stă lângă pagină, nu a putut fi ' +
      'încărcat (s-a pierdut pe drum, sau lipsește). Încercați din nou; dacă nu merge, deschideți ' +
      'pagina din dosarul ei, cu toate fișierele, sau într-un alt browser, ori folosiți programul ' +
      'pentru Windows sau Linux.';
    cannotRun.className = '';
    const retry = document.createElement('button');
    retry.type = 'button';
    retry.textContent = 'Încearcă din nou';
    retry.addEventListener('click', () => {
      asJavaScript = null;
      start();
    });
    cannotRun.appendChild(retry);
    cannotRun.hidden = false;
  }

  // The program has written: it runs, the message goes, and the input line
  // shows.
  function started(run) {
    cannotRun.hidden = true;
    if (run.state === 'running') {
      line.hidden = false;
      restart.hidden = false;
      guest.focus(line);
    }
  }

  // The run is over: the program exited, or stopped on its way, where
  // nothing would read the input any more.
  function ended(run) {
    line.hidden = true;
    restart.hidden = true;
    status.textContent = run.state === 'stopped' ? 'Programul s-a oprit pe neașteptate, înainte de sfârșitul rulării.'
      : `Programul s-a încheiat cu codul de ieșire ${run.exitStatus}.`;
    shared.textContent = '';
    linkField.hidden = true;
    showAddress();
    end.hidden = false;
    // The focus rests on the end itself, which a screen reader reads out: a
    // stray Enter or Space presses nothing there, and Tab reaches the buttons.
    guest.focus(end);
    guest.keepInView(end);
  }

  // A run at the page's address: a kept one replayed, a link's answers, or
  // an empty one (run.js decides), in a fresh program.
  function start() {
    const run = runs.start({ started, ended });
    end.hidden = true;
    line.hidden = true;
    restart.hidden = true;
    makeProgram({
      arguments: programArguments(),
      write: runs.writer(run),
      nextLine: (most) => runs.nextLine(run, most),
      dropTypedAhead: () => runs.dropTypedAhead(run),
      ended: (status) => runs.exited(run, status),
      onAbort: () => runs.stopped(run),
    }).catch(() => {
      if (run === runs.current()) cannotStart();
    });
  }

  const toOptionsAddress = () => address.keepOptionsOnly(addressWords());

  // An empty run: what was kept goes; the options stay.
  function startEmpty() {
    runs.forget();
    toOptionsAddress();
    start();
  }

  // An option changed mid-run: the run starts again with the lines given so
  // far, replayed as a link's are, and asks the next question. They are kept
  // in the tab's session, not put into the address, which a shared
  // computer's history would keep.
  function optionChanged() {
    toOptionsAddress();
    runs.carryOver(location.search);
    start();
  }

  // The address that replays a run: every line the program read, refused
  // ones too, in order, and the options ticked (ticking one starts a run).
  const linkTo = (run) => address.ofRun(addressWords(), run.read, run.inputClosed);

  // The page's own address for the options and the theme: an empty
  // exercise, for a lesson.
  const exerciseAddress = () => address.exercise(addressWords());

  // The run's address with its answers, or the exercise's before a run: what
  // opens apart.
  const runAddress = () => (runs.current()?.read.length ? linkTo(runs.current()) : exerciseAddress());

  // Served, the run's address stands below it on paper.
  function showAddress() {
    printed.textContent = served && runs.current() ? linkTo(runs.current()) : '';
    printed.className = printed.textContent ? 'served' : '';
  }

  // On a phone (Web Share), the share sheet: the run's text, and its link
  // when served. Elsewhere the clipboard: a served page's link, or from disk
  // the run's text, since a file's address means nothing to anyone else.
  // Whatever the sheet or the clipboard did, the link (or the text) is then
  // in hand, in a field of its own, selected, to copy by hand.
  async function shareRun() {
    const thisRun = runs.current();
    const log = transcript.text();
    const text = log + (log.endsWith('\n') ? '' : '\n') + status.textContent;
    const link = served ? linkTo(thisRun) : null;
    const what = served ? 'Linkul rulării' : 'Textul rulării';
    let said;
    if (navigator.share) {
      try {
        await navigator.share(served ? { title: document.title, text, url: link } : { title: document.title, text });
        said = `Rularea a fost distribuită. ${what} este și mai jos.`;
      } catch (error) {
        if (error.name === 'AbortError') said = `Nu s-a distribuit nimic. ${what} este mai jos, de copiat.`;
      }
    }
    if (!said) {
      try {
        await navigator.clipboard.writeText(served ? link : text);
        said = `${what} a fost copiat.`;
      } catch (error) {
        said = `Nu s-a putut copia. ${what} este mai jos, selectat, de copiat de mână.`;
      }
    }
    if (thisRun !== runs.current()) return;
    shared.textContent = said;
    linkField.value = served ? link : text;
    linkField.hidden = false;
    linkField.focus({ preventScroll: true });
    linkField.select();
  }

  // The options as the address gives them; changing one starts a run.
  for (const option of options) {
    option.control.checked = address.asks(option.word);
    option.control.addEventListener('change', optionChanged);
  }
  // A phone opens its keyboard only for a focus given within the tap itself:
  // the input takes it at once, before the program has started. A run under
  // way may be left too (a phone's keyboard has no Ctrl-D), and what was
  // kept of it goes.
  for (const button of [again, restart])
    button.addEventListener('click', () => {
      startEmpty();
      line.hidden = false;
      line.focus();
    });
  share.addEventListener('click', shareRun);
  // A tap or click anywhere on the terminal gives the input, unless it
  // selected text there to copy.
  terminal.addEventListener('click', (event) => {
    if (line.hidden || event.target === line || event.target.closest('button')) return;
    if (!getSelection().isCollapsed) return;
    line.focus({ preventScroll: true });
    guest.keepInView(line);
  });

  // Framed, the same run opens in a tab of its own; a lesson whose frame
  // may open none (a sandbox without popups) is said to forbid it.
  if (guest.framed) {
    openApart.hidden = false;
    const point = () => { openApart.href = runAddress(); };
    openApart.addEventListener('pointerdown', point);
    openApart.addEventListener('focus', point);
    openApart.addEventListener('click', (event) => {
      event.preventDefault();
      point();
      let opened = null;
      try {
        opened = window.open(openApart.href, '_blank');
      } catch {
        // refused as a popup is
      }
      if (opened) opened.opener = null; // as rel="noopener" would
      apartRefused.hidden = Boolean(opened);
    });
  }

  // The code that puts this page into a lesson, a teacher's: a frame whose
  // address carries the options and the theme, an empty exercise, and the
  // plain address, for a lesson that takes only that; once a run has
  // answers, apart and named as such, a frame that carries them too, so
  // that answers are never handed out by accident. As text, never as
  // markup. Inside another site's lesson, students do not see it.
  embed.hidden = guest.elsewhere;
  embed.addEventListener('click', () => {
    const height = Math.min(1200, Math.max(480, Math.ceil(document.querySelector('main').scrollHeight) + 16));
    const quoted = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;');
    const frame = (address) => `<iframe src="${quoted(address)}" title="${quoted(document.title)}" width="100%" ` +
      `height="${height}" loading="lazy" allow="clipboard-write; web-share" style="border: 0"></iframe>`;
    snippet.value = frame(exerciseAddress());
    plainAddress.value = exerciseAddress();
    withRun.hidden = !runs.current()?.read.length;
    snippetRun.value = withRun.hidden ? '' : frame(linkTo(runs.current()));
    embedding.hidden = false;
    snippet.focus({ preventScroll: guest.framed });
    snippet.select();
  });

  // Framed, the page tells its host its height whenever it changes, in a
  // message of its own ({ type: 'diagonala:height', height }).
  if (guest.framed && window.ResizeObserver) {
    let told = 0;
    new ResizeObserver(() => {
      const height = Math.ceil(document.querySelector('main').getBoundingClientRect().height);
      if (height === told) return;
      told = height;
      try {
        window.parent.postMessage({ type: 'diagonala:height', height }, '*');
      } catch {
        // a host that takes no messages
      }
    }).observe(document.querySelector('main'));
  }
  // A program that stops inside a run (a trap: WebAssembly's RuntimeError,
  // thrown as a read of the run resumes it) ends that run.
  const trapped = (error) => {
    if (runs.current() && window.WebAssembly && error instanceof WebAssembly.RuntimeError) runs.stopped(runs.current());
  };
  window.addEventListener('unhandledrejection', (event) => trapped(event.reason));
  window.addEventListener('error', (event) => trapped(event.error));
  window.addEventListener('beforeprint', showAddress);
  // A phone's keyboard opening, or the phone turned, changes the space left.
  for (const viewport of [window, window.visualViewport].filter(Boolean))
    viewport.addEventListener('resize', () => {
      if (runs.current()?.waiting) transcript.fitLine();
    });

  // The service worker keeps the program as JavaScript only where the page
  // runs it, which the page tells it once it is there.
  function keepJavaScript() {
    try {
      navigator.serviceWorker?.ready.then((registration) => registration.active?.postMessage('keep diagonala-js.js'));
    } catch {
      // no service workers here
    }
  }

  // Served from a host, the page can be installed and works offline after
  // one visit (sw.js keeps its files). From disk there is nothing to
  // install, and a failed registration leaves the page as it is there.
  // Framed by another site, whose storage is the page's only there (it is
  // partitioned by the top site), a worker and icons would only fill every
  // lesson's own: there is neither.
  if (served && !guest.elsewhere) {
    for (const [rel, href] of [['manifest', 'manifest.webmanifest'], ['apple-touch-icon', 'icon-180.png']]) {
      const link = document.createElement('link');
      link.rel = rel;
      link.href = href;
      document.head.appendChild(link);
    }
    // Once the page has loaded, so that keeping its files takes nothing
    // from its first prompt.
    window.addEventListener('load', () => {
      try {
        navigator.serviceWorker?.register(scriptAddress('sw.js')).catch(() => {});
      } catch (e) {
        // no service workers here
      }
    });
  }

  start();
})();
