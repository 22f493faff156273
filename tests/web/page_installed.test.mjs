// The page as an installed program: Chromium finds nothing missing to
// install it, it keeps working once its server is gone, a new build waits
// for the user, and a .chr the system opens with it opens as a chosen one.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumArgs } from './browser_flags.mjs';
import { restamp, servedCopy } from './site_copies.mjs';
import {
  archiveBytes,
  chooseFile,
  downloadOf,
  exportedFiles,
  paths,
  rainbowPalette,
  removeDir,
  scratchDir,
  startBrowser,
  unzippedFiles,
  waitForPicture,
} from './page_fixture.mjs';

// The file types the Linux package installs.
const linuxTypes = new URL('../../data/vork74-chr.xml', import.meta.url);

let session;
let dir;
before(async () => {
  session = await startBrowser();
  dir = scratchDir();
});
after(async () => {
  await session?.close();
  removeDir(dir);
});

// A page of the site at address once its service worker controls it, so
// that the site's files are kept.
async function controlledPage(context, address) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(address);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return page;
}

// The build of the site a page runs.
function versionOf(page) {
  return page.evaluate(() => document.documentElement.dataset.build);
}

// Makes the worker of the build in site slow to take over, as one started on
// a busy machine may be.
function slowTakeOver(site) {
  const worker = join(site, 'service_worker.js');
  const source = readFileSync(worker, 'utf8');
  const slowed = source.replace(
    'await self.skipWaiting();',
    'await new Promise((resolve) => setTimeout(resolve, 4000));\n    await self.skipWaiting();',
  );
  assert.notEqual(slowed, source);
  writeFileSync(worker, slowed);
}

async function zipOf(page) {
  const download = await downloadOf(page, () => page.click('#export-zip'));
  const path = join(dir, download.name);
  writeFileSync(path, download.bytes);
  return unzippedFiles(path);
}

function assertSameFiles(actual, expected) {
  assert.deepEqual([...actual.keys()], [...expected.keys()]);
  for (const [name, bytes] of expected) assert.ok(actual.get(name).equals(bytes), `${name} differs`);
}

test('Chromium finds nothing missing to install the page, and .chr files go to it by their type', async () => {
  // Installing asks for a normal profile: an incognito one is an error.
  const profile = scratchDir();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    args: chromiumArgs,
  });
  try {
    const page = await context.newPage();
    await page.goto(session.address);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const devtools = await context.newCDPSession(page);
    const { errors: manifestErrors } = await devtools.send('Page.getAppManifest');
    assert.deepEqual(manifestErrors, []);
    const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  } finally {
    await context.close();
    removeDir(profile);
  }
  const manifest = JSON.parse(readFileSync(join(paths.site, 'manifest.webmanifest'), 'utf8'));
  const linuxType = /<mime-type type="([^"]+)"/.exec(readFileSync(linuxTypes, 'utf8'))[1];
  assert.deepEqual(manifest.file_handlers[0].accept, { [linuxType]: ['.chr'] });
});

test('with its server gone the page opens archives, comes back on reload and exports a zip', async () => {
  const served = await servedCopy();
  const context = await session.browser.newContext({ locale: 'en-US' });
  try {
    const page = await controlledPage(context, served.address);
    served.stop();
    await chooseFile(page, paths.demo);
    await waitForPicture(page, 0);
    await page.reload();
    await chooseFile(page, paths.demo);
    await waitForPicture(page, 0);
    assertSameFiles(await zipOf(page), exportedFiles(paths.demo));
    assert.match(await page.textContent('#message'), /written to demo\.zip$/);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
    served.remove();
  }
});

