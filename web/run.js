// A run of the program, and its one owner. A run holds its input queue (the
// answers that a link or a kept run gives, the lines a person sends, the rest
// of a long line), what the program wrote that the page has not shown yet,
// and its state: running, or over (the program exited with a status, or
// stopped on its way), and whether its input is closed (Ctrl-D, or a link's
// end). No other script writes a run's state: transcript.js draws what the
// program wrote and lines.js reads the input line, both driven from here,
// and page.js starts runs and shows their start and end.
//
// A run is kept for this tab alone (sessionStorage), as it changes: the lines
// the program read, whether its input was closed, the line being typed, and
// the address it started at. Loaded again at that address (a reload, a tab
// the browser dropped and restored), the page replays it; closing the tab
// forgets it, and so does a new run. Each frame of a tab (two exercises on
// one lesson) keeps its own.
'use strict';

const runs = (() => {
  const kept = 'diagonala-run' + (guest.place ? `:${guest.place}` : '');
  let current = null; // the run under way: one started after it replaces it

  function keep(run) {
    if (run !== current) return;
    try {
      sessionStorage.setItem(kept, JSON.stringify({
        address: run.address, read: run.read, inputClosed: run.inputClosed,
        typing: run.typingToGiveBack ?? lines.typed(),
      }));
    } catch {
      // no storage here (refused, or full): a reload starts afresh
    }
  }

  // The run kept for `address`, if any.
  function keptAt(address) {
    try {
      const found = JSON.parse(sessionStorage.getItem(kept));
      const valid = found && found.address === address && Array.isArray(found.read) &&
        found.read.every((text) => typeof text === 'string') && typeof found.typing === 'string';
      return valid ? found : null;
    } catch {
      return null;
    }
  }

  function forget() {
    try {
      sessionStorage.removeItem(kept);
    } catch {
      // nothing was kept
    }
  }

  // What the current run read so far, and the line being typed, kept for the
  // page at `address`: the run started there next replays them. Held here
  // too, where the tab keeps nothing (its storage refused).
  let carried = null;
  function carryOver(address) {
    if (!current) return;
    carried = { address, read: [...current.read], inputClosed: current.inputClosed, typing: lines.typed() };
    try {
      sessionStorage.setItem(kept, JSON.stringify(carried));
    } catch {
      // held in `carried` alone
    }
  }

  // Starts a run at the page's address: the answers of a run kept there,
  // replayed, and the line that was being typed; or else those of the
  // address's link. `page` is told when the program first writes
  // (started(run)) and when the run ends (endRun(run)).
  function start(page) {
    const replay = carried?.address === location.search ? carried : keptAt(location.search);
    carried = null;
    const run = current = {
      page,
      address: location.search,
      state: 'running', // then 'exited', with exitStatus, or 'stopped'
      exitStatus: null,
      written: false, // whether the program has written yet
      inputClosed: false,
      answers: replay ? [...replay.read, ...(replay.inputClosed ? [null] : [])] : address.answers(location.search),
      sent: [], // lines a person sent, not read yet (null: the end of input)
      rest: null, // the rest of a line longer than one read
      waiting: null, // the program's read, while it waits
      typingToGiveBack: replay ? replay.typing : null, // once the replay is read
      read: [], // every line the program read, for a link and to keep
      unshown: [], // what the program wrote, [text, style], until shown
    };
    transcript.clear();
    lines.clear();
    if (!replay) keep(run); // in place of what was kept; a replay keeps itself as it reads
    return run;
  }

  function showWritten(run) {
    if (run !== current) return;
    transcript.show(run.unshown);
    run.unshown = [];
  }

  // A line a person sent to the current run (null: the end of input), in
  // the order sent.
  function send(text) {
    const run = current;
    if (!run || run.state !== 'running') return;
    run.sent.push(text);
    if (run.waiting) {
      const { resolve, most } = run.waiting;
      run.waiting = null;
      resolve(nextLine(run, most));
    }
  }

  // What the program reads next, at most `most` bytes: the rest of a long
  // line, or the next of the link's (or the kept run's) answers, or else the
  // oldest line sent, shown after its prompt as the program takes it; null
  // at the end of input. Waits for the person if need be.
  function nextLine(run, most) {
    if (run !== current) return new Promise(() => {}); // a run given up
    showWritten(run);
    if (!run.rest) {
      if (run.answers.length === 0 && run.sent.length === 0) {
        const typing = run.typingToGiveBack;
        run.typingToGiveBack = null;
        lines.waiting(typing, transcript.currentPrompt(), transcript.roomAfterText);
        return new Promise((resolve) => { run.waiting = { resolve, most }; });
      }
      const text = run.answers.length > 0 ? run.answers.shift() : run.sent.shift();
      if (text === null) {
        run.inputClosed = true;
        keep(run);
        return Promise.resolve(null);
      }
      run.read.push(text);
      keep(run);
      transcript.show([[text + '\n', 'typed']]);
      lines.taken(text);
      run.rest = new TextEncoder().encode(text + '\n');
    }
    const part = run.rest.subarray(0, most);
    run.rest = run.rest.length > most ? run.rest.subarray(most) : null;
    return Promise.resolve(part);
  }

  // After a refused answer: what was typed or pasted after it goes unseen.
  // A link's answers stay: each answers a question, the one asked again too.
  function dropTypedAhead(run) {
    if (run !== current) return;
    run.sent = [];
    run.rest = null;
    lines.dropped();
    keep(run);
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

  // What the run's program writes to one stream, a byte at a time: decoded
  // as UTF-8, its escape sequences read, and kept until shown, once the
  // program waits or ends.
  function stream(run, error) {
    const decoder = new TextDecoder();
    let style = { bold: false, colour: '' };
    let escape = null; // a sequence being read, from ESC on
    return (byte) => {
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
      run.unshown.push([decoder.decode(new Uint8Array([byte]), { stream: true }), classes.filter(Boolean).join(' ')]);
      if (run.unshown.length === 1) queueMicrotask(() => showWritten(run));
    };
  }

  // What the run's program writes, a stretch of bytes at a time, to standard
  // output (1) or standard error (2).
  function writer(run) {
    const streams = { 1: stream(run, false), 2: stream(run, true) };
    return (fd, bytes) => {
      if (run !== current) return;
      if (!run.written) {
        run.written = true;
        run.page.started(run);
      }
      for (const byte of bytes) streams[fd](byte);
    };
  }

  // The run ends: the program exited with `status`, or (null) stopped on its
  // way, where nothing would read the input any more.
  function endRun(run, status) {
    if (run !== current || run.state !== 'running') return;
    showWritten(run);
    run.state = status === null ? 'stopped' : 'exited';
    run.exitStatus = status;
    run.page.endRun(run);
  }

  return {
    start, send, nextLine, dropTypedAhead, writer, carryOver, forget,
    current: () => current,
    endRun,
    // The room for the input line changed (a phone's keyboard, the phone
    // turned): while the run waits, the line is fitted again.
    fitLine: () => { if (current?.waiting) lines.fit(transcript.roomAfterText); },
    // The line being typed changed: kept with the run.
    typingChanged: () => { if (current && current.typingToGiveBack === null) keep(current); },
  };
})();
