// The lesson's extras, a teacher's and a guest's: a framed page opens its
// run in a tab of its own, the embed code for a lesson, and the page's
// height told to the lesson that frames it. `addresses` gives the run's
// address (runAddress()), the empty exercise's (exercise()) and the current
// run's link, where it has answers (runLink()).
'use strict';

function lessonExtras(addresses) {
  const openApart = document.getElementById('open-apart');
  const apartRefused = document.getElementById('apart-refused');
  const embed = document.getElementById('embed');
  const embedding = document.getElementById('embedding');
  const snippet = document.getElementById('snippet');
  const snippetRun = document.getElementById('snippet-run');
  const withRun = document.getElementById('with-run');
  const plainAddress = document.getElementById('plain-address');

  // Framed, the same run opens in a tab of its own; a lesson whose frame
  // may open none (a sandbox without popups) is said to forbid it.
  if (guest.framed) {
    openApart.hidden = false;
    const point = () => { openApart.href = addresses.runAddress(); };
    openApart.addEventListener('pointerdown', point);
    openApart.addEventListener('focus', point);
    openApart.addEventListener('click', (event) => {
      event.preventDefault();
      point();
      let opened = null;
      try {
        opened = window.open(openApart.href, '_blank');
      } catch {
        // refused as a popup is
      }
      if (opened) opened.opener = null; // as rel="noopener" would
      apartRefused.hidden = Boolean(opened);
    });
  }

  // The code that puts this page into a lesson, a teacher's: a frame whose
  // address carries the options and the theme, an empty exercise, and the
  // plain address, for a lesson that takes only that; once a run has
  // answers, apart and named as such, a frame that carries them too, so
  // that answers are never handed out by accident. As text, never as
  // markup. Inside another site's lesson, students do not see it.
  embed.hidden = guest.elsewhere;
  embed.addEventListener('click', () => {
    const height = Math.min(1200, Math.max(480, Math.ceil(document.querySelector('main').scrollHeight) + 16));
    const quoted = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;');
    const frame = (address) => `<iframe src="${quoted(address)}" title="${quoted(document.title)}" width="100%" ` +
      `height="${height}" loading="lazy" allow="clipboard-write; web-share" style="border: 0"></iframe>`;
    snippet.value = frame(addresses.exercise());
    plainAddress.value = addresses.exercise();
    const link = addresses.runLink();
    withRun.hidden = !link;
    snippetRun.value = link ? frame(link) : '';
    embedding.hidden = false;
    snippet.focus({ preventScroll: guest.framed });
    snippet.select();
  });

  // Framed, the page tells its host its height whenever it changes, in a
  // message of its own ({ type: 'diagonala:height', height }).
  if (guest.framed && window.ResizeObserver) {
    let told = 0;
    new ResizeObserver(() => {
      const height = Math.ceil(document.querySelector('main').getBoundingClientRect().height);
      if (height === told) return;
      told = height;
      try {
        window.parent.postMessage({ type: 'diagonala:height', height }, '*');
      } catch {
        // a host that takes no messages
      }
    }).observe(document.querySelector('main'));
  }
}