test('a new build waits with a notice while a page is open; the notice reloads into it, as does a later visit', async () => {
  const served = await servedCopy();
  const context = await session.browser.newContext({ locale: 'ja-JP' });
  try {
    const first = await controlledPage(context, served.address);
    const oldBuild = await versionOf(first);
    restamp(served.site, 'a-later-build');
    slowTakeOver(served.site);

    // Another visit finds the new build; both pages say so, and keep theirs.
    const second = await context.newPage();
    await second.goto(served.address);
    for (const page of [first, second]) {
      await page.waitForSelector('#update-notice:not([hidden])', { timeout: 20_000 });
      assert.equal(await page.textContent('#update-notice span'), '新しい版があります。再読み込みしてください');
      assert.equal(await versionOf(page), oldBuild);
    }
    await second.close();

    await first.click('#update-notice button');
    await first.waitForFunction(() => document.documentElement.dataset.build === 'a-later-build', null, {
      timeout: 20_000,
    });
    assert.equal(await first.isHidden('#update-notice'), true);
    await first.close();

    // The next build, and a visit once no page of the one before is open.
    restamp(served.site, 'the-last-build');
    const probe = await controlledPage(context, served.address);
    await probe.waitForSelector('#update-notice:not([hidden])', { timeout: 20_000 });
    await probe.close();
    const later = await controlledPage(context, served.address);
    assert.equal(await versionOf(later), 'the-last-build');
    assert.equal(await later.isHidden('#update-notice'), true);
    assert.deepEqual(later.errors, []);
  } finally {
    await context.close();
    served.remove();
  }
});

test('a page loaded past its service worker streams a zip through it only when both are of one build', async () => {
  const cases = [
    { build: 'same', address: /^http:\/\/127\.0\.0\.1:\d+\/zip-download\// },
    { build: 'newer', address: /^blob:/ },
  ];
  for (const { build, address } of cases) {
    const served = await servedCopy();
    const context = await session.browser.newContext({ locale: 'en-US' });
    try {
      const page = await controlledPage(context, served.address);
      if (build === 'newer') restamp(served.site, 'a-later-build');
      // A forced reload, which goes past the service worker.
      const devtools = await context.newCDPSession(page);
      const loaded = page.waitForEvent('load');
      await devtools.send('Page.reload', { ignoreCache: true });
      await loaded;
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
      await chooseFile(page, paths.demo);
      await waitForPicture(page, 0);
      const download = await downloadOf(page, () => page.click('#export-zip'));
      assert.match(download.url, address, build);
    } finally {
      await context.close();
      served.remove();
    }
  }
});

// A page whose window.launchQueue hands the consumer the page sets to
// window.launchConsumer, as the system's launch of the installed page would
// reach it.
async function launchablePage() {
  const context = await session.browser.newContext({ locale: 'en-US' });
  await context.addInitScript(() => {
    const queue = { setConsumer: (consumer) => (window.launchConsumer = consumer) };
    Object.defineProperty(window, 'launchQueue', { value: queue, configurable: true });
  });
  const page = await context.newPage();
  await page.goto(session.address);
  await page.waitForFunction(() => typeof window.launchConsumer === 'function');
  return page;
}

// Hands the page's consumer handles to files of the origin-private file
// system named and holding what files gives ({ name: bytes }); those named
// in gone are removed before the consumer asks for them.
function launchWith(page, files, gone = []) {
  const contents = Object.entries(files).map(([name, bytes]) => [name, [...bytes]]);
  return page.evaluate(
    async ({ contents, gone }) => {
      const root = await navigator.storage.getDirectory();
      const handles = [];
      for (const [name, bytes] of contents) {
        const handle = await root.getFileHandle(name, { create: true });
        const writable = await handle.createWritable();
        await writable.write(new Uint8Array(bytes));
        await writable.close();
        handles.push(handle);
      }
      for (const name of gone) await root.removeEntry(name);
      await window.launchConsumer({ files: handles });
    },
    { contents, gone },
  );
}

test('a .chr the system opens with the installed page is opened as a chosen one', async () => {
  const small = archiveBytes([[{ x: 0, y: 0, pixel: (i) => i }], [{ x: 16, y: 0, pixel: (i) => 255 - i }]], rainbowPalette());
  const cases = [
    { files: { 'small.chr': small }, name: 'small.chr', count: '2' },
    { files: { 'small.chr': small, 'notes.txt': Buffer.from('notes') }, name: 'small.chr', count: '2' },
    { files: { 'notes.txt': Buffer.from('notes') }, message: 'Not a .chr file: notes.txt' },
    { files: { 'small.chr': small }, gone: ['small.chr'], message: 'The file cannot be read: small.chr' },
  ];
  for (const { files, gone, name, count, message } of cases) {
    const page = await launchablePage();
    await launchWith(page, files, gone);
    if (message) {
      await page.waitForSelector('#message.error');
      assert.equal(await page.textContent('#message'), message);
    } else {
      await waitForPicture(page, 0);
      assert.equal(await page.textContent('#archive-name'), name);
      assert.equal(await page.textContent('#count'), count);
    }
    await page.context().close();
  }
});
