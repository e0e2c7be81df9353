// The page's story: the program started, as WebAssembly or else as
// JavaScript; a run's start and end; starting again; sharing a run; the
// page's address; installing it. What the program writes is drawn by
// transcript.js, and the lines it reads are handed to it by lines.js; every
// rule of the dialogue stays in the program.
'use strict';

(() => {
  const cannotRun = document.getElementById('cannot-run');
  const line = document.getElementById('line');
  const explain = document.getElementById('explain');
  const end = document.getElementById('end');
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  const share = document.getElementById('share');
  const shared = document.getElementById('shared');
  const linkField = document.getElementById('link');
  const printed = document.getElementById('printed');
  const terminal = document.getElementById('terminal');
  const served = /^https?:$/.test(location.protocol);

  // Where the browser enforces Trusted Types (the page's policy asks for
  // them), a script's address is handed over only through this, the page's
  // one policy, which knows two addresses: the service worker's and the
  // program's as JavaScript.
  const scripts = ['sw.js', 'diagonala-js.js'];
  const policy = window.trustedTypes?.createPolicy('diagonala', {
    createScriptURL: (address) => {
      if (!scripts.includes(address)) throw new TypeError(`not a script of this page: ${address}`);
      return address;
    },
  });
  const scriptAddress = (address) => (policy ? policy.createScriptURL(address) : address);

  // The page's options: each a control, the argument it hands the program
  // and its word in the page's address (a teacher links to ?explain). The
  // one place where controls become a run's arguments and an address.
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

  // While it comes (a slow link), the page says so in the message's place,
  // which no longer says that the program did not start: it may yet.
  let asJavaScript = null;
  function programAsJavaScript() {
    asJavaScript ??= new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = scriptAddress('diagonala-js.js');
      cannotRun.textContent = 'Se încarcă programul…';
      cannotRun.className = 'coming';
      cannotRun.hidden = false;
      script.addEventListener('load', () => {
        resolve(window.diagonala);
        keepJavaScript();
      });
      script.addEventListener('error', () => reject(new Error('diagonala-js.js')));
      // Refused by a policy, some browsers (WebKit) tell only this.
      document.addEventListener('securitypolicyviolation', (event) => {
        if (event.blockedURI.endsWith('/diagonala-js.js')) reject(new Error('diagonala-js.js'));
      });
      document.head.appendChild(script);
    });
    return asJavaScript;
  }

  // Each way is given options of its own: the glue takes the object it is
  // given as its module and writes into it (the WebAssembly's way of starting
  // among them), which would lead the second way astray.
  function makeProgram(options) {
    const own = () => ({ ...options });
    if (!asJavaScript && webAssemblyRuns())
      return window.diagonala(own()).catch(() => programAsJavaScript().then((make) => make(own())));
    return programAsJavaScript().then((make) => make(own()));
  }

  // The program could not start: the message that the page holds until then
  // says why, and what to do; a file lost on the way may come at the next
  // try, which needs no reload.
  function cannotStart() {
    cannotRun.textContent = 'Programul nu a pornit: acest browser nu rulează WebAssembly, iar ' +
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

  let run = null; // the run under way; each run is a fresh program

  // The program has written: it runs, the message goes, and the input line
  // shows.
  function started(thisRun) {
    if (thisRun.shown) return;
    thisRun.shown = true;
    cannotRun.hidden = true;
    if (!thisRun.over) {
      line.hidden = false;
      line.focus();
    }
  }

  function ended(thisRun, code) {
    if (!thisRun.live) return;
    transcript.showOutput(thisRun);
    thisRun.over = true;
    line.hidden = true;
    status.textContent = `Programul s-a încheiat cu codul de ieșire ${code}.`;
    shared.textContent = '';
    linkField.hidden = true;
    showAddress();
    end.hidden = false;
    // The focus rests on the end itself, which a screen reader reads out: a
    // stray Enter or Space presses nothing there, and Tab reaches the buttons.
    end.focus({ preventScroll: true });
    end.scrollIntoView({ block: 'nearest' });
  }

  // A run at the page's address: a kept one replayed, a link's answers, or
  // an empty one (lines.js decides).
  function start() {
    if (run) run.live = false;
    const thisRun = run = { live: true, over: false, output: [] };
    lines.begin(thisRun);
    transcript.clear();
    end.hidden = true;
    line.hidden = true;
    const write = transcript.written(thisRun);
    makeProgram({
      arguments: programArguments(),
      write: (fd, bytes) => {
        if (thisRun === run) started(thisRun);
        write(fd, bytes);
      },
      nextLine: (most) => lines.nextLine(thisRun, most),
      dropTypedAhead: () => lines.dropTypedAhead(thisRun),
      ended: (code) => ended(thisRun, code),
    }).catch(() => {
      if (thisRun === run) cannotStart();
    });
  }

  // The page's address for the options ticked, and nothing more: a link's
  // answers leave it, so that a reload does not replay them.
  function toOptionsAddress() {
    const words = addressWords();
    try {
      history.replaceState(null, '', words.length ? '?' + words.join('&') : location.pathname);
    } catch (e) {
      // some browsers keep a page opened from disk at its address
    }
  }

  // An empty run: what was kept goes; the options stay.
  function startEmpty() {
    lines.forget();
    toOptionsAddress();
    start();
  }

  // An option changed mid-run: the run starts again with the lines given so
  // far, replayed as a link's are, and asks the next question. They are kept
  // in the tab's session, not put into the address, which a shared
  // computer's history would keep.
  function optionChanged() {
    toOptionsAddress();
    if (run) lines.carryOver(run, location.search);
    start();
  }

  // The address that replays a run: every line the program read, refused
  // ones too, in order, and the options ticked (ticking one starts a run).
  function linkTo(thisRun) {
    const url = new URL(location.href);
    url.hash = '';
    url.search = '?' + [...addressWords(), 'in=' + encodeURIComponent(thisRun.read.join('\n'))].join('&');
    return url.href;
  }

  // Served, the run's address stands below it on paper.
  function showAddress() {
    printed.textContent = served && run?.read ? linkTo(run) : '';
    printed.className = printed.textContent ? 'served' : '';
  }

  // On a phone (Web Share), the share sheet: the run's text, and its link
  // when served. Elsewhere the clipboard: a served page's link, or from disk
  // the run's text, since a file's address means nothing to anyone else.
  // Whatever the sheet or the clipboard did, the link (or the text) is then
  // in hand, in a field of its own, selected, to copy by hand.
  async function shareRun() {
    const thisRun = run;
    const log = transcript.text();
    const text = log + (log.endsWith('\n') ? '' : '\n') + status.textContent;
    const link = served ? linkTo(thisRun) : null;
    const what = served ? 'Linkul rulării' : 'Textul rulării';
    let said;
    if (navigator.share) {
      try {
        await navigator.share(served ? { title: document.title, text, url: link } : { title: document.title, text });
        if (thisRun === run) shared.textContent = 'Rularea a fost distribuită.';
        return;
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
    if (thisRun !== run) return;
    shared.textContent = said;
    linkField.value = served ? link : text;
    linkField.hidden = false;
    linkField.focus({ preventScroll: true });
    linkField.select();
  }

  // The options as the address gives them; changing one starts a run.
  const given = new URLSearchParams(location.search);
  for (const option of options) {
    option.control.checked = given.has(option.word);
    option.control.addEventListener('change', optionChanged);
  }
  // A phone opens its keyboard only for a focus given within the tap itself:
  // the input takes it at once, before the program has started.
  again.addEventListener('click', () => {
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
  });
  window.addEventListener('beforeprint', showAddress);
  // A phone's keyboard opening, or the phone turned, changes the room.
  for (const viewport of [window, window.visualViewport].filter(Boolean))
    viewport.addEventListener('resize', () => {
      if (run && run.waiting) transcript.fitLine();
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
  if (served) {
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
