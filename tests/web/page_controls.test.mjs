// The page's controls in use: the number box never disagrees with the
// picture on display or the file saved, the thumbnails follow the picture,
// the wheel scrolls a view that can scroll, long work tells how far it has
// come, and the layout holds on a phone, with long names and in both
// languages.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  archiveBytes,
  chooseFile,
  downloadOf,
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

const marker = 0x01000100;
const phone = { width: 390, height: 844 };
const desktop = { width: 1280, height: 800 };

let session;
let dir;
let large; // 3000 pictures of 64 tiles, slow enough to export that it can be interrupted; record 3001 hidden
before(async () => {
  session = await startBrowser();
  dir = scratchDir();
  const pictures = Array.from({ length: 3000 }, (_, p) =>
    Array.from({ length: 64 }, (_, t) => ({ x: 16 * (t % 8), y: 16 * (t >> 3), pixel: (i) => p + t + i })),
  );
  large = writeArchive(dir, 'large.chr', archiveBytes(pictures, rainbowPalette(), [[0, 1, 0], [0, 1, marker]]));
});
after(async () => {
  await session?.close();
  removeDir(dir);
});

async function openLarge(options) {
  const page = await openPage(session, 'en-US', options);
  await chooseFile(page, large);
  await waitForPicture(page, 0);
  return page;
}

// What the number box shows, which picture is on display and the name Save
// as BMP gives, or null while saving is off.
async function boxPictureAndSave(page) {
  const box = await page.inputValue('#number');
  const shown = await page.getAttribute('#picture', 'data-number');
  const saved = (await page.isEnabled('#save-bmp'))
    ? (await downloadOf(page, () => page.click('#save-bmp'))).name
    : null;
  return { box, shown, saved };
}

describe('the number box, the picture on display and the saved file agree', () => {
  const cases = [
    {
      name: 'typed key by key past the last number',
      act: (page) => page.type('#number', '3000'),
      expected: { box: '300', shown: '300', saved: 'large_0300.bmp' },
    },
    {
      name: 'the largest number typed key by key',
      act: (page) => page.type('#number', '2147483647'),
      expected: { box: '2147', shown: '2147', saved: 'large_2147.bmp' },
    },
    {
      name: 'hidden mode turned off while a hidden picture shows',
      act: async (page) => {
        await page.check('#hidden');
        await page.fill('#number', '');
        await page.type('#number', '3001');
        await waitForPicture(page, 3001);
        await page.uncheck('#hidden');
      },
      expected: { box: '', shown: null, saved: null },
    },
  ];
  for (const { name, act, expected } of cases) {
    test(name, async () => {
      const page = await openLarge();
      await page.fill('#number', '');
      await act(page);
      await page.waitForSelector('#message.warning');
      assert.equal(await page.textContent('#message'), 'No picture with that number!!');
      if (expected.shown !== null) await waitForPicture(page, expected.shown);
      assert.deepEqual(await boxPictureAndSave(page), expected);
      await page.context().close();
    });
  }
});

test('the shown picture\'s thumbnail is marked and scrolled into view', async () => {
  const page = await openLarge();
  const marked = () =>
    page.evaluate(() => {
      const cell = document.querySelector('#grid button.current');
      if (!cell) return null;
      const box = cell.getBoundingClientRect();
      const list = document.querySelector('aside').getBoundingClientRect();
      return { number: cell.dataset.number, inView: box.top >= list.top && box.bottom <= list.bottom };
    });
  await page.click('#view');
  for (const [key, number] of [['End', 2999], ['Home', 0], ['PageDown', 10]]) {
    await page.keyboard.press(key);
    await waitForPicture(page, number);
    assert.deepEqual(await marked(), { number: String(number), inView: true }, key);
  }
  await typeNumber(page, 1234);
  await waitForPicture(page, 1234);
  assert.deepEqual(await marked(), { number: '1234', inView: true }, 'typed');
  await page.context().close();
});

test('at 8x zoom the wheel scrolls the picture instead of changing it', async () => {
  const page = await openPage(session);
  await chooseFile(page, paths.demo);
  await waitForPicture(page, 0);
  await page.selectOption('#zoom', '8');
  await page.mouse.move(300, 400);
  await page.mouse.wheel(0, 200);
  await page.waitForFunction(() => document.querySelector('#view').scrollTop > 0);
  assert.equal(await page.getAttribute('#picture', 'data-number'), '0');
  assert.equal(await page.inputValue('#number'), '0');
  await page.context().close();
});

test('opening another archive during an export stops it with a message', async () => {
  const page = await openLarge({ serviceWorkers: 'block' });
  // The export's workers never arrive, so it is still under way however
  // slowly the other archive is chosen.
  const workerHeld = new Promise((resolve) => page.route('**/zip_worker.js', resolve));
  await page.click('#export-zip');
  await workerHeld;
  assert.equal(await page.isVisible('#export-cancel'), true);
  await chooseFile(page, paths.demo);
  await page.waitForSelector('#message:text("Another archive was opened, so the export was stopped")');
  assert.equal(await page.isHidden('#export-cancel'), true);
  assert.equal(await page.isEnabled('#export-zip'), true);
  await page.context().close();
});

