// Archives built to hurt: the page names what is wrong, never hangs, and
// goes on answering; an archive of a gigabyte opens at once.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  archiveBytes,
  bmpPixels,
  canvasPixels,
  chooseFile,
  exportedFiles,
  openPage,
  paths,
  rainbowPalette,
  removeDir,
  scratchDir,
  startBrowser,
  typeNumber,
  waitForPicture,
  writeArchive,
  writeSparseFile,
} from './page_fixture.mjs';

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

const marker = 0x01000100;
const gib = 2 ** 30;

function u32s(...values) {
  const bytes = Buffer.alloc(4 * values.length);
  values.forEach((value, i) => bytes.writeUInt32LE(value >>> 0, 4 * i));
  return bytes;
}

// After each hostile archive the page still opens and shows the demo.
async function assertStillAnswers(page) {
  await chooseFile(page, paths.demo);
  await waitForPicture(page, 0);
  assert.equal(await page.textContent('#count'), '6');
}

test('a file that is no archive is named in a message', async () => {
  const noise = Buffer.from(Array.from({ length: 5000 }, (_, i) => (i * 131 + 7) & 0xff));
  const cases = [
    ['noise.chr', noise],
    ['empty.chr', Buffer.alloc(0)],
    ['header-only.chr', u32s(0, 0, 0xffffffff)],
  ];
  const page = await openPage(session);
  for (const [name, bytes] of cases) {
    await chooseFile(page, writeArchive(dir, name, bytes));
    await page.waitForSelector(`#message:text("${name} には画像がありません（書庫でないか、壊れています）")`);
    assert.equal(await page.textContent('#count'), '0');
  }
  await assertStillAnswers(page);
  await page.context().close();
});

test('a picture of 4294967295 tiles over a small file is shown as the exporter writes it', async () => {
  const tile = { x: 0, y: 0, pixel: (i) => i };
  const bytes = archiveBytes([[tile]], rainbowPalette(), []);
  bytes.writeUInt32LE(0xffffffff, bytes.length - 12 + 4);
  const archive = writeArchive(dir, 'endless.chr', bytes);
  const page = await openPage(session);
  await chooseFile(page, archive);
  await waitForPicture(page, 0);
  const shown = await canvasPixels(page);
  const expected = bmpPixels(exportedFiles(archive).get('endless_0000.bmp'));
  assert.deepEqual([shown.width, shown.height], [expected.width, expected.height]);
  assert.ok(shown.rgba.equals(expected.rgba));
  await page.waitForFunction(() => document.querySelector('#info-damagedPictures')?.textContent === '1');
  await assertStillAnswers(page);
  await page.context().close();
});

test('a picture whose tiles are a gigabyte of holes is cut short with a warning', async () => {
  const tiles = Math.floor(gib / 260);
  const table = 44 + 260 * tiles + 1024;
  const path = writeSparseFile(join(dir, 'holes.chr'), table + 12, [
    [0, u32s(0, 0, tiles)],
    [table, u32s(0, tiles, marker)],
  ]);
  const page = await openPage(session);
  await chooseFile(page, path);
  await waitForPicture(page, 0, 60_000);
  assert.match(await page.textContent('#message'), /画像 0 はタイルが多すぎるため、途中までしか読んでいません/);
  await assertStillAnswers(page);
  await page.context().close();
});

test('an archive of a gigabyte shows picture 0 at once', async () => {
  // Picture 0 is the first tile; the palette and the table lie a gigabyte on.
  const tiles = Math.floor(gib / 260);
  const tileBytes = Buffer.alloc(260);
  for (let i = 0; i < 256; ++i) tileBytes[4 + i] = i;
  const palette = Buffer.alloc(1024);
  rainbowPalette().forEach((rrggbb, i) => palette.writeUInt32LE(rrggbb, 4 * i));
  const paletteAt = 44 + 260 * tiles;
  const path = writeSparseFile(join(dir, 'gigabyte.chr'), paletteAt + 1024 + 24, [
    [0, u32s(0, 0, tiles)],
    [44, tileBytes],
    [paletteAt, palette],
    [paletteAt + 1024, u32s(0, 1, marker, 1, 1, marker)],
  ]);
  const page = await openPage(session);
  await chooseFile(page, path);
  await waitForPicture(page, 0);
  assert.equal(await page.textContent('#count'), '2');
  assert.equal(await page.evaluate(() => document.querySelector('#picture').width), 17);
  await typeNumber(page, 1);
  await waitForPicture(page, 1);
  await page.context().close();
});

