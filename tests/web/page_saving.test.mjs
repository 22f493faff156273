// What the page saves is what vork74-extract export writes: the shown
// picture as a BMP file, and a zip of pictures named as the exporter names
// them, which the user can cancel.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  archiveBytes,
  chooseFile,
  downloadOf,
  exportedFiles,
  openPage,
  paths,
  pngPixels,
  rainbowPalette,
  removeDir,
  scratchDir,
  startBrowser,
  typeNumber,
  unzippedFiles,
  waitForPicture,
  writeArchive,
} from './page_fixture.mjs';
import { restamp, servedCopy } from './site_copies.mjs';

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

function assertSameFiles(actual, expected) {
  assert.deepEqual([...actual.keys()], [...expected.keys()]);
  for (const [name, bytes] of expected) assert.ok(actual.get(name).equals(bytes), `${name} differs`);
}

// How the zip reaches the download: streamed through the page's service
// worker, or, where none may register, saved from a Blob at the end; each
// with the start of the download's address.
const zipRoutes = [
  { route: 'streamed', serviceWorkers: 'allow', address: /^http:\/\/127\.0\.0\.1:\d+\/zip-download\// },
  { route: 'Blob', serviceWorkers: 'block', address: /^blob:/ },
];
const streamed = zipRoutes[0];

async function zipOf(page, { address } = streamed) {
  const download = await downloadOf(page, () => page.click('#export-zip'));
  assert.match(download.url, address);
  const path = join(dir, download.name);
  writeFileSync(path, download.bytes);
  return { name: download.name, files: unzippedFiles(path) };
}

test('the shown picture saved as BMP is the exported file, with and without background', async () => {
  const page = await openPage(session);
  await chooseFile(page, paths.demo);
  await waitForPicture(page, 0);
  await typeNumber(page, 3);
  await waitForPicture(page, 3);
  const plain = await downloadOf(page, () => page.click('#save-bmp'));
  assert.equal(plain.name, 'demo_0003.bmp');
  assert.ok(plain.bytes.equals(exportedFiles(paths.demo).get('demo_0003.bmp')));

  await page.fill('#background-color', '#12ab34');
  await page.check('#use-background');
  const coloured = await downloadOf(page, () => page.click('#save-bmp'));
  const expected = exportedFiles(paths.demo, ['--background', '12AB34', '--numbers', '3']);
  assert.ok(coloured.bytes.equals(expected.get('demo_0003.bmp')));
  await page.context().close();
});

test('the shown picture saved as PNG shows the exported PNG, with and without --transparent', async () => {
  const cases = [
    { archive: paths.demo, number: 3, name: 'demo_0003.png' },
    { archive: join(paths.golden, 'archives', 'odd.chr'), number: 0, name: 'odd_0000.png' },
    { archive: join(paths.golden, 'archives', 'damaged.chr'), number: 0, name: 'damaged_0000.png' },
  ];
  for (const { archive, number, name } of cases) {
    const page = await openPage(session);
    await chooseFile(page, archive);
    await waitForPicture(page, 0);
    await typeNumber(page, number);
    await waitForPicture(page, number);
    for (const transparent of [false, true]) {
      await page.setChecked('#transparent', transparent);
      const saved = await downloadOf(page, () => page.click('#save-png'));
      assert.equal(saved.name, name);
      const options = ['--format', 'png', '--numbers', String(number)];
      if (transparent) options.push('--transparent');
      const expected = pngPixels(exportedFiles(archive, options).get(name));
      const actual = pngPixels(saved.bytes);
      assert.deepEqual([actual.width, actual.height], [expected.width, expected.height]);
      assert.ok(actual.rgba.equals(expected.rgba), `${name} transparent: ${transparent}`);
    }
    await page.context().close();
  }
});

test('the zip holds every counted picture as the export folder does, streamed or from a Blob', async () => {
  // 37 pictures of 512 x 512, 263 KB each: the zip takes several parts, and
  // as one range a run of several parts, the last one not full.
  const corners = (p) => [
    { x: 0, y: 0, pixel: (i) => p + i },
    { x: 496, y: 496, pixel: (i) => p * 3 + i },
  ];
  const pictures = Array.from({ length: 37 }, (_, p) => corners(p));
  const large = writeArchive(dir, 'large_pictures.chr', archiveBytes(pictures, rainbowPalette()));
  for (const route of zipRoutes) {
    for (const archive of [paths.demo, join(paths.golden, 'archives', 'damaged.chr'), large]) {
      const page = await openPage(session, 'ja-JP', route);
      await chooseFile(page, archive);
      await waitForPicture(page, 0);
      const zip = await zipOf(page, route);
      assert.equal(zip.name, archive.split('/').pop().replace('.chr', '.zip'));
      assertSameFiles(zip.files, exportedFiles(archive));
      assert.match(await page.textContent('#message'), /^\d+ 枚を .*\.zip に書き出しました$/);
      await page.context().close();
    }
  }
  const page = await openPage(session);
  await chooseFile(page, large);
  await waitForPicture(page, 0);
  await page.selectOption('#export-selection', 'range');
  await page.fill('#export-range', '0-36');
  assertSameFiles((await zipOf(page)).files, exportedFiles(large, ['--numbers', '0-36']));
  await page.context().close();
});

test('a zip of PNG files shows what --format png exports, with and without --transparent', async () => {
  // A name holding ".bmp" before its extension keeps it: scan.bmp_0000.png.
  const scan = writeArchive(dir, 'scan.bmp.chr', readFileSync(paths.demo));
  for (const archive of [paths.demo, scan]) {
    const page = await openPage(session);
    await chooseFile(page, archive);
    await waitForPicture(page, 0);
    await page.selectOption('#export-format', 'png');
    for (const transparent of [false, true]) {
      await page.setChecked('#transparent', transparent);
      const zip = await zipOf(page);
      const expected = exportedFiles(archive, ['--format', 'png', ...(transparent ? ['--transparent'] : [])]);
      assert.deepEqual([...zip.files.keys()], [...expected.keys()]);
      for (const [name, bytes] of expected) {
        const actual = pngPixels(zip.files.get(name));
        const wanted = pngPixels(bytes);
        assert.deepEqual([actual.width, actual.height], [wanted.width, wanted.height], name);
        assert.ok(actual.rgba.equals(wanted.rgba), `${name} transparent: ${transparent}`);
      }
    }
    await page.context().close();
  }
});

test('a range and hidden mode zip what --numbers and --hidden export', async () => {
  // Pictures 0 and 1 counted; 2 without the marker; 3 hidden.
  const tile = (x, y, first) => ({ x, y, pixel: (i) => first + 3 * i });
  const bytes = archiveBytes([[tile(0, 0, 1)], [tile(16, 16, 2)], [tile(0, 32, 5)]], rainbowPalette(), [
    [1, 2, 0x01000100],
  ]);
  bytes.writeUInt32LE(0, bytes.length - 2 * 12 + 8);
  const archive = writeArchive(dir, 'ranges.chr', bytes);
  const page = await openPage(session);
  await chooseFile(page, archive);
  await waitForPicture(page, 0);

  await page.selectOption('#export-selection', 'range');
  await page.fill('#export-range', '1-3');
  assertSameFiles((await zipOf(page)).files, exportedFiles(archive, ['--numbers', '1-3']));
  assert.match(await page.textContent('#message'), /番号 2 には画像がありません/);

  await page.selectOption('#export-selection', 'all');
  await page.check('#hidden');
  assertSameFiles((await zipOf(page)).files, exportedFiles(archive, ['--hidden']));

  await page.selectOption('#export-selection', 'range');
  await page.fill('#export-range', '3-1');
  await page.click('#export-zip');
  await page.waitForSelector('#message.error');
  await page.context().close();
});

// The runs of numbers export --numbers range warns hold no picture, in
// order, as "A-B" or "A".
function runsExportReports(archive, range) {
  const dir = scratchDir();
  try {
    const { stderr } = spawnSync(paths.extract, ['export', archive, '-o', dir, '-q', '--numbers', range], {
      encoding: 'utf8',
    });
    return [...stderr.matchAll(/pictures? (\d+)(?:-(\d+))? of .* no picture/g)]
      .map(([, from, to]) => [Number(from), Number(to ?? from)])
      .sort((a, b) => a[0] - b[0])
      .map(([from, to]) => (from === to ? `${from}` : `${from}-${to}`));
  } finally {
    removeDir(dir);
  }
}

test('the numbers a range zip reports holding no picture are those export --numbers reports', async () => {
  // Records 0 and 1 counted, 3 and 6 hidden, 2, 4, 5 and 7 without the
  // marker; the file ends after record 7.
  const tile = (x, y, first) => ({ x, y, pixel: (i) => first + 3 * i });
  const marker = 0x01000100;
  const gaps = [[0, 1, 0], [1, 1, marker], [0, 1, 0], [0, 1, 0], [1, 1, marker], [0, 1, 0]];
  const archive = writeArchive(dir, 'gaps.chr', archiveBytes([[tile(0, 0, 1)], [tile(16, 16, 2)]], rainbowPalette(), gaps));
  const page = await openPage(session, 'en-US');
  await chooseFile(page, archive);
  await waitForPicture(page, 0);
  await page.selectOption('#export-selection', 'range');
  for (const range of ['0-9', '1-7', '3-5', '6', '2-3']) {
    await page.fill('#export-range', range);
    assertSameFiles((await zipOf(page)).files, exportedFiles(archive, ['--numbers', range]));
    const message = await page.textContent('#message');
    const reported = message.match(/Numbers? (.*) holds? no picture/)?.[1].split(', ') ?? [];
    assert.deepEqual(reported, runsExportReports(archive, range), range);
    if (range === '2-3') assert.match(message, /Number 2 holds no picture/);
  }
  await page.context().close();
});

// 3000 pictures of 64 tiles: an export long enough to be caught under way.
function slowExportArchive() {
  const pictures = Array.from({ length: 3000 }, (_, p) =>
    Array.from({ length: 64 }, (_, t) => ({ x: 16 * (t % 8), y: 16 * (t >> 3), pixel: (i) => p + t + i })),
  );
  return writeArchive(dir, 'large.chr', archiveBytes(pictures, rainbowPalette()));
}

test('an export can be cancelled, streamed or from a Blob, and the page goes on', async () => {
  const archive = slowExportArchive();
  for (const route of zipRoutes) {
    const page = await openPage(session, 'ja-JP', route);
    const downloads = [];
    page.on('download', (download) => downloads.push(download));
    await chooseFile(page, archive);
    await waitForPicture(page, 0);
    await page.click('#export-zip');
    await page.waitForSelector('#export-cancel:not([hidden])');
    await page.waitForFunction(() => /\d+ \/ 3000/.test(document.querySelector('#export-status').textContent));
    await page.click('#export-cancel');
    await page.waitForSelector('#message:text("書き出しを中止しました")');
    assert.equal(await page.isEnabled('#export-zip'), true);
    assert.equal(await page.isHidden('#export-cancel'), true);
    await typeNumber(page, 2999);
    await waitForPicture(page, 2999);
    // A streamed download has begun by now; it must end failed, never
    // looking like a whole zip. A Blob is never saved.
    assert.equal(downloads.length, route === streamed ? 1 : 0, route.route);
    if (route === streamed) assert.notEqual(await downloads[0].failure(), null);

    await page.selectOption('#export-selection', 'range');
    await page.fill('#export-range', '2990-2999');
    const zip = await zipOf(page, route);
    assertSameFiles(zip.files, exportedFiles(archive, ['--numbers', '2990-2999']));
    await page.context().close();
  }
});

// Stops the service worker that controls page, as a browser may, and waits
// until it has stopped. Workers of pages closed before may still be
// reporting, so the worker is picked by the page it controls.
async function stopServiceWorker(page) {
  const devtools = await page.context().newCDPSession(page);
  const { targetInfo } = await devtools.send('Target.getTargetInfo');
  let versionId = null;
  let stopped;
  const wasStopped = new Promise((resolve) => (stopped = resolve));
  const controlling = new Promise((resolve) => {
    devtools.on('ServiceWorker.workerVersionUpdated', ({ versions }) => {
      for (const version of versions) {
        if (version.controlledClients?.includes(targetInfo.targetId)) resolve((versionId = version.versionId));
        if (version.versionId === versionId && version.runningStatus === 'stopped') stopped();
      }
    });
  });
  await devtools.send('ServiceWorker.enable');
  await devtools.send('ServiceWorker.stopWorker', { versionId: await controlling });
  await wasStopped;
  await devtools.detach();
}

// Stops the page's service worker just before the browser asks it for the
// next streamed download: the worker started anew to answer has never heard
// of that download, and the request goes past it.
async function stopWorkerBeforeNextDownload(page) {
  await page.exposeFunction('stopServiceWorker', () => stopServiceWorker(page));
  await page.evaluate(() => {
    const append = Element.prototype.append;
    Element.prototype.append = function (...nodes) {
      if (!nodes.some((node) => node instanceof HTMLIFrameElement && node.src.includes('/zip-download/'))) {
        return append.apply(this, nodes);
      }
      Element.prototype.append = append;
      window.stopServiceWorker().then(() => append.apply(this, nodes));
    };
  });
}

test('a download the service worker never begins stops the export with a message; the next one works', async () => {
  // The demo's zip fits in the parts the worker's stream asks for before
  // anyone reads it; 80 pictures of 512 x 512 take ten parts, far more.
  const pictures = Array.from({ length: 80 }, (_, p) => [
    { x: 0, y: 0, pixel: (i) => p + i },
    { x: 496, y: 496, pixel: (i) => p * 5 + i },
  ]);
  const tenParts = writeArchive(dir, 'ten_parts.chr', archiveBytes(pictures, rainbowPalette()));
  const cases = [
    {
      archive: paths.demo,
      locale: 'ja-JP',
      message: 'ダウンロードを始められず、書き出しを中止しました。もう一度書き出してください',
    },
    {
      archive: tenParts,
      locale: 'en-US',
      message: 'The download could not start, so the export was stopped. Please export again',
    },
  ];
  for (const { archive, locale, message } of cases) {
    const page = await openPage(session, locale);
    const downloads = [];
    page.on('download', (download) => downloads.push(download));
    await chooseFile(page, archive);
    await waitForPicture(page, 0);
    await stopWorkerBeforeNextDownload(page);
    await page.click('#export-zip');
    await page.waitForSelector('#message.error', { timeout: 20_000 });
    assert.equal(await page.textContent('#message'), message);
    assert.equal(await page.isEnabled('#export-zip'), true);
    assert.equal(await page.isHidden('#export-cancel'), true);
    assert.equal(downloads.length, 0);

    const zip = await zipOf(page);
    assertSameFiles(zip.files, exportedFiles(archive));
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

test('a service worker stopped during a download fails it and stops the export with a message', async () => {
  const archive = slowExportArchive();
  const page = await openPage(session, 'en-US');
  await chooseFile(page, archive);
  await waitForPicture(page, 0);
  const began = page.waitForEvent('download');
  await page.click('#export-zip');
  const download = await began;
  await stopServiceWorker(page);
  // The page notices within two reminders to the worker, 10 s apart.
  await page.waitForSelector('#message.error', { timeout: 40_000 });
  assert.equal(
    await page.textContent('#message'),
    'The download stopped part way, so the export was stopped. Please export again',
  );
  assert.equal(await page.isEnabled('#export-zip'), true);
  assert.notEqual(await download.failure(), null);

  await page.selectOption('#export-selection', 'range');
  await page.fill('#export-range', '2990-2999');
  assertSameFiles((await zipOf(page)).files, exportedFiles(archive, ['--numbers', '2990-2999']));
  await page.context().close();
});

test('exports go on while another tab brings a new build, and once it takes the page over', async () => {
  // A copy of the site whose build can change while a page is open.
  const { site, address, remove } = await servedCopy();
  const context = await session.browser.newContext({ locale: 'en-US' });
  try {
    const first = await context.newPage();
    await first.goto(address);
    await first.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await chooseFile(first, paths.demo);
    await waitForPicture(first, 0);
    await first.evaluate(() =>
      navigator.serviceWorker.addEventListener('controllerchange', () => (window.takenOver = true)),
    );
    restamp(site, 'a-later-build');
    const second = await context.newPage();
    await second.goto(address);
    // The new build waits while the first page is open.
    await first.waitForSelector('#update-notice:not([hidden])', { timeout: 20_000 });
    assertSameFiles((await zipOf(first)).files, exportedFiles(paths.demo));
    assert.equal(await first.evaluate(() => window.takenOver), undefined);

    // The second page takes the new build, whose worker takes both over.
    await second.waitForSelector('#update-notice:not([hidden])', { timeout: 20_000 });
    await second.click('#update-notice button');
    await first.waitForFunction(() => window.takenOver === true, null, { timeout: 20_000 });
    assertSameFiles((await zipOf(first)).files, exportedFiles(paths.demo));
    assert.match(await first.textContent('#message'), /written to demo\.zip$/);
  } finally {
    await context.close();
    remove();
  }
});
