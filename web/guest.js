// The page as a guest in a lesson: framed by Moodle, Google Sites,
// WordPress or Teams (its window is not the top one), it takes no focus and
// scrolls nothing of the lesson until the person reaches into it, and even
// then scrolls only within its own frame. Each frame of a tab keeps its own
// run, and a page framed by another site knows it, so that it adds nothing
// of its own to that site's storage.
'use strict';

const guest = (() => {
  const framed = (() => {
    try {
      return window.top !== window.self;
    } catch {
      return true;
    }
  })();

  // Framed by a page of another site, whose address it cannot read (a
  // sandbox without allow-same-origin is another site too).
  const elsewhere = framed && (() => {
    try {
      return window.top.location.origin !== location.origin;
    } catch {
      return true;
    }
  })();

  // Where this frame stands among the frames of the tab, as the indices of
  // each window among its parent's frames (readable across sites): two
  // frames of the same page on one lesson are two places.
  const place = (() => {
    const path = [];
    try {
      for (let frame = window; frame !== frame.parent; frame = frame.parent) {
        const siblings = frame.parent.frames;
        let at = 0;
        while (at < siblings.length && siblings[at] !== frame) at++;
        path.unshift(at);
      }
    } catch {
      // a frame that cannot be placed keeps the tab's one run
    }
    return path.join('.');
  })();

  // The person has reached into the frame: clicked, tapped, typed, or moved
  // the focus into it with Tab.
  let reached = !framed;
  for (const type of ['pointerdown', 'keydown', 'focusin'])
    document.addEventListener(type, () => { reached = true; }, true);

  // Gives `element` the focus, once the person is here; framed, without the
  // browser's scrolling, which moves the lesson around the frame too.
  function focus(element) {
    if (!reached) return;
    element.focus({ preventScroll: framed });
    if (framed) keepInView(element);
  }

  // Scrolls so that `element` is in view: on its own, as the browser does
  // (above a phone's keyboard too); framed, within the frame alone, and
  // only once the person is here.
  function keepInView(element) {
    if (!framed) {
      element.scrollIntoView({ block: 'nearest' });
      return;
    }
    if (!reached) return;
    const box = element.getBoundingClientRect();
    const room = window.visualViewport?.height ?? window.innerHeight;
    if (box.bottom > room) window.scrollBy(0, box.bottom - room + 4);
    else if (box.top < 0) window.scrollBy(0, box.top - 4);
  }

  return { framed, elsewhere, place, focus, keepInView };
})();