test('a count of one is said in the singular', async () => {
  const page = await openPage(session, 'en-US');
  await chooseFile(page, paths.demo);
  await waitForPicture(page, 0);
  await page.selectOption('#export-selection', 'range');
  await page.fill('#export-range', '3');
  await downloadOf(page, () => page.click('#export-zip'));
  await page.waitForSelector('#message:text("1 picture written to demo.zip")');
  await page.context().close();
});

test('looking for hidden pictures through a large sparse file tells how far it has come', async () => {
  // One picture of one tile, then a gigabyte of image table that holds none.
  const table = 44 + 260 + 1024;
  const bytes = archiveBytes([[{ x: 0, y: 0, pixel: (i) => i }]], rainbowPalette());
  const path = writeSparseFile(join(dir, 'sparse.chr'), 2 ** 30, [[0, bytes.subarray(0, table + 12)]]);
  const page = await openPage(session, 'en-US', { serviceWorkers: 'block' });
  await chooseFile(page, path);
  await waitForPicture(page, 0);
  const lookedThrough = /^0 \(\d+% of the file looked through…\)$/;
  await page.waitForFunction(
    (pattern) => new RegExp(pattern).test(document.querySelector('#info-hiddenPictures')?.textContent),
    lookedThrough.source,
  );
  await page.check('#hidden');
  await page.click('#export-zip');
  await page.waitForFunction(() =>
    /^1 picture \(\d+% of the file looked through\)$/.test(document.querySelector('#export-status').textContent),
  );
  await page.click('#export-cancel');
  await page.context().close();
});

describe('the layout holds at every size and in both languages', () => {
  let longName;
  before(() => {
    longName = join(dir, `${'a_very_long_archive_name_'.repeat(8).slice(0, 200)}.chr`);
    assert.equal(longName.split('/').pop().length, 204);
    copyFileSync(paths.demo, longName);
  });

  for (const locale of ['en-US', 'ja-JP']) {
    for (const viewport of [desktop, phone]) {
      test(`${locale} at ${viewport.width} x ${viewport.height}`, async () => {
        const page = await openPage(session, locale, { viewport });
        await chooseFile(page, longName);
        await waitForPicture(page, 0);
        // What an export under way shows.
        await page.selectOption('#export-selection', 'range');
        await page.evaluate(() => {
          for (const id of ['#export-cancel', '#export-progress']) document.querySelector(id).hidden = false;
        });
        const layout = await page.evaluate(() => {
          const box = (selector) => document.querySelector(selector).getBoundingClientRect();
          const controls = [...document.querySelectorAll('#controls :is(button, input, select, progress)')];
          return {
            pageWidth: document.documentElement.scrollWidth,
            offScreen: controls
              .filter((control) => control.checkVisibility() && control.getBoundingClientRect().right > innerWidth)
              .map((control) => control.id || control.outerHTML),
            view: box('#view'),
            aside: box('aside'),
            nameTitle: document.querySelector('#archive-name').title,
          };
        });
        assert.equal(layout.pageWidth, viewport.width, 'nothing scrolls sideways');
        assert.deepEqual(layout.offScreen, []);
        assert.equal(layout.nameTitle, longName.split('/').pop());
        if (viewport === phone) {
          assert.ok(layout.view.bottom <= layout.aside.top, 'the picture above the thumbnails');
          assert.equal(Math.round(layout.view.width), viewport.width);
          assert.ok(layout.view.height >= 200, `the view is ${layout.view.height} px high`);
        }
        await page.context().close();
      });
    }
  }

  for (const locale of ['en-US', 'ja-JP']) {
    test(`the zoom menu keeps its width once used, ${locale}`, async () => {
      const page = await openPage(session, locale);
      const width = () => page.evaluate(() => document.querySelector('#zoom').getBoundingClientRect().width);
      const before = await width();
      for (const zoom of ['fit', '8', '1']) {
        await page.selectOption('#zoom', zoom);
        assert.equal(await width(), before, zoom);
      }
      await page.context().close();
    });
  }
});

test('the page describes itself, and opened as a file says it must be served', async () => {
  const page = await openPage(session, 'en-US');
  assert.match(await page.getAttribute('meta[name="description"]', 'content'), /\.chr/);
  assert.equal(await page.isHidden('#needs-server'), true);
  await page.goto(pathToFileURL(join(paths.site, 'index.html')).href);
  assert.match(await page.textContent('#needs-server'), /served by a web server/);
  assert.equal(await page.isVisible('#needs-server'), true);
  await page.context().close();
});
