// The lines handed to the program: typed into the input line, pasted, given
// by a link's address (?in=), recalled with Up and Down, and kept through a
// reload. The program reads one when it asks; each shows after its prompt
// as the program takes it, as at a console whose lines the program reads.
'use strict';

const lines = (() => {
  const line = document.getElementById('line');
  let run = null; // the run under way

  // A run is kept for this tab alone (sessionStorage), as it changes: the
  // lines the program read, whether the input was ended, the line being
  // typed, and the address it started at. Loaded again at that address (a
  // reload, a tab the browser dropped and restored), the page replays it;
  // closing the tab forgets it, and so does a new run.
  // Each frame of a tab (two exercises on one lesson) keeps its own.
  const kept = 'diagonala-run' + (guest.place ? `:${guest.place}` : '');

  function keep() {
    try {
      sessionStorage.setItem(kept, JSON.stringify({
        address: run.address, read: run.read, ended: run.ended, typing: run.typing ?? line.value,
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

  // The lines `thisRun` has read so far, and the line being typed, kept for
  // the page at `address`: the run started there next replays them.
  // Held here too, where the tab keeps nothing (its storage refused).
  let carried = null;
  function carryOver(thisRun, address) {
    if (thisRun !== run) return;
    run.address = address;
    run.typing = line.value;
    carried = { address, read: [...run.read], ended: run.ended, typing: run.typing };
    keep();
  }

  function forget() {
    try {
      sessionStorage.removeItem(kept);
    } catch {
      // nothing was kept
    }
  }

  // A new run, at the page's address: the answers of a run kept there,
  // replayed, and the line that was being typed; or else those of the
  // address's link.
  function begin(newRun) {
    run = newRun;
    const replay = carried?.address === location.search ? carried : keptAt(location.search);
    carried = null;
    Object.assign(run, {
      address: location.search,
      sent: [], rest: null, waiting: null,
      linked: replay ? [...replay.read, ...(replay.ended ? [null] : [])] : address.answers(location.search),
      typing: replay ? replay.typing : null, // given back once the replay is read
      ended: false,
      read: [], // every line the program read, for a link and to keep
      answered: [], at: 0, draft: '', // lines answered, for Up and Down
    });
    line.value = '';
    if (!replay) keep(); // in place of what was kept; a replay keeps itself as it reads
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
  // line, or the next of the link's (or the kept run's) answers, or else the
  // oldest line sent, shown after its prompt as the program takes it; null
  // at the end of input. Waits for the person if need be.
  function nextLine(thisRun, most) {
    if (!thisRun.live) return new Promise(() => {}); // a run given up
    transcript.showOutput(thisRun);
    if (!thisRun.rest) {
      if (thisRun.linked.length === 0 && thisRun.sent.length === 0) {
        if (thisRun.typing !== null) {
          line.value = thisRun.typing;
          thisRun.typing = null;
        }
        line.setAttribute('aria-label', transcript.currentPrompt() || 'răspuns');
        transcript.fitLine();
        return new Promise((resolve) => { thisRun.waiting = { resolve, most }; });
      }
      const text = thisRun.linked.length > 0 ? thisRun.linked.shift() : thisRun.sent.shift();
      if (text === null) {
        thisRun.ended = true;
        keep();
        return Promise.resolve(null);
      }
      thisRun.read.push(text);
      keep();
      transcript.show(text + '\n', 'typed');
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
    if (!thisRun.live) return;
    thisRun.sent = [];
    thisRun.rest = null;
    line.value = '';
    keep();
  }

  function recall(to) {
    if (to < 0 || to > run.answered.length || to === run.at) return;
    if (run.at === run.answered.length) run.draft = line.value;
    run.at = to;
    line.value = to === run.answered.length ? run.draft : run.answered[to];
    line.setSelectionRange(line.value.length, line.value.length);
    keep();
  }

  line.addEventListener('keydown', (event) => {
    if (!run || run.over || event.isComposing) return;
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

  line.addEventListener('input', () => {
    if (run && run.typing === null) keep();
  });

  // A paste with line breaks sends its lines one after another; a last line
  // without a break stays in the input until Enter.
  line.addEventListener('paste', (event) => {
    const text = event.clipboardData.getData('text/plain');
    if (!run || run.over || !/[\r\n]/.test(text)) return;
    event.preventDefault();
    const after = line.value.slice(line.selectionEnd);
    const pasted = (line.value.slice(0, line.selectionStart) + text + after).split(/\r\n|\r|\n/);
    line.value = pasted.pop();
    line.setSelectionRange(line.value.length - after.length, line.value.length - after.length);
    for (const complete of pasted) send(complete);
    keep();
  });

  return { begin, nextLine, dropTypedAhead, carryOver, forget };
})();
