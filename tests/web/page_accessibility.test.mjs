// axe-core finds nothing to fault on the page, with no archive and with one
// open, in both languages.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { chooseFile, openPage, paths, startBrowser, waitForPicture } from './page_fixture.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

// Each rule axe finds broken, with the elements that break it.
async function violations(page) {
  // Evaluated through the browser's devtools, which the page's
  // Content-Security-Policy does not stop.
  await page.evaluate(axeSource);
  const results = await page.evaluate(() => window.axe.run(document));
  return results.violations.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target).join(', ')}`);
}

for (const locale of ['en-US', 'ja-JP']) {
  test(`no violation in ${locale}, with no archive and with one open`, async () => {
    const page = await openPage(session, locale);
    assert.deepEqual(await violations(page), [], 'no archive');
    await chooseFile(page, paths.demo);
    await waitForPicture(page, 0);
    await page.waitForFunction(() => document.querySelectorAll('#grid canvas').length === 6);
    assert.deepEqual(await violations(page), [], 'the demo open');
    await page.context().close();
  });
}
