// The program's terminal in a web page. The program (diagonala.js: the same
// C++ as at a console, compiled to WebAssembly) writes its prompts, messages
// and verdicts, and this script shows them; it hands the program each line a
// person sends, when the program reads it. Every rule of the dialogue stays
// in the program. What it writes, and what a person types, goes into the
// page as text, never as markup.
'use strict';

(() => {
  const terminal = document.getElementById('terminal');
  const transcript = document.getElementById('transcript');
  const line = document.getElementById('line');
  const explain = document.getElementById('explain');
  const end = document.getElementById('end');
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  const share = document.getElementById('share');
  const shared = document.getElementById('shared');

  let run = null; // the run under way; each run is a fresh program

  // Appends text in a style ('' for none) to the transcript. A line that
  // holds colour is a row of the drawing: rows that follow one another go
  // whole into one box, which never wraps and scrolls sideways by itself
  // when wider than the terminal, while every other line wraps at the
  // terminal's width. The text stays the program's, byte for byte: nothing
  // is added.
  let row = null; // the box of the drawing's row being shown, if any

  function piece(parent, text, style) {
    const last = parent.lastChild;
    if (last && last.className === style) {
      last.firstChild.appendData(text);
      return;
    }
    const span = document.createElement('span');
    span.className = style;
    span.textContent = text;
    parent.appendChild(span);
  }

  // The box for the current line's row, which takes along the line's plain
  // text shown so far (the blanks in front of the first number). A row
  // right under the drawing's last row joins its box, the line break between
  // them too.
  function rowBox() {
    if (row) return row;
    row = document.createElement('span');
    row.className = 'row';
    let last = transcript.lastChild;
    if (last && last.className === '') {
      const text = last.textContent;
      const start = text.lastIndexOf('\n') + 1;
      if (start < text.length) {
        piece(row, text.slice(start), '');
        if (start > 0) last.firstChild.deleteData(start, text.length - start);
        else last.remove();
      }
    }
    last = transcript.lastChild;
    let drawing = last?.textContent === '\n' ? last.previousSibling : null;
    if (drawing?.className === 'drawing') {
      last.remove();
      piece(drawing, '\n', '');
    } else {
      drawing = document.createElement('span');
      drawing.className = 'drawing';
      transcript.appendChild(drawing);
    }
    drawing.appendChild(row);
    return row;
  }

  function show(text, style) {
    const coloured = /\b(green|red)\b/.test(style);
    for (const part of text.split(/(\n)/)) {
      if (!part) continue;
      if (part === '\n') row = null;
      piece(part !== '\n' && (row || coloured) ? rowBox() : transcript, part, style);
    }
  }

  // The colour codes that --explain writes (ESC [ ... m) as styles.
  function styleOf(codes, style) {
    for (const code of codes.split(';').map(Number)) {
      if (code === 0) style = { bold: false, colour: '' };
      else if (code === 1) style = { ...style, bold: true };
      else if (code === 22) style = { ...style, bold: false };
      else if (code === 31) style = { ...style, colour: 'red' };
      else if (code === 32) style = { ...style, colour: 'green' };
      else if (code === 39 || (code >= 30 && code <= 37)) style = { ...style, colour: '' };
    }
    return style;
  }

  // What the program writes to one stream, a byte at a time: decoded as UTF-8,
  // its escape sequences read, and shown once the program waits or ends.
  function stream(thisRun, error) {
    const decoder = new TextDecoder();
    let style = { bold: false, colour: '' };
    let escape = null; // a sequence being read, from ESC on
    return (byte) => {
      if (thisRun !== run) return;
      if (escape !== null) {
        escape += String.fromCharCode(byte);
        if (escape.length > 1 && escape[1] !== '[') escape = null; // no sequence we know
        else if (byte >= 0x40 && byte <= 0x7e && escape.length > 2) {
          if (byte === 0x6d) style = styleOf(escape.slice(2, -1), style); // m
          escape = null;
        }
        return;
      }
      if (byte === 0x1b) {
        escape = '\x1b';
        return;
      }
      const classes = error ? ['error'] : [style.bold ? 'bold' : '', style.colour];
      thisRun.output.push([decoder.decode(new Uint8Array([byte]), { stream: true }),
                           classes.filter(Boolean).join(' ')]);
      if (thisRun.output.length === 1) queueMicrotask(() => showOutput(thisRun));
    };
  }

  // What the program writes, a stretch of bytes at a time, to standard
  // output (1) or standard error (2).
  function written(thisRun) {
    const streams = { 1: stream(thisRun, false), 2: stream(thisRun, true) };
    return (fd, bytes) => {
      for (const byte of bytes) streams[fd](byte);
    };
  }

  function showOutput(thisRun) {
    if (thisRun !== run) return;
    for (const [text, style] of thisRun.output) show(text, style);
    thisRun.output = [];
  }

  // The input line takes the rest of the prompt's line, or the whole next
  // line when too little is left, and is kept in view with the newest output
  // above it, also over a phone's keyboard.
  function fitLine() {
    line.style.width = '';
    const text = transcript.lastChild?.lastChild;
    if (text && text.nodeType === Node.TEXT_NODE && text.length > 0) {
      const end = document.createRange();
      end.setStart(text, text.length - 1);
      end.setEnd(text, text.length);
      const box = terminal.getBoundingClientRect();
      const right = box.left + terminal.clientLeft + terminal.clientWidth -
        parseFloat(getComputedStyle(terminal).paddingRight);
      const room = Math.floor(right - end.getBoundingClientRect().right) - 2;
      const least = parseFloat(getComputedStyle(line).fontSize) * 6;
      line.style.width = room >= least ? `${room}px` : '100%';
    }
    line.scrollIntoView({ block: 'nearest' });
  }

  // The prompt in front of the input line: the transcript's last line.
  function currentPrompt() {
    const text = transcript.textContent;
    return text.slice(text.lastIndexOf('\n') + 1).trim();
  }

  // A line a person sent (null: the end of input), in the order sent.
  function send(text) {
    run.sent.push(text);
    if (run.waiting) {
      const { resolve, most } = run.waiting;
      run.waiting = null;
      resolve(nextLine(run, most));
    }
  }

  // What the program reads next, at most `most` bytes: the rest of a long
  // line, or the next of the link's answers, or else the oldest line sent,
  // shown after its prompt as the program takes it; null at the end of
  // input. Waits for the person if need be.
  function nextLine(thisRun, most) {
    if (thisRun !== run) return new Promise(() => {}); // a run given up
    showOutput(thisRun);
    if (!thisRun.rest) {
      if (thisRun.linked.length === 0 && thisRun.sent.length === 0) {
        line.setAttribute('aria-label', currentPrompt() || 'răspuns');
        fitLine();
        return new Promise((resolve) => { thisRun.waiting = { resolve, most }; });
      }
      const text = thisRun.linked.length > 0 ? thisRun.linked.shift() : thisRun.sent.shift();
      if (text === null) return Promise.resolve(null);
      thisRun.read.push(text);
      show(text + '\n', 'typed');
      if (text.trim()) thisRun.answered.push(text);
      thisRun.at = thisRun.answered.length;
      thisRun.draft = '';
      thisRun.rest = new TextEncoder().encode(text + '\n');
    }
    const part = thisRun.rest.subarray(0, most);
    thisRun.rest = thisRun.rest.length > most ? thisRun.rest.subarray(most) : null;
    return Promise.resolve(part);
  }

  // After a refused answer: what was typed or pasted after it goes unseen.
  // A link's answers stay: each answers a question, the one asked again too.
  function dropTypedAhead(thisRun) {
    if (thisRun !== run) return;
    thisRun.sent = [];
    thisRun.rest = null;
    line.value = '';
  }

  function ended(thisRun, code) {
    if (thisRun !== run) return;
    showOutput(thisRun);
    thisRun.over = true;
    line.hidden = true;
    status.textContent = `Programul s-a încheiat cu codul de ieșire ${code}.`;
    shared.textContent = '';
    end.hidden = false;
    // The focus rests on the end itself, which a screen reader reads out: a
    // stray Enter or Space presses nothing there, and Tab reaches the buttons.
    end.focus({ preventScroll: true });
    end.scrollIntoView({ block: 'nearest' });
  }

  // `linked`: the answers that the page's address carries, given one at a
  // time as the program asks.
  function start(linked = []) {
    const thisRun = run = {
      sent: [], linked: [...linked], rest: null, waiting: null, output: [], over: false,
      read: [], // every line the program read, for a link
      answered: [], at: 0, draft: '', // lines answered, for Up and Down
    };
    transcript.textContent = '';
    row = null;
    end.hidden = true;
    line.hidden = false;
    line.value = '';
    line.focus();
    diagonala({
      arguments: explain.checked ? ['--explain'] : [],
      write: written(thisRun),
      nextLine: (most) => nextLine(thisRun, most),
      dropTypedAhead: () => dropTypedAhead(thisRun),
      ended: (code) => ended(thisRun, code),
    });
  }

  function recall(to) {
    if (to < 0 || to > run.answered.length || to === run.at) return;
    if (run.at === run.answered.length) run.draft = line.value;
    run.at = to;
    line.value = to === run.answered.length ? run.draft : run.answered[to];
    line.setSelectionRange(line.value.length, line.value.length);
  }

  line.addEventListener('keydown', (event) => {
    if (run.over || event.isComposing) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      const text = line.value;
      line.value = '';
      send(text);
    } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      event.preventDefault();
      recall(run.at + (event.key === 'ArrowUp' ? -1 : 1));
    } else if (event.ctrlKey && event.key === 'd' && line.value === '') {
      event.preventDefault(); // Ctrl-D on an empty line ends the input
      send(null);
    }
  });

  // A paste with line breaks sends its lines one after another; a last line
  // without a break stays in the input until Enter.
  line.addEventListener('paste', (event) => {
    const text = event.clipboardData.getData('text/plain');
    if (run.over || !/[\r\n]/.test(text)) return;
    event.preventDefault();
    const after = line.value.slice(line.selectionEnd);
    const lines = (line.value.slice(0, line.selectionStart) + text + after).split(/\r\n|\r|\n/);
    line.value = lines.pop();
    line.setSelectionRange(line.value.length - after.length, line.value.length - after.length);
    for (const complete of lines) send(complete);
  });

  // The address of a run that starts empty: ?explain stays, a link's
  // answers go, so that a reload does not replay them.
  function startEmpty() {
    try {
      history.replaceState(null, '', explain.checked ? '?explain' : location.pathname);
    } catch (e) {
      // some browsers keep a page opened from disk at its address
    }
    start();
  }

  // The address that replays a run: every line the program read, refused
  // ones too, in order, and --explain when ticked (ticking it starts a run).
  function linkTo(thisRun) {
    const url = new URL(location.href);
    url.hash = '';
    url.search = (explain.checked ? '?explain&' : '?') + 'in=' + encodeURIComponent(thisRun.read.join('\n'));
    return url.href;
  }

  // On a phone (Web Share), the share sheet: the run's text, and its link
  // when served. Elsewhere the clipboard: a served page's link, or from disk
  // the run's text, since a file's address means nothing to anyone else.
  async function shareRun() {
    const thisRun = run;
    const served = /^https?:$/.test(location.protocol);
    const log = transcript.textContent;
    const text = log + (log.endsWith('\n') ? '' : '\n') + status.textContent;
    const link = served ? linkTo(thisRun) : null;
    if (navigator.share) {
      try {
        await navigator.share(served ? { title: document.title, text, url: link } : { title: document.title, text });
        return;
      } catch (error) {
        if (error.name === 'AbortError') return; // the person changed their mind
      }
    }
    let said;
    try {
      await navigator.clipboard.writeText(served ? link : text);
      said = served ? 'Linkul rulării a fost copiat.' : 'Textul rulării a fost copiat.';
    } catch (error) {
      said = 'Nu s-a putut copia.';
    }
    if (thisRun === run) shared.textContent = said;
  }

  // --explain, also as the address ?explain, which a teacher can link to;
  // ?in= carries the answers of a run, one a line.
  // A plus sign in an answer is a sign, as typed, not a blank.
  const address = new URLSearchParams(location.search.replace(/\+/g, '%2B'));
  explain.checked = address.has('explain');
  const linked = (address.get('in') ?? '').split(/\r\n|\r|\n/);
  if (linked[linked.length - 1] === '') linked.pop(); // a last line break ends the last line
  explain.addEventListener('change', startEmpty);
  again.addEventListener('click', startEmpty);
  share.addEventListener('click', shareRun);
  // A phone's keyboard opening, or the phone turned, changes the room.
  for (const viewport of [window, window.visualViewport].filter(Boolean))
    viewport.addEventListener('resize', () => {
      if (run && run.waiting) fitLine();
    });

  // Where the browser enforces Trusted Types (the page's policy asks for
  // them), a script's address is handed over only through this, the page's
  // one policy, which knows one address: the service worker's.
  const policy = window.trustedTypes?.createPolicy('diagonala', {
    createScriptURL: (address) => {
      if (address !== 'sw.js') throw new TypeError(`not a script of this page: ${address}`);
      return address;
    },
  });
  const scriptAddress = (address) => (policy ? policy.createScriptURL(address) : address);

  // Served from a host, the page can be installed and works offline after
  // one visit (sw.js keeps its files). From disk there is nothing to
  // install, and a failed registration leaves the page as it is there.
  if (/^https?:$/.test(location.protocol)) {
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

  start(linked);
})();
