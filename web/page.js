// The page's main script: the options, a run's start and end shown,
// starting again, sharing a run, the run's address on paper. A run is owned
// by run.js, which drives the transcript (transcript.js) and the input line
// (lines.js); the program is made by program.js, the address by address.js;
// the lesson's extras are lesson.js's, installing install.js's, which meet
// only here. Every rule of the dialogue stays in the program.
'use strict';

(() => {
  const explain = document.getElementById('explain');
  const stepsBox = document.getElementById('steps');
  const end = document.getElementById('end');
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  const restart = document.getElementById('restart');
  const share = document.getElementById('share');
  const shared = document.getElementById('shared');
  const linkField = document.getElementById('link');
  const printed = document.getElementById('printed');
  const served = /^https?:$/.test(location.protocol);

  // The page's options: each a control, the argument it hands the program
  // and its word in the page's address (a teacher links to ?explain). The
  // one place where controls become a run's arguments and address words.
  const options = [{ control: explain, argument: '--explain', word: 'explain' },
    { control: stepsBox, argument: '--steps', word: 'steps' }];
  const ticked = () => options.filter((option) => option.control.checked);
  const programArguments = () => ticked().map((option) => option.argument);
  const addressWords = () => ticked().map((option) => option.word);

  // A theme the address asks for (a lesson's own colours); else the frame's
  // colour scheme and the computer's preference.
  if (address.theme) document.documentElement.dataset.theme = address.theme;

  // The program has written: it runs, the message goes, and the input line
  // shows.
  function started(run) {
    program.started();
    if (program.runsAsJavaScript()) install.keepJavaScript();
    if (run.state === 'running') {
      lines.show();
      restart.hidden = false;
    }
  }

  // What an exit status says, in a student's words (diagonala --help lists
  // them; in the page no refusal ends a run, only an input ended early).
  const statusInWords = {
    0: ': ambele verdicte au fost scrise',
    1: ': intrarea s-a terminat înainte de toate răspunsurile, fără verdicte',
  };

  // The run ends: the program exited, or stopped on its way, where nothing
  // would read the input any more.
  function endRun(run) {
    lines.hide();
    restart.hidden = true;
    status.textContent = run.state === 'stopped' ? 'Programul s-a oprit pe neașteptate, înainte de sfârșitul rulării.'
      : `Programul s-a încheiat cu codul de ieșire ${run.exitStatus}${statusInWords[run.exitStatus] ?? ''}.`;
    shared.textContent = '';
    linkField.hidden = true;
    // A run with --steps shows them once it has its verdicts, at the step a
    // link names; a link shared then opens at the step shown.
    if (stepsBox.checked)
      stepView().then((view) => {
        if (run !== runs.current()) return;
        view.show(transcript.text(), run === openedAtStep ? address.step() : null, (step) => {
          shownStep = step;
          showAddress();
        });
      }, () => {});
    showAddress();
    end.hidden = false;
    // The focus rests on the end itself, which a screen reader reads out: a
    // stray Enter or Space presses nothing there, and Tab reaches the buttons.
    guest.focus(end);
    guest.keepInView(end);
  }

  // A run at the page's address: a kept one replayed, a link's answers, or
  // an empty one (run.js decides), in a fresh program.
  function start() {
    shownStep = null;
    loadedView?.then((view) => view.clear(), () => {});
    const run = runs.start({ started, endRun });
    if (openedAtStep === undefined) openedAtStep = run;
    end.hidden = true;
    lines.hide();
    restart.hidden = true;
    program.make({
      arguments: programArguments(),
      write: runs.writer(run),
      nextLine: (most) => runs.nextLine(run, most),
      dropTypedAhead: () => runs.dropTypedAhead(run),
      endRun: (status) => runs.endRun(run, status),
      onAbort: () => runs.endRun(run, null),
    }).catch(() => {
      if (run === runs.current()) program.cannotStart(start);
    });
  }

  const toOptionsAddress = () => address.keepOptionsOnly(addressWords());

  // An empty run: what was kept goes; the options stay.
  function startEmpty() {
    runs.forget();
    toOptionsAddress();
    start();
  }

  // An option changed mid-run: the run starts again with the lines given so
  // far, replayed as a link's are, and asks the next question. They are kept
  // in the tab's session, not put into the address, which a shared
  // computer's history would keep.
  function optionChanged() {
    toOptionsAddress();
    runs.carryOver(location.search);
    start();
  }

  // The address that replays a run: every line the program read, refused
  // ones too, in order, and the options ticked (ticking one starts a run).
  const linkTo = (run) => address.ofRun(addressWords(), run.read, run.inputClosed, shownStep);
  // The run that the page's address started, which a link's step=N names,
  // and the step shown of the run that has ended, if any.
  let openedAtStep;
  let shownStep = null;

  // The step view (steps.js), fetched once, only for a run with --steps.
  let loadedView = null;
  const stepView = () => (loadedView ??= new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = address.script('steps.js');
    script.integrity = address.integrity('steps.js');
    script.addEventListener('load', () => resolve(steps));
    script.addEventListener('error', () => {
      loadedView = null;
      reject(new Error('steps.js'));
    });
    document.head.append(script);
  }));

  // The page's own address for the options and the theme: an empty
  // exercise, for a lesson.
  const exerciseAddress = () => address.exercise(addressWords());

  // The run's address with its answers, or the exercise's before a run: what
  // opens apart.
  const runAddress = () => (runs.current()?.read.length ? linkTo(runs.current()) : exerciseAddress());

  // Served, the run's address stands below it on paper.
  function showAddress() {
    printed.textContent = served && runs.current() ? linkTo(runs.current()) : '';
    printed.className = printed.textContent ? 'served' : '';
  }

  // On a phone (Web Share), the share sheet: the run's text, and its link
  // when served. Elsewhere the clipboard: a served page's link, or from disk
  // the run's text, since a file's address means nothing to anyone else.
  // Whatever the sheet or the clipboard did, the link (or the text) is then
  // in hand, in a field of its own, selected, to copy by hand.
  async function shareRun() {
    const thisRun = runs.current();
    const log = transcript.text();
    const text = log + (log.endsWith('\n') ? '' : '\n') + status.textContent;
    const link = served ? linkTo(thisRun) : null;
    const what = served ? 'Linkul rulării' : 'Textul rulării';
    let said;
    if (navigator.share) {
      try {
        await navigator.share(served ? { title: document.title, text, url: link } : { title: document.title, text });
        said = `Rularea a fost distribuită. ${what} este și mai jos.`;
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
    if (thisRun !== runs.current()) return;
    shared.textContent = said;
    linkField.value = served ? link : text;
    linkField.hidden = false;
    linkField.focus({ preventScroll: true });
    linkField.select();
  }

  // The options as the address gives them; changing one starts a run.
  for (const option of options) {
    option.control.checked = address.asks(option.word);
    option.control.addEventListener('change', optionChanged);
  }
  // A phone opens its keyboard only for a focus given within the tap itself:
  // the input takes it at once, before the program has started. A run under
  // way may be left too (a phone's keyboard has no Ctrl-D), and what was
  // kept of it goes.
  for (const button of [again, restart])
    button.addEventListener('click', () => {
      startEmpty();
      lines.show(true);
    });
  share.addEventListener('click', shareRun);

  // A program that stops inside a run (a trap: WebAssembly's RuntimeError,
  // thrown as a read of the run resumes it) ends that run.
  const trapped = (error) => {
    if (runs.current() && window.WebAssembly && error instanceof WebAssembly.RuntimeError) runs.endRun(runs.current(), null);
  };
  window.addEventListener('unhandledrejection', (event) => trapped(event.reason));
  window.addEventListener('error', (event) => trapped(event.error));
  window.addEventListener('beforeprint', showAddress);
  // A phone's keyboard opening, or the phone turned, changes the space left.
  for (const viewport of [window, window.visualViewport].filter(Boolean))
    viewport.addEventListener('resize', runs.fitLine);

  lessonExtras({
    runAddress,
    exercise: exerciseAddress,
    runLink: () => (runs.current()?.read.length ? linkTo(runs.current()) : null),
  });
  start();
})();
