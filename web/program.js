// The program, made afresh for each run: the WebAssembly inside the page
// where the browser runs it; else the same program as JavaScript, which
// stands beside the page and is fetched only then. This part owns the
// message in the terminal's place (#cannot-run): the program coming, or
// why it could not start.
'use strict';

const program = (() => {
  const cannotRun = document.getElementById('cannot-run');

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
  let ranAsJavaScript = false;
  function programAsJavaScript() {
    asJavaScript ??= new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = address.script('diagonala-js.js');
      script.integrity = address.integrity('diagonala-js.js');
      coming();
      const settled = new AbortController();
      const refuse = () => {
        settled.abort();
        reject(new Error('diagonala-js.js'));
      };
      script.addEventListener('load', () => {
        settled.abort();
        resolve(window.diagonalaAsJavaScript);
        ranAsJavaScript = true;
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
  function make(options) {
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
  function cannotStart(retryWith) {
    const why = webAssemblyRuns()
      ? `programul nu a putut fi făcut ca WebAssembly (${notMade?.message || notMade}), iar `
      : 'acest browser nu rulează WebAssembly, iar ';
    cannotRun.textContent = 'Programul nu a pornit: ' + why +
      'programul scris în JavaScript, fișierul diagonala-js.js, care stă lângă pagină, nu a putut fi ' +
      'încărcat (s-a pierdut pe drum, sau lipsește). Încearcă din nou; dacă nu merge, deschide ' +
      'pagina din dosarul ei, cu toate fișierele, sau într-un alt browser, ori folosește programul ' +
      'pentru Windows sau Linux.';
    cannotRun.className = '';
    const retry = document.createElement('button');
    retry.type = 'button';
    retry.textContent = 'Încearcă din nou';
    retry.addEventListener('click', () => {
      asJavaScript = null;
      retryWith();
    });
    cannotRun.appendChild(retry);
    cannotRun.hidden = false;
  }

  // The program has written: the message goes.
  const started = () => { cannotRun.hidden = true; };

  return { make, cannotStart, started, runsAsJavaScript: () => ranAsJavaScript };
})();
