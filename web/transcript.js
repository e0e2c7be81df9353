// What the program writes, drawn into the page's transcript. The program
// (the same C++ as at a console) writes its prompts, messages and verdicts
// a stretch of bytes at a time; they are decoded, their colour codes read,
// and shown once the program waits or ends. Everything goes into the page
// as text, never as markup. Also where the input line stands, after the
// last prompt.
'use strict';

const transcript = (() => {
  const terminal = document.getElementById('terminal');
  const log = document.getElementById('transcript');
  const line = document.getElementById('line');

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
    let last = log.lastChild;
    if (last && last.className === '') {
      const text = last.textContent;
      const start = text.lastIndexOf('\n') + 1;
      if (start < text.length) {
        piece(row, text.slice(start), '');
        if (start > 0) last.firstChild.deleteData(start, text.length - start);
        else last.remove();
      }
    }
    last = log.lastChild;
    let drawing = last?.textContent === '\n' ? last.previousSibling : null;
    if (drawing?.className === 'drawing') {
      last.remove();
      piece(drawing, '\n', '');
    } else {
      drawing = document.createElement('span');
      drawing.className = 'drawing';
      log.appendChild(drawing);
    }
    drawing.appendChild(row);
    return row;
  }

  function show(text, style) {
    const coloured = /\b(green|red)\b/.test(style);
    for (const part of text.split(/(\n)/)) {
      if (!part) continue;
      if (part === '\n') row = null;
      piece(part !== '\n' && (row || coloured) ? rowBox() : log, part, style);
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

  // What a run writes to one stream, a byte at a time: decoded as UTF-8, its
  // escape sequences read, and kept in run.output until shown.
  function stream(run, error) {
    const decoder = new TextDecoder();
    let style = { bold: false, colour: '' };
    let escape = null; // a sequence being read, from ESC on
    return (byte) => {
      if (!run.live) return;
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
      run.output.push([decoder.decode(new Uint8Array([byte]), { stream: true }),
                       classes.filter(Boolean).join(' ')]);
      if (run.output.length === 1) queueMicrotask(() => showOutput(run));
    };
  }

  // What a run writes, a stretch of bytes at a time, to standard output (1)
  // or standard error (2).
  function written(run) {
    const streams = { 1: stream(run, false), 2: stream(run, true) };
    return (fd, bytes) => {
      for (const byte of bytes) streams[fd](byte);
    };
  }

  function showOutput(run) {
    if (!run.live) return;
    for (const [text, style] of run.output) show(text, style);
    run.output = [];
    // On paper the drawing's type is as small as its widest row needs: the
    // print style reads that row's length, in characters.
    for (const drawing of log.querySelectorAll('.drawing'))
      drawing.style.setProperty('--widest', Math.max(...drawing.textContent.split('\n').map((row) => row.length)));
  }

  // The input line takes the rest of the prompt's line, or the whole next
  // line when too little is left, and is kept in view with the newest output
  // above it, also over a phone's keyboard.
  function fitLine() {
    line.style.width = '';
    const text = log.lastChild?.lastChild;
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
    guest.keepInView(line);
  }

  // The prompt in front of the input line: the transcript's last line.
  function currentPrompt() {
    const text = log.textContent;
    return text.slice(text.lastIndexOf('\n') + 1).trim();
  }

  function clear() {
    log.textContent = '';
    row = null;
  }

  return { show, written, showOutput, fitLine, currentPrompt, clear, text: () => log.textContent };
})();