test('a file removed, cut short or written anew after opening is named as unreadable, and nothing is saved from it', async () => {
  // 200 pictures of 64 tiles, 3.3 MB: picture 150 lies in a block the page
  // has not read by the time picture 0 is shown.
  const pictures = Array.from({ length: 200 }, (_, p) =>
    Array.from({ length: 64 }, (_, t) => ({ x: 16 * (t % 8), y: 16 * (t >> 3), pixel: (i) => p + t + i })),
  );
  const bytes = archiveBytes(pictures, rainbowPalette());
  const cases = [
    { name: 'removed.chr', change: (path) => rmSync(path), locale: 'ja-JP', message: 'ファイルを読めません: removed.chr' },
    {
      name: 'cut.chr',
      change: (path) => truncateSync(path, bytes.length >> 1),
      locale: 'en-US',
      message: 'The file cannot be read: cut.chr',
    },
    {
      name: 'rewritten.chr',
      change: (path) => writeFileSync(path, Buffer.from([1, 2])),
      locale: 'en-US',
      message: 'The file cannot be read: rewritten.chr',
    },
  ];
  for (const { name, change, locale, message } of cases) {
    const page = await openPage(session, locale);
    const downloads = [];
    page.on('download', (download) => downloads.push(download));
    const path = writeArchive(dir, name, bytes);
    await chooseFile(page, path);
    await waitForPicture(page, 0);
    // The info job, reading the whole file in a worker of its own, is done.
    await page.waitForFunction(() => document.querySelector('#info-damagedPictures')?.textContent === '0');
    change(path);
    const untilMessage = async (action) => {
      await page.evaluate(() => (document.querySelector('#message').textContent = ''));
      await action();
      await page.waitForFunction((text) => document.querySelector('#message').textContent === text, message, {
        timeout: 20_000,
      });
    };
    await untilMessage(() => typeNumber(page, 150));
    assert.equal(await page.evaluate(() => document.querySelector('#picture').width), 0, name);
    assert.equal(await page.textContent('#info-shownPicture'), '', name);
    // Nothing is on display, so nothing can be saved.
    assert.equal(await page.inputValue('#number'), '', name);
    assert.ok(await page.isDisabled('#save-bmp'), name);
    assert.ok(await page.isDisabled('#save-png'), name);
    await untilMessage(() => page.click('#export-zip'));
    await page.waitForSelector('#export-cancel', { state: 'hidden' });
    assert.equal(downloads.length, 0, name);

    writeArchive(dir, name, bytes);
    await chooseFile(page, path);
    await waitForPicture(page, 0);
    assert.equal(await page.textContent('#count'), '200');
    await typeNumber(page, 150);
    await waitForPicture(page, 150);
    assert.equal(await page.textContent('#message'), '');
    await page.context().close();
  }
});

test("a worker that fails is worded in the page's language, with no English in the Japanese page", async () => {
  // The server stops handing out the core once the archive is open: the
  // export's workers cannot start it, and the viewer's worker, started anew
  // for the next archive, cannot load at all. The page has no service
  // worker, which would hand out the core it keeps.
  const cases = [
    { refused: '**/core.wasm', action: (page) => page.click('#export-zip'), locale: 'ja-JP' },
    { refused: '**/core.js', action: (page) => chooseFile(page, paths.demo), locale: 'ja-JP' },
    { refused: '**/core.js', action: (page) => chooseFile(page, paths.demo), locale: 'en-US' },
  ];
  const expected = {
    'ja-JP': '作業用のワーカーが止まりました。ページを読み込み直してください',
    'en-US': "The page's worker stopped. Please reload the page",
  };
  for (const { refused, action, locale } of cases) {
    const page = await openPage(session, locale, { serviceWorkers: 'block' });
    await chooseFile(page, paths.demo);
    await waitForPicture(page, 0);
    // The info job, in a core of its own, is done.
    await page.waitForFunction(() => /^\d+$/.test(document.querySelector('#info-hiddenPictures')?.textContent));
    await page.route(refused, (route) => route.abort());
    await action(page);
    await page.waitForSelector('#message.error', { timeout: 20_000 });
    const message = await page.textContent('#message');
    assert.equal(message, expected[locale], refused);
    if (locale === 'ja-JP') assert.doesNotMatch(message, /[A-Za-z]/, refused);
    await page.context().close();
  }
});
