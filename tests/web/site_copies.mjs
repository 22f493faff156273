// Copies of the built site, served on their own so that a test may stop the
// server or make the copy a new build.

import { cpSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { serveSite } from '../../web/serve.mjs';
import { paths, removeDir, scratchDir } from './page_fixture.mjs';

// A copy of the built site, served: { site, address, stop(), remove() };
// stop() also drops the connections the browser keeps open.
export async function servedCopy() {
  const site = scratchDir();
  cpSync(paths.site, site, { recursive: true });
  const { server, address } = await serveSite(site);
  const stop = () => {
    server.close();
    server.closeAllConnections();
  };
  return {
    site,
    address,
    stop,
    remove() {
      stop();
      removeDir(site);
    },
  };
}

// Makes the copy in site a build of version, as the build would stamp it:
// the site's version and its service worker both name it.
export function restamp(site, version) {
  const stamp = join(site, 'site_version.js');
  const old = /siteVersion = '([^']+)'/.exec(readFileSync(stamp, 'utf8'))[1];
  for (const file of [stamp, join(site, 'service_worker.js')]) {
    writeFileSync(file, readFileSync(file, 'utf8').replaceAll(old, version));
  }
}
