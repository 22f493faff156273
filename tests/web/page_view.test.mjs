// The page shows every picture as the exporter writes it, reached by the
// file chooser, a drop, the number box, the buttons, the keys, the wheel and
// the thumbnails, with the range rule and hidden mode of the viewer.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  archiveBytes,
  bmpPixels,
  rainbowPalette,
  removeDir,
  scratchDir,
  writeArchive,
  canvasPixels,
  chooseFile,
  exportedFiles,
  openPage,
  paths,
  startBrowser,
  typeNumber,
  waitForPicture,
} from './page_fixture.mjs';

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

async function assertShowsExported(page, expectedBmp, label) {
  const shown = await canvasPixels(page);
  const expected = bmpPixels(expectedBmp);
  assert.equal(`${shown.width} x ${shown.height}`, `${expected.width} x ${expected.height}`, label);
  assert.ok(shown.rgba.equals(expected.rgba), `${label}: pixels differ`);
}

describe('pictures on the canvas', () => {
  const archives = [
    paths.demo,
    join(paths.golden, 'archives', 'odd.chr'),
    join(paths.golden, 'archives', 'damaged.chr'),
  ];
  for (const archive of archives) {
    test(`every picture of ${archive.split('/').pop()} equals the exported BMP`, async () => {
      const exported = exportedFiles(archive);
      const page = await openPage(session);
      await chooseFile(page, archive);
      await waitForPicture(page, 0);
      assert.equal(Number(await page.textContent('#count')), exported.size);
      let number = 0;
      for (const [name, bytes] of exported) {
        if (number > 0) {
          await typeNumber(page, number);
          await waitForPicture(page, number);
        }
        await assertShowsExported(page, bytes, name);
        ++number;
      }
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('the user background colours entry 0 as --background does', async () => {
    const exported = exportedFiles(paths.demo, ['--background', 'FF8000', '--numbers', '3']);
    const page = await openPage(session);
    await chooseFile(page, paths.demo);
    await waitForPicture(page, 0);
    await page.fill('#background-color', '#ff8000');
    await page.check('#use-background');
    await typeNumber(page, 3);
    await waitForPicture(page, 3);
    await page.waitForFunction(() => true);
    await assertShowsExported(page, exported.get('demo_0003.bmp'), 'demo_0003 on orange');
    await page.context().close();
  });
});

describe('opening', () => {
  test('a file dropped anywhere on the page is opened', async () => {
    const page = await openPage(session);
    const bytes = [...readFileSync(paths.demo)];
    await page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(content)], 'dropped.chr'));
      const target = document.querySelector('#message');
      target.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
      target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    }, bytes);
    await waitForPicture(page, 0);
    assert.equal(await page.textContent('#archive-name'), 'dropped.chr');
    assert.equal(await page.textContent('#count'), '6');
    await assertShowsExported(page, exportedFiles(paths.demo).get('demo_0000.bmp'), 'dropped');
    await page.context().close();
  });

  test('a file that is not a .chr is named and not opened', async () => {
    const page = await openPage(session);
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(['x'], 'notes.txt'));
      document.body.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    });
    await page.waitForSelector('#message.error');
    assert.match(await page.textContent('#message'), /notes\.txt/);
    assert.equal(await page.textContent('#count'), '0');
    await page.context().close();
  });
});

