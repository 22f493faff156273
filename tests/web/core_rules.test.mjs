// The rules the page asks of the core (core_rules.js over the built module,
// run in node) are the command line's: picture numbers and ranges typed as
// vork74-extract export --numbers takes them, and each picture's info line
// and damage as vork74-extract info reports them.
//
// Paths come from the environment CTest sets: VORK_SITE_DIR (the built
// page), VORK_GOLDEN_DIR and VORK_EXTRACT_PROGRAM.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { fileOf, siteModule, standInForBrowser } from './site_in_node.mjs';

const site = process.env.VORK_SITE_DIR;
const golden = process.env.VORK_GOLDEN_DIR;
const extract = process.env.VORK_EXTRACT_PROGRAM;
if (!site || !golden || !extract) {
  throw new Error('VORK_SITE_DIR, VORK_GOLDEN_DIR and VORK_EXTRACT_PROGRAM are not set: run this through ctest');
}

// An English-speaking browser, besides what the workers' core needs.
standInForBrowser(site);
Object.defineProperty(globalThis, 'navigator', { value: { languages: ['en-GB'] }, configurable: true });

const rules = await siteModule(site, 'core_rules.js');
const { ArchiveCore } = await siteModule(site, 'archive_core.js');
const { describePicture } = await siteModule(site, 'info_panel.js');
await rules.rulesReady;

const work = mkdtempSync(join(tmpdir(), 'vork-core-rules-'));
after(() => rmSync(work, { recursive: true, force: true }));

// Exit status, standard output and error of vork74-extract with args.
function runExtract(...args) {
  const run = spawnSync(extract, args, { encoding: 'utf8' });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

const usageErrorStatus = 2;

test('numbers and ranges: the page takes what export --numbers takes, as the same numbers', () => {
  const highest = 2147483647;
  const cases = [
    ['', null],
    ['0', { first: 0, last: 0 }],
    ['007', { first: 7, last: 7 }],
    ['2147483647', { first: highest, last: highest }],
    ['2147483648', null],
    ['99999999999999999999', null],
    ['-1', null],
    ['+5', null],
    ['0x10', null],
    [' 5', null],
    ['5 ', null],
    ['1e3', null],
    ['１２', null],
    ['5-3', null],
    ['3-5', { first: 3, last: 5 }],
    ['5-5', { first: 5, last: 5 }],
    ['0-2147483647', { first: 0, last: highest }],
    ['3-', null],
    ['-', null],
    ['1-2-3', null],
    ['a-b', null],
  ];
  const archive = join(golden, 'archives', 'odd.chr');
  assert.equal(rules.highestPictureNumber(), highest);
  for (const [typed, expected] of cases) {
    assert.deepEqual(rules.parseNumberRange(typed), expected, `range "${typed}"`);
    // A number alone is a range of one, so the number box takes the same.
    if (!typed.includes('-')) {
      assert.equal(rules.parsePictureNumber(typed), expected && expected.first, `number "${typed}"`);
    }
    const run = runExtract('export', archive, '-o', join(work, 'export'), '-q', `--numbers=${typed}`);
    assert.equal(run.status === usageErrorStatus, expected === null, `export --numbers=${typed}: ${run.stderr}`);
    if (expected === null) assert.match(run.stderr, /--numbers/, typed);
  }
});

test('the range rule and the number as shown', () => {
  const inRange = [
    [0, 5, false, true],
    [4, 5, false, true],
    [5, 5, false, false],
    [5, 5, true, true],
    [2147483647, 0, true, true],
    [-1, 5, true, false],
    [0, 0, false, false],
  ];
  for (const [number, count, hidden, expected] of inRange) {
    assert.equal(rules.numberInRange(number, count, hidden), expected, `${number} of ${count}, hidden ${hidden}`);
  }
  const shown = [
    [0, '0000'],
    [12, '0012'],
    [12345, '12345'],
    [2147483647, '2147483647'],
  ];
  for (const [number, expected] of shown) assert.equal(rules.formatPictureNumber(number), expected);
});

// info's JSON reasons by the page's damage kinds.
const reasonOfKind = {
  rangeOverflow: 'range_overflow',
  tilesPastEnd: 'end_of_file',
  tilesOutsideCanvas: 'outside_canvas',
  cutShort: 'cut_short',
};

// odd.chr with its counted picture 1 claiming 2^32 - 1 tiles from tile 0;
// the file ends with the image table's last three records, that one first.
function endlessArchive() {
  const bytes = readFileSync(join(golden, 'archives', 'odd.chr'));
  bytes.writeUInt32LE(0, bytes.length - 36);
  bytes.writeUInt32LE(0xffffffff, bytes.length - 32);
  const path = join(work, 'endless.chr');
  writeFileSync(path, bytes);
  return path;
}

test('every picture is told and worded as info tells it, damage item by item', async () => {
  const archives = [join(golden, 'archives', 'odd.chr'), join(golden, 'archives', 'damaged.chr'), endlessArchive()];
  const kinds = new Set();
  for (const archive of archives) {
    const json = runExtract('info', '--json', archive);
    assert.equal(json.status, 0, json.stderr);
    const report = JSON.parse(json.stdout);
    const lines = runExtract('info', archive).stdout.trim().split('\n');
    const core = await ArchiveCore.create();
    core.open(fileOf(archive, new Uint8Array(readFileSync(archive))));
    assert.ok(report.pictures.length > 0, archive);
    for (const expected of report.pictures) {
      const info = rules.pictureInfo(core.facts(expected.number));
      const what = `${archive} ${expected.number}`;
      assert.deepEqual(
        {
          number: info.number,
          first_tile: info.firstTile,
          tile_count: info.tileCount,
          width: info.width,
          height: info.height,
          damaged: info.damaged,
          damage: info.damage.map(({ kind, tiles }) => ({ reason: reasonOfKind[kind], tiles })),
        },
        { ...expected, damage: expected.damage.map(({ reason, tiles }) => ({ reason, tiles })) },
        what,
      );
      assert.ok(lines.includes(describePicture(info)), `${what}: ${describePicture(info)}`);
      for (const { kind } of info.damage) kinds.add(kind);
    }
  }
  assert.deepEqual([...kinds].sort(), ['rangeOverflow', 'tilesOutsideCanvas', 'tilesPastEnd']);
});

test('a picture read only in part tells that alone, its damage not looked for', () => {
  const facts = {
    number: 7,
    firstTile: 0,
    tileCount: 300000,
    width: 512,
    height: 512,
    rangeOverflows: false,
    tilesPastEnd: 12,
    tilesOutsideCanvas: 3,
    cutShort: true,
  };
  const info = rules.pictureInfo(facts);
  assert.deepEqual([info.damaged, info.damage], [true, [{ kind: 'cutShort', tiles: 0 }]]);
  assert.equal(
    describePicture(info),
    '0007: first tile 0, 300000 tiles, 512 x 512, damaged: Picture 0007 has too many tiles: it was read only part of the way',
  );
  const whole = rules.pictureInfo({ ...facts, tilesPastEnd: 0, tilesOutsideCanvas: 0, cutShort: false });
  assert.deepEqual([whole.damaged, whole.damage], [false, []]);
});
