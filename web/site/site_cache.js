// The page's files kept by its service worker, so that the page comes back,
// opens archives and exports with its server gone. Each build's files are
// kept under its own version (site_version.js, which the build writes) and
// answered from there first: an open page goes on with the files it came
// with, whatever the server holds by now.

import { siteFiles, siteVersion } from './site_version.js';

const cachePrefix = 'vork74-site-';
const cacheName = `${cachePrefix}${siteVersion}`;

// Raised when the server holds another build than this worker's by the time
// the worker fetches its files; the install fails, and the next visit tries
// again.
class OtherBuildServed extends Error {
  constructor() {
    super('The server holds another build of the page');
    this.name = 'OtherBuildServed';
  }
}

// Fetches every file of this build past the browser's HTTP cache and keeps
// them; fails if any is missing, or if they are of another build.
export async function keepSite() {
  const cache = await caches.open(cacheName);
  const requests = siteFiles.map((file) => new Request(new URL(file, self.registration.scope), { cache: 'reload' }));
  await cache.addAll(requests);
  const stamp = await cache.match(new URL('site_version.js', self.registration.scope));
  if (!(await stamp.text()).includes(`'${siteVersion}'`)) {
    await caches.delete(cacheName);
    throw new OtherBuildServed();
  }
}

// Drops the files of every other build.
export async function dropOtherSites() {
  const names = await caches.keys();
  await Promise.all(
    names.filter((name) => name.startsWith(cachePrefix) && name !== cacheName).map((name) => caches.delete(name)),
  );
}

// The address a file is kept under: a folder's is its index.html's, and a
// query does not count.
function keptAddress(url) {
  const address = new URL(url);
  address.search = '';
  address.hash = '';
  if (address.pathname.endsWith('/')) address.pathname += 'index.html';
  return address.href;
}

// Answers event with the kept file it asks for; what is not kept, or not
// asked for by GET, goes to the network.
export function answerFromSite(event) {
  if (event.request.method !== 'GET') return;
  const address = keptAddress(event.request.url);
  event.respondWith(
    caches
      .open(cacheName)
      .then((cache) => cache.match(address))
      .then((kept) => kept ?? fetch(event.request)),
  );
}
