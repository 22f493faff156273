// The page offers the picture formats of the core's table, as
// vork74-extract export --help lists them: its zip's format menu, a save
// button for each, and the transparency choice beside those that take it.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { openPage, paths, startBrowser } from './page_fixture.mjs';

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

// The formats export --help lists, in its order: the names --format takes,
// their names for people, and whether --transparent is for them.
function helpFormats() {
  const help = execFileSync(paths.extract, ['export', '--help'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
  const list = (words) => words.split(/, | or /);
  const shownNames = list(help.match(/Write pictures as (.+?) files\./)[1]);
  const names = list(help.match(/--format FORMAT (.+?) --/)[1].replace(' (default)', ''));
  const transparent = list(help.match(/--transparent (.+?) only:/)[1]);
  assert.equal(names.length, shownNames.length);
  return names.map((name, i) => ({
    name,
    shownName: shownNames[i],
    takesTransparency: transparent.includes(shownNames[i]),
  }));
}

test('the format menu and the save buttons are the formats export --help lists', async () => {
  const formats = helpFormats();
  const page = await openPage(session, 'en-US');
  await page.waitForSelector('#saving button', { state: 'attached' });
  const offered = await page.evaluate(() => ({
    menu: [...document.querySelectorAll('#export-format option')].map((option) => [option.value, option.text]),
    buttons: [...document.querySelectorAll('#saving button')].map((button) => [button.id, button.textContent]),
    disabled: [...document.querySelectorAll('#saving button')].every((button) => button.disabled),
    transparentBeside: document.querySelector('#transparent').closest('.save-format')?.querySelector('button').id,
  }));
  assert.deepStrictEqual(
    offered.menu,
    formats.map(({ name, shownName }) => [name, shownName]),
  );
  assert.deepStrictEqual(
    offered.buttons,
    formats.map(({ name, shownName }) => [`save-${name}`, `Save as ${shownName}`]),
  );
  assert.ok(offered.disabled, 'nothing is on display to save');
  const taking = formats.filter((format) => format.takesTransparency);
  assert.equal(offered.transparentBeside, `save-${taking.at(-1).name}`);
  assert.ok(await page.isVisible('#transparent'));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
