// The notice that a new build of the page is ready. Its service worker waits
// while this page is open, and the page goes on with the files it came with
// until the user reloads with the notice's button, which first lets the
// waiting worker take over: a plain reload of the only page of the site
// would keep the old one.

import { registration } from './service_worker_registration.js';
import { requestOnce } from './worker_protocol.js';

// How long the reload waits for the new worker to take over; past that the
// page reloads anyway, with whichever worker is there.
const takeOverTimeout = 3000; // ms

const notice = document.querySelector('#update-notice');

function takeOver(waiting) {
  return new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    setTimeout(resolve, takeOverTimeout);
    requestOnce(waiting, 'activate').catch(resolve);
  });
}

async function reloadIntoNewBuild() {
  const { waiting } = await registration;
  if (waiting) await takeOver(waiting);
  location.reload();
}

function showNotice() {
  notice.hidden = false;
}

// A new worker waiting, found now or later, means a new build; so does a
// new worker taking this page over, which another page of the site let in.
async function watchForNewBuild() {
  const registered = await registration;
  if (!registered) return;
  if (registered.waiting) showNotice();
  registered.addEventListener('updatefound', () => {
    const installing = registered.installing;
    installing.addEventListener('statechange', () => {
      if (installing.state === 'installed' && registered.active) showNotice();
    });
  });
  let controller = navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (controller) showNotice();
    controller = navigator.serviceWorker.controller;
  });
}

notice.querySelector('button').addEventListener('click', reloadIntoNewBuild);
watchForNewBuild();
