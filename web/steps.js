// The step view of a run with --steps, fetched by the page only for such a
// run, once it has its verdicts (page.js): the
// matrix with one element marked and the program's own line for that step
// beside it, one step at a time, with Înapoi and Înainte, the arrow keys,
// Home and End. The steps are the lines the program wrote for them (each
// begins with its element as its prompt names it and its value); the page
// computes nothing of the pass, and holds none of its words. The page's
// style frames the step's element and sets it bold, a mark that does not
// rest on colour alone, with its line beside it where there is room and
// below it on a phone.
'use strict';

const steps = (() => {
  const view = document.getElementById('stepper');
  const drawing = document.getElementById('step-drawing');
  const said = document.getElementById('step-line');
  const count = document.getElementById('step-count');
  const back = document.getElementById('step-back');
  const forward = document.getElementById('step-forward');
  let shown = []; // the steps: { row, column, value, text }
  let at = 0; // the step shown, counted from 0
  let cells = [];
  let moved = () => {};

  // The steps in what the program wrote: the last unbroken stretch of lines
  // that begin with an element and its value, a[i][j]=v followed by ':'.
  function stepsIn(text) {
    const line = /^a\[(\d+)\]\[(\d+)\]=(-?\d+):/;
    let found = [];
    let stretch = [];
    for (const written of text.split('\n')) {
      const match = line.exec(written);
      if (match) stretch.push({ row: Number(match[1]), column: Number(match[2]), value: match[3], text: written });
      else if (stretch.length) {
        found = stretch;
        stretch = [];
      }
    }
    return stretch.length ? stretch : found;
  }

  function draw() {
    const order = Math.max(...shown.map((step) => Math.max(step.row, step.column)));
    const values = new Map(shown.map((step) => [`${step.row},${step.column}`, step.value]));
    const width = Math.max(...shown.map((step) => step.value.length));
    drawing.textContent = '';
    cells = [];
    for (let row = 1; row <= order; row++) {
      for (let column = 1; column <= order; column++) {
        const cell = document.createElement('span');
        cell.className = 'cell';
        cell.textContent = (values.get(`${row},${column}`) ?? '').padStart(width, ' ');
        drawing.append(column > 1 ? ' ' : '', cell);
        cells.push({ row, column, cell });
      }
      drawing.append('\n');
    }
  }

  function go(to) {
    at = Math.max(0, Math.min(shown.length - 1, to));
    const step = shown[at];
    for (const { row, column, cell } of cells) {
      const current = row === step.row && column === step.column;
      cell.classList.toggle('current', current);
      if (current) cell.setAttribute('aria-current', 'step');
      else cell.removeAttribute('aria-current');
    }
    // A drawing wider than the page scrolls by itself to the marked element,
    // and nothing else moves.
    const marked = cells.find(({ cell }) => cell.classList.contains('current')).cell;
    const left = marked.offsetLeft - drawing.offsetLeft;
    if (left < drawing.scrollLeft || left + marked.offsetWidth > drawing.scrollLeft + drawing.clientWidth)
      drawing.scrollLeft = Math.max(0, left - drawing.clientWidth / 2);
    said.textContent = step.text;
    count.textContent = `Pasul ${at + 1} din ${shown.length}`;
    // Still focusable at either end, so that the keys go on working there.
    back.setAttribute('aria-disabled', String(at === 0));
    forward.setAttribute('aria-disabled', String(at === shown.length - 1));
    moved(at + 1);
  }

  // A click gives the button the focus, which Safari does not by itself, so
  // that the keys work on from there.
  for (const [button, by] of [[back, -1], [forward, 1]])
    button.addEventListener('click', () => {
      button.focus({ preventScroll: true });
      go(at + by);
    });
  view.addEventListener('keydown', (event) => {
    const to = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: shown.length - 1 }[event.key];
    if (to === undefined || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    go(to);
  });

  return {
    // Shows the steps of what a run wrote, at step `first` (counted from 1;
    // the first where it is not one of them); nothing where it wrote none.
    // `onMove` is told the step shown, counted from 1.
    show(text, first, onMove) {
      shown = stepsIn(text);
      moved = () => {};
      view.hidden = shown.length === 0;
      if (!shown.length) return;
      draw();
      go(Number.isInteger(first) && first >= 1 ? first - 1 : 0);
      moved = onMove;
    },
    clear() {
      shown = [];
      view.hidden = true;
      drawing.textContent = '';
      said.textContent = '';
    },
    // The step shown, counted from 1, or null with none.
    current: () => (shown.length ? at + 1 : null),
  };
})();
