// The page's service worker: it keeps the page's files, so that the page
// works with its server gone (site_cache.js), and streams the zips the page
// exports into their downloads (download_streams.js).
//
// A new build's worker waits while a page of the build before is open, so
// that no open page changes under its user: the page says a new version is
// ready, and its reload button asks the waiting worker to take over
// ('activate'); a visit once no page of the old build is left gets the new
// one.
//
// It speaks the page's protocol (worker_protocol.js): each request the page
// sends the worker itself comes with a port for its answer.

import { siteVersion } from './site_version.js';
import { WorkerFailure, answerRequest } from './worker_protocol.js';
import { answerDownload, downloadRequests } from './download_streams.js';
import { answerFromSite, dropOtherSites, keepSite } from './site_cache.js';

self.addEventListener('install', (event) => event.waitUntil(keepSite()));
self.addEventListener('activate', (event) => event.waitUntil(dropOtherSites().then(() => self.clients.claim())));

const requests = {
  // Takes control of a page loaded past the worker (a forced reload), if
  // the page is of this worker's build: its workers then load from here.
  claim: async ({ version }) => {
    if (version !== siteVersion) throw new WorkerFailure('otherBuild');
    await self.clients.claim();
    return null;
  },
  // The build this worker keeps and answers with.
  version: () => siteVersion,
  activate: async () => {
    await self.skipWaiting();
    return null;
  },
  ...downloadRequests,
};

// Each request's answer goes back on the port it came with.
self.addEventListener('message', ({ data, ports }) =>
  answerRequest(data, (message, transfer) => ports[0].postMessage(message, transfer), requests),
);

self.addEventListener('fetch', (event) => {
  if (!answerDownload(event)) answerFromSite(event);
});