describe('moving between pictures', () => {
  let page;
  before(async () => {
    page = await openPage(session);
    await chooseFile(page, paths.demo);
    await waitForPicture(page, 0);
  });
  after(async () => {
    await page.context().close();
  });

  test('buttons, keys and the wheel step within the counted pictures', async () => {
    const steps = [
      [() => page.click('#next'), 1],
      [() => page.keyboard.press('ArrowRight'), 2],
      [() => page.keyboard.press('PageDown'), 5], // clamped to the last
      [() => page.keyboard.press('ArrowLeft'), 4],
      [() => page.keyboard.press('Home'), 0],
      [() => page.keyboard.press('End'), 5],
      [() => page.keyboard.press('PageUp'), 0],
      [() => page.click('#previous'), 0],
      [() => page.mouse.move(300, 400).then(() => page.mouse.wheel(0, 100)), 1],
      [() => page.mouse.wheel(0, -100), 0],
    ];
    await page.click('#view');
    for (const [action, expected] of steps) {
      await action();
      await waitForPicture(page, expected);
      assert.equal(await page.inputValue('#number'), String(expected));
    }
  });

  test('a key press asks the core once for the picture and what info tells of it', async () => {
    const counted = await openPage(session);
    await counted.addInitScript(() => {
      window.coreRequests = [];
      const post = Worker.prototype.postMessage;
      Worker.prototype.postMessage = function (message, ...rest) {
        if (message?.type) window.coreRequests.push(message.type);
        return post.call(this, message, ...rest);
      };
    });
    await counted.reload();
    await chooseFile(counted, paths.demo);
    await waitForPicture(counted, 0);
    await counted.waitForFunction(() => /^0000:/.test(document.querySelector('#info-shownPicture').textContent));
    await counted.evaluate(() => (window.coreRequests = []));
    await counted.click('#view');
    await counted.keyboard.press('ArrowRight');
    await waitForPicture(counted, 1);
    await counted.waitForFunction(() => /^0001:/.test(document.querySelector('#info-shownPicture').textContent));
    assert.deepEqual(await counted.evaluate(() => window.coreRequests), ['show']);
    await counted.context().close();
  });

  test('the number box takes the exporter numbers and the range rule', async () => {
    await typeNumber(page, 2);
    await waitForPicture(page, 2);
    const cases = [
      ['6', 'warning', '画像は無いにぇ！！'], // past the count, hidden mode off
      ['abc', 'error', '番号は 0 から 2147483647 までの整数で入れてください'],
      ['2147483648', 'error', '番号は 0 から 2147483647 までの整数で入れてください'],
      ['-1', 'error', '番号は 0 から 2147483647 までの整数で入れてください'],
    ];
    for (const [typed, kind, message] of cases) {
      await page.fill('#number', typed);
      await page.waitForSelector(`#message.${kind}`);
      assert.equal(await page.textContent('#message'), message, typed);
      assert.equal(await page.getAttribute('#picture', 'data-number'), '2', typed);
    }
  });

  test('hidden mode reaches the records after the counted run', async () => {
    // Two counted pictures, a record without the marker, then a hidden
    // picture.
    const dir = scratchDir();
    const tile = (x, y, first) => ({ x, y, pixel: (i) => first + i });
    const bytes = archiveBytes([[tile(0, 0, 1)], [tile(16, 0, 7)], [tile(32, 48, 99)]], rainbowPalette(), [
      [2, 1, 0x01000100],
    ]);
    bytes.writeUInt32LE(0, bytes.length - 2 * 12 + 8); // record 2 loses its marker
    const withHidden = writeArchive(dir, 'hidden.chr', bytes);
    const hidden = exportedFiles(withHidden, ['--hidden']);
    assert.deepEqual([...hidden.keys()], ['hidden_0000.bmp', 'hidden_0001.bmp', 'hidden_0003.bmp']);

    const page = await openPage(session);
    await chooseFile(page, withHidden);
    await waitForPicture(page, 0);
    assert.equal(await page.textContent('#count'), '2');
    await typeNumber(page, 3);
    await page.waitForSelector('#message.warning');
    assert.equal(await page.textContent('#message'), '画像は無いにぇ！！');
    await page.check('#hidden');
    await typeNumber(page, 30);
    await typeNumber(page, 3);
    await waitForPicture(page, 3);
    await assertShowsExported(page, hidden.get('hidden_0003.bmp'), 'hidden_0003');
    await page.waitForFunction(() => document.querySelector('#info-hiddenPictures')?.textContent === '1');
    // A record without the marker: the view goes blank.
    await typeNumber(page, 2);
    await waitForPicture(page, 2);
    assert.equal(await page.textContent('#message'), '画像は無いにぇ！');
    assert.equal((await canvasPixels(page)).width, 0);
    await page.context().close();
    removeDir(dir);
  });

  test('a thumbnail opens its picture and every thumbnail is drawn', async () => {
    await page.click('#grid button[data-number="4"]');
    await waitForPicture(page, 4);
    await page.waitForFunction(() =>
      [...document.querySelectorAll('#grid canvas')].every((canvas) => canvas.width > 0),
    );
    assert.equal(await page.locator('#grid button.current').getAttribute('data-number'), '4');
  });

  test('zoom scales the canvas by CSS only, pixels kept crisp', async () => {
    await typeNumber(page, 0);
    await waitForPicture(page, 0);
    const size = () =>
      page.evaluate(() => {
        const canvas = document.querySelector('#picture');
        const box = canvas.getBoundingClientRect();
        return [canvas.width, canvas.height, box.width, box.height, getComputedStyle(canvas).imageRendering];
      });
    await page.selectOption('#zoom', '3');
    const [width, height, shownWidth, shownHeight, rendering] = await size();
    assert.deepEqual([shownWidth, shownHeight], [3 * width, 3 * height]);
    assert.equal(rendering, 'pixelated');
    await page.selectOption('#zoom', 'fit');
    const fitted = await size();
    const view = await page.evaluate(() => [document.querySelector('#view').clientWidth, document.querySelector('#view').clientHeight]);
    assert.ok(Math.abs(Math.min(view[0] - fitted[2], view[1] - fitted[3])) < 1, `fit: ${fitted} in ${view}`);
    await page.selectOption('#zoom', '1');
  });

  test('info tells the counts, the hidden pictures and the shown record', async () => {
    await page.waitForFunction(() => /^\d+$/.test(document.querySelector('#info-hiddenPictures')?.textContent));
    assert.equal(await page.textContent('#info-tiles'), '346');
    assert.equal(await page.textContent('#info-pictures'), '6');
    assert.equal(await page.textContent('#info-hiddenPictures'), '0');
    assert.equal(await page.textContent('#info-damagedPictures'), '0');
    assert.match(await page.textContent('#info-shownPicture'), /^0000: 最初のタイル 0、48 枚、129 × 97$/);
  });

  test('nothing is asked of any origin but the page\'s own', async () => {
    const origin = new URL(session.address).origin;
    assert.ok(page.requests.length > 0);
    for (const url of page.requests) {
      assert.ok(url.startsWith(`${origin}/`), url);
    }
    const response = await page.request.get(session.address);
    const policy = response.headers()['content-security-policy'];
    assert.match(policy, /script-src 'self' 'wasm-unsafe-eval'(;|$)/);
    assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'/);
  });
});

test('the texts follow the browser\'s language', async () => {
  for (const [locale, title, save] of [
    ['en-US', "VORK'74 pic hacker", 'Save as BMP'],
    ['ja-JP', 'ＶＯＲＫ’７４　画像　ハカー', 'BMP で保存'],
  ]) {
    const page = await openPage(session, locale);
    assert.equal(await page.title(), title);
    assert.equal(await page.textContent('#save-bmp'), save);
    await page.context().close();
  }
});
