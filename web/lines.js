// The input line, a view of the run under way (run.js owns the run), and the
// one script that writes it: its text, whether it shows, its width and its
// focus. What is typed or pasted there is sent to the run a line at a time,
// and Up and Down recall the answers of the run. Each line shows after its
// prompt as the program takes it, as at a console whose lines the program
// reads.
'use strict';

const lines = (() => {
  const line = document.getElementById('line');
  // The answers of the run shown, for Up and Down: where the recall
  // stands, and the line being typed when Up was first pressed.
  let answered = [];
  let at = 0;
  let draft = '';

  // A new run: nothing typed, nothing to recall.
  function clear() {
    line.value = '';
    answered = [];
    at = 0;
    draft = '';
  }

  // The program took `text`: a line with something in it is recalled.
  function taken(text) {
    if (text.trim()) answered.push(text);
    at = answered.length;
    draft = '';
  }

  // The program waits for a line: the line being typed is given back where
  // a replayed run had one, the input is named by `prompt` and fitted after
  // it.
  function waiting(typing, prompt, roomAfterText) {
    if (typing !== null) line.value = typing;
    line.setAttribute('aria-label', prompt || 'răspuns');
    fit(roomAfterText);
  }

  // The line takes the rest of the prompt's line, or the whole next line
  // when too little is left, and is kept in view with the newest output
  // above it, also over a phone's keyboard. `roomAfterText()` measures the
  // room left, once the line no longer takes any of it.
  function fit(roomAfterText) {
    line.style.width = '';
    const room = roomAfterText();
    if (room !== null) {
      const least = parseFloat(getComputedStyle(line).fontSize) * 6;
      line.style.width = room >= least ? `${room}px` : '100%';
    }
    guest.keepInView(line);
  }

  // The line shows while a run waits for what is typed, and takes the
  // focus: `atOnce` within a tap (a phone opens its keyboard only then),
  // else once the person is here (guest.js).
  function show(atOnce = false) {
    line.hidden = false;
    if (atOnce) line.focus();
    else guest.focus(line);
  }

  function hide() {
    line.hidden = true;
  }

  // What was typed ahead of a refused answer goes.
  function dropped() {
    line.value = '';
  }

  function recall(to) {
    if (to < 0 || to > answered.length || to === at) return;
    if (at === answered.length) draft = line.value;
    at = to;
    line.value = to === answered.length ? draft : answered[to];
    line.setSelectionRange(line.value.length, line.value.length);
    runs.typingChanged();
  }

  const running = () => runs.current()?.state === 'running';

  line.addEventListener('keydown', (event) => {
    if (!running() || event.isComposing) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      const text = line.value;
      line.value = '';
      runs.send(text);
    } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      event.preventDefault();
      recall(at + (event.key === 'ArrowUp' ? -1 : 1));
    } else if (event.ctrlKey && event.key.toLowerCase() === 'd' && line.value === '') {
      event.preventDefault(); // Ctrl-D on an empty line ends the input, Caps Lock or not
      runs.send(null);
    }
  });

  line.addEventListener('input', () => runs.typingChanged());

  // A paste with line breaks sends its lines one after another; a last line
  // without a break stays in the input until Enter.
  line.addEventListener('paste', (event) => {
    const text = event.clipboardData.getData('text/plain');
    if (!running() || !/[\r\n]/.test(text)) return;
    event.preventDefault();
    const after = line.value.slice(line.selectionEnd);
    const pasted = (line.value.slice(0, line.selectionStart) + text + after).split(/\r\n|\r|\n/);
    line.value = pasted.pop();
    line.setSelectionRange(line.value.length - after.length, line.value.length - after.length);
    for (const complete of pasted) runs.send(complete);
    runs.typingChanged();
  });

  // A tap or click anywhere on the terminal gives the input, unless it
  // selected text there to copy.
  document.getElementById('terminal').addEventListener('click', (event) => {
    if (line.hidden || event.target === line || event.target.closest('button')) return;
    if (!getSelection().isCollapsed) return;
    line.focus({ preventScroll: true });
    guest.keepInView(line);
  });

  return { clear, taken, waiting, fit, show, hide, dropped, typed: () => line.value };
})();
