// The page's addresses, made in one place: the options ticked and the theme
// (a teacher links to ?explain, a lesson asks for ?theme=dark), and a run's
// answers (?in=LINES, and &eof where its input was closed, &step=N for the
// step shown). Read as the page loads; written for the page's own address,
// an exercise and a run's link. Also the addresses of the scripts the page
// loads beside itself.
'use strict';

const address = (() => {
  // A plus sign in an answer is a sign, as typed, not a blank.
  const read = (search) => new URLSearchParams(search.replace(/\+/g, '%2B'));
  const given = read(location.search);
  const theme = ['light', 'dark'].includes(given.get('theme')) ? given.get('theme') : null;
  const query = (words) => {
    const all = [...words, ...(theme ? [`theme=${theme}`] : [])];
    return all.length ? '?' + all.join('&') : '';
  };
  // The page at `search`, without a fragment.
  const page = (search) => {
    const url = new URL(location.href);
    url.hash = '';
    url.search = search;
    return url.href;
  };

  // Where the browser enforces Trusted Types (the page's policy asks for
  // them), a script's address is handed over only through this, the page's
  // one policy, which knows three addresses: the service worker's, the
  // program's as JavaScript and the step view's. Each of the last two is
  // this page's own build or none, served: another build's (a host half
  // updated, a kept copy) is refused by its integrity, which the build
  // fills in. From disk there is no other build, and neither in a frame
  // sandboxed without its site (an opaque origin keeps no copy), where the
  // host's files are another site's, whose integrity the browser checks only
  // where the host allows it (CORS), as static hosts do not.
  const scripts = { 'sw.js': '', 'diagonala-js.js': '@INTEGRITY:diagonala-js.js@', 'steps.js': '@INTEGRITY:steps.js@' };
  const served = /^https?:$/.test(location.protocol) && window.origin === location.origin;
  const policy = window.trustedTypes?.createPolicy('diagonala', {
    createScriptURL: (file) => {
      if (!(file in scripts)) throw new TypeError(`not a script of this page: ${file}`);
      return file;
    },
  });

  return {
    theme,
    // The address of the script `file`, beside the page.
    script: (file) => (policy ? policy.createScriptURL(file) : file),
    // The integrity that the script `file` must have, or '' for none.
    integrity: (file) => (served ? scripts[file] : ''),
    // Whether the address the page loaded at asks for the option `word`.
    asks: (word) => given.has(word),
    // The answers that `search` carries, one a line; null for the end of
    // input after them.
    answers(search) {
      const words = read(search);
      const lines = (words.get('in') ?? '').split(/\r\n|\r|\n/);
      if (lines[lines.length - 1] === '') lines.pop(); // a last line break ends the last line
      return words.has('eof') ? [...lines, null] : lines;
    },
    // The empty exercise with the options `words`.
    exercise: (words) => page(query(words)),
    // The step a link opens its run at (step=N, counted from 1), or null.
    step: () => (/^[1-9][0-9]*$/.test(given.get('step') ?? '') ? Number(given.get('step')) : null),
    // The link that replays a run: every line it read, its input's end, and
    // the step shown, where a step is.
    ofRun: (words, lines, inputClosed, step = null) =>
      page(query([...words, 'in=' + encodeURIComponent(lines.join('\n')), ...(inputClosed ? ['eof'] : []),
        ...(step ? [`step=${step}`] : [])])),
    // The page's own address becomes the options `words` alone: a link's
    // answers leave it, so that a reload does not replay them.
    keepOptionsOnly(words) {
      try {
        history.replaceState(null, '', query(words) || location.pathname);
      } catch {
        // some browsers keep a page opened from disk at its address
      }
    },
  };
})();
