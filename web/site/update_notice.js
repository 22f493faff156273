// The notice that a new build of the page is ready. Its service worker waits
// while this page is open, and the page goes on with the files it came with
// until the user reloads with the notice's button, which first lets the
// waiting worker take over: a plain reload of the only page of the site
// would keep the old one.

import { registration } from './service_worker_registration.js';
import { siteVersion } from './site_version.js';
import { requestOnce } from './worker_protocol.js';

const notice = document.querySelector('#update-notice');

// Done once the waiting worker has taken this page over, or can no longer:
// a reload before that would bring back the old build.
function takeOver(waiting) {
  return new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    waiting.addEventListener('statechange', () => {
      if (waiting.state === 'redundant') resolve();
    });
    requestOnce(waiting, 'activate').catch(resolve);
  });
}

async function reloadIntoNewBuild() {
  const { waiting } = await registration;
  if (waiting) await takeOver(waiting);
  location.reload();
}

// Shows the notice if worker, waiting or now controlling this page, is of
// another build than the page; a worker that cannot say is of none.
async function noticeIfOtherBuild(worker) {
  if (!worker) return;
  try {
    if ((await requestOnce(worker, 'version')) !== siteVersion) notice.hidden = false;
  } catch {
    // Not the page's service worker as it is now: nothing to tell.
  }
}

// A new worker, waiting now or later, may bring a new build; so may a new
// worker taking this page over, which another page of the site let in.
async function watchForNewBuild() {
  const registered = await registration;
  if (!registered) return;
  noticeIfOtherBuild(registered.waiting);
  registered.addEventListener('updatefound', () => {
    const installing = registered.installing;
    installing.addEventListener('statechange', () => {
      if (installing.state === 'installed') noticeIfOtherBuild(installing);
    });
  });
  navigator.serviceWorker.addEventListener('controllerchange', () =>
    noticeIfOtherBuild(navigator.serviceWorker.controller),
  );
}

// The build this page runs, for whoever asks which it is.
document.documentElement.dataset.build = siteVersion;
notice.querySelector('button').addEventListener('click', reloadIntoNewBuild);
watchForNewBuild();
