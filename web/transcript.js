// The transcript, a view of the run under way (run.js owns the run, and
// hands it what the program wrote, decoded, and the lines it read).
// Everything goes into the page as text, never as markup. It also measures
// the room left after the last prompt, where the input line stands.
'use strict';

const transcript = (() => {
  const terminal = document.getElementById('terminal');
  const log = document.getElementById('transcript');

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

  function showPiece(text, style) {
    const coloured = /\b(green|red)\b/.test(style);
    for (const part of text.split(/(\n)/)) {
      if (!part) continue;
      if (part === '\n') row = null;
      piece(part !== '\n' && (row || coloured) ? rowBox() : log, part, style);
    }
  }

  // Shows the pieces [text, style] of what the run wrote or read. On paper
  // the drawing's type is as small as its widest row needs: the print style
  // reads that row's length, in characters.
  function show(pieces) {
    for (const [text, style] of pieces) showPiece(text, style);
    for (const drawing of log.querySelectorAll('.drawing'))
      drawing.style.setProperty('--widest', Math.max(...drawing.textContent.split('\n').map((row) => row.length)));
  }

  // The room left on the last line after the text, in px, for the input
  // line to stand in; null when there is no text yet.
  function roomAfterText() {
    const text = log.lastChild?.lastChild;
    if (!text || text.nodeType !== Node.TEXT_NODE || text.length === 0) return null;
    const end = document.createRange();
    end.setStart(text, text.length - 1);
    end.setEnd(text, text.length);
    const box = terminal.getBoundingClientRect();
    const right = box.left + terminal.clientLeft + terminal.clientWidth -
      parseFloat(getComputedStyle(terminal).paddingRight);
    return Math.floor(right - end.getBoundingClientRect().right) - 2;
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

  return { show, roomAfterText, currentPrompt, clear, text: () => log.textContent };
})();
