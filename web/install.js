// Installing the page and keeping it offline. Served from a host, the page
// can be installed and works offline after one visit (sw.js keeps its
// files). From disk there is nothing to install, and a failed registration
// leaves the page as it is there. Framed by another site, whose storage is
// the page's only there (it is partitioned by the top site), a worker and
// icons would only fill every lesson's own: there is neither.
'use strict';

const install = (() => {
  const served = /^https?:$/.test(location.protocol);

  // The service worker keeps the program as JavaScript only where the page
  // runs it, which the page tells it once it is there.
  let toldOfJavaScript = false;
  function keepJavaScript() {
    if (toldOfJavaScript) return;
    toldOfJavaScript = true;
    try {
      navigator.serviceWorker?.ready.then((registration) => registration.active?.postMessage('keep diagonala-js.js'));
    } catch {
      // no service workers here
    }
  }

  if (served && !guest.elsewhere) {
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
        navigator.serviceWorker?.register(address.script('sw.js')).catch(() => {});
      } catch (e) {
        // no service workers here
      }
    });
  }

  return { keepJavaScript };
})();
