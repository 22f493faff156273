// The page's worker side of the core, archive_core.js over the built
// WebAssembly module, run in node as a worker runs it: every result the
// workers read, field by field with its type, against what the exporter
// writes and info reports of the golden archives; and the failures, by code.
//
// Paths come from the environment CTest sets: VORK_SITE_DIR (the built
// page) and VORK_GOLDEN_DIR.

import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { crc32, deflateSync, inflateSync } from 'node:zlib';
import { fileOf, siteModule, standInForBrowser } from './site_in_node.mjs';

const site = process.env.VORK_SITE_DIR;
const golden = process.env.VORK_GOLDEN_DIR;
if (!site || !golden) throw new Error('VORK_SITE_DIR and VORK_GOLDEN_DIR are not set: run this through ctest');

standInForBrowser(site);
const { ArchiveCore, CoreFailure } = await siteModule(site, 'archive_core.js');

function goldenFile(...path) {
  return new Uint8Array(readFileSync(join(golden, ...path)));
}

async function opened(name) {
  const core = await ArchiveCore.create();
  const counts = core.open(fileOf(name, goldenFile('archives', name)));
  return { core, counts };
}

// The info JSON's pictures of archive, as ArchiveCore.facts gives them.
function infoFacts(archive) {
  const reports = readFileSync(join(golden, 'expected', 'info_json', 'stdout.txt'), 'utf8')
    .split(/\n(?=\{)/)
    .map((text) => JSON.parse(text));
  const report = reports.find((each) => each.archive === archive);
  const tiles = (reason, picture) => picture.damage.find((d) => d.reason === reason)?.tiles ?? 0;
  return {
    counts: { tileCount: report.tiles, imageCount: report.picture_count },
    pictures: report.pictures.map((picture) => ({
      number: picture.number,
      firstTile: picture.first_tile,
      tileCount: picture.tile_count,
      width: picture.width,
      height: picture.height,
      rangeOverflows: tiles('range_overflow', picture) > 0,
      tilesPastEnd: tiles('end_of_file', picture),
      tilesOutsideCanvas: tiles('outside_canvas', picture),
      cutShort: false,
    })),
  };
}

// A PNG file's chunks but its image data, and its image data inflated.
function pngParts(bytes) {
  const view = Buffer.from(bytes);
  const chunks = [];
  const imageData = [];
  for (let at = 8; at < view.length; ) {
    const length = view.readUInt32BE(at);
    const chunk = view.subarray(at, at + 12 + length);
    if (chunk.toString('latin1', 4, 8) === 'IDAT') imageData.push(chunk.subarray(8, 8 + length));
    else chunks.push(chunk);
    at += chunk.length;
  }
  return { chunks: Buffer.concat(chunks), imageData: inflateSync(Buffer.concat(imageData)) };
}

function assertShownPicture(picture) {
  assert.deepEqual(Object.keys(picture).sort(), ['cutShort', 'height', 'holdsPicture', 'rgba', 'width']);
  assert.equal(typeof picture.holdsPicture, 'boolean');
  assert.equal(picture.cutShort, false);
  assert.ok(picture.rgba instanceof ArrayBuffer);
  assert.equal(picture.rgba.byteLength, picture.width * picture.height * 4);
}

test("the counts and every picture's facts as info reports them, a first tile past 2^31 unsigned", async () => {
  for (const archive of ['odd.chr', 'damaged.chr']) {
    const { core, counts } = await opened(archive);
    const expected = infoFacts(archive);
    assert.deepStrictEqual(counts, expected.counts);
    for (const facts of expected.pictures) {
      assert.deepStrictEqual(core.facts(facts.number), facts, `${archive} ${facts.number}`);
      const shown = core.show(facts.number, null);
      assert.deepStrictEqual(shown.facts, facts);
      const { facts: _, ...picture } = shown;
      assertShownPicture(picture);
      assert.equal(picture.holdsPicture, true);
      assert.deepEqual([picture.width, picture.height], [facts.width, facts.height]);
    }
  }
});

test('a thumbnail fits its side and an empty record shows nothing', async () => {
  const { core } = await opened('odd.chr');
  const thumbnail = core.thumbnail(1, 8, 0x336699);
  assertShownPicture(thumbnail);
  assert.deepEqual([thumbnail.holdsPicture, thumbnail.width, thumbnail.height], [true, 8, 6]);
  const empty = core.thumbnail(2, 8, null);
  assertShownPicture(empty);
  assert.deepEqual([empty.holdsPicture, empty.width, empty.height], [false, 0, 0]);
});

test('the formats of the table, in its order, each with its fields', async () => {
  const core = await ArchiveCore.create();
  const formats = core.formats();
  for (const format of formats) {
    assert.deepEqual(Object.keys(format).sort(), ['extension', 'mimeType', 'name', 'shownName', 'takesTransparency']);
    assert.equal(typeof format.takesTransparency, 'boolean');
  }
  assert.deepStrictEqual(
    formats.map(({ name, shownName, extension, mimeType, takesTransparency }) => [
      name,
      shownName,
      extension,
      mimeType,
      takesTransparency,
    ]),
    [
      ['bmp', 'BMP', '.bmp', 'image/bmp', false],
      ['png', 'PNG', '.png', 'image/png', true],
    ],
  );
});

// The exporter's files of odd.chr in each format and look, as the golden
// folder holds them, and how a file of the page must equal one: BMP byte for
// byte, PNG in its chunks and its image data inflated, since the browser
// compresses it.
const fileCases = [
  { format: 'bmp', look: { background: null, transparent: false }, folder: 'export_bmp' },
  { format: 'bmp', look: { background: 0xff8000, transparent: false }, folder: 'export_bmp_background' },
  { format: 'png', look: { background: null, transparent: false }, folder: 'export_png' },
  { format: 'png', look: { background: 0x336699, transparent: false }, folder: 'export_png_background' },
  { format: 'png', look: { background: null, transparent: true }, folder: 'export_png_transparent' },
];
const comparedAs = { bmp: (bytes) => Buffer.from(bytes), png: pngParts };

function goldenPictures(folder) {
  return readdirSync(join(golden, 'expected', folder))
    .filter((name) => !name.endsWith('.txt'))
    .map((name) => ({ name, number: Number(name.match(/_(\d+)\./)[1]), bytes: goldenFile('expected', folder, name) }));
}

test('files in each format are the exporter files, with their names and CRC-32s', async () => {
  const { core } = await opened('odd.chr');
  const decoder = new TextDecoder();
  for (const { format, look, folder } of fileCases) {
    const expected = goldenPictures(folder);
    assert.ok(expected.length > 0, folder);
    for (const { name, number, bytes } of expected) {
      const file = await core.pictureFile(format, number, look);
      assert.deepEqual(Object.keys(file).sort(), ['bytes', 'crc', 'cutShort', 'name', 'number']);
      assert.deepStrictEqual(
        [file.number, decoder.decode(file.name), file.cutShort, file.crc],
        [number, name, false, crc32(file.bytes)],
      );
      assert.deepStrictEqual(comparedAs[format](file.bytes), comparedAs[format](bytes), `${folder}/${name}`);
    }
    const empty = await core.pictureFile(format, 2, look);
    assert.deepStrictEqual([empty.bytes.length, empty.crc], [0, 0], format);
  }
});

test('a batch holds files up to its budget, one alone where the browser compresses each', async () => {
  const { core } = await opened('odd.chr');
  const look = { background: null, transparent: false };
  const decoder = new TextDecoder();
  const cases = [
    { format: 'bmp', budget: 1, sizes: [1, 1, 1] },
    { format: 'bmp', budget: 1 << 20, sizes: [3] },
    { format: 'png', budget: 1 << 20, sizes: [1, 1, 1] },
  ];
  for (const { format, budget, sizes } of cases) {
    // Records 0 to 4, batch by batch, each file made whole before the next
    // call, against the same file alone.
    const walked = [];
    for (let number = 0; number <= 4; ) {
      const batch = core.batch(format, number, 4, look, budget);
      walked.push(batch.files.length);
      const files = [];
      for (const file of batch.files) {
        const whole = await core.whole(format, file);
        files.push({ ...whole, name: decoder.decode(whole.name), bytes: comparedAs[format](whole.bytes) });
      }
      for (const file of files) {
        const alone = await core.pictureFile(format, file.number, look);
        assert.deepStrictEqual(file, {
          number: alone.number,
          name: decoder.decode(alone.name),
          bytes: comparedAs[format](alone.bytes),
          cutShort: false,
          crc: crc32(alone.bytes),
        });
        assert.ok([0, 1, 3].includes(file.number), `${format} ${file.number}`);
      }
      number = batch.next;
    }
    assert.deepStrictEqual(walked, sizes, `${format} ${budget}`);
  }
});

test('a file is finished of its start and compressed data alone, whatever the core did since', async () => {
  const { core } = await opened('odd.chr');
  const first = core.call('pictureFile', 'png', 1, null, false);
  const start = first.bytes.slice();
  const uncompressed = first.uncompressed.slice();
  core.call('pictureFile', 'png', 3, 0x336699, true);
  const file = core.call('finishFile', 'png', start, deflateSync(uncompressed));
  assert.deepStrictEqual(pngParts(file.bytes), pngParts(goldenFile('expected', 'export_png', 'odd_0001.png')));
  assert.equal(file.crc, crc32(file.bytes));
});

test("the walk of the records: marked numbers, how far through the file, an export's numbers without picture", async () => {
  const { core } = await opened('odd.chr');
  const look = { background: null, transparent: false };
  for (const [kind, runs] of [['range', [[2, 2]]], ['counted', []]]) {
    core.beginExportRun(kind, 0, 3);
    for (let number = 0; number <= 3; ) number = core.batch('bmp', number, 3, look, 1).next;
    assert.deepStrictEqual(core.endExportRun(), runs, kind);
  }
  assert.deepStrictEqual([...core.markedNumbers(0, 9)], [0, 1, 3]);
  assert.equal(core.nextMarked(4, 9), -1);
  const shares = [0, 2, 4, 100].map((number) => core.shareLookedThrough(number));
  assert.deepStrictEqual(shares, [...shares].sort((a, b) => a - b));
  assert.ok(shares[0] > 0 && shares[3] === 1);
});

test('a failed call throws a CoreFailure naming its cause by code', async () => {
  const archive = goldenFile('archives', 'odd.chr');
  const core = await ArchiveCore.create();
  const { core: open } = await opened('odd.chr');
  const finishFile = (format, zlibStream) => () => core.call('finishFile', format, [], zlibStream);
  const cases = [
    ['a file that reads short', () => core.open(fileOf('odd.chr', archive, archive.length + 1)), 'fileUnreadable'],
    ['a call with no archive open', () => core.show(0, null), 'internal'],
    ['a format the table has not', () => open.call('pictureFile', 'gif', 0, null, false), 'internal'],
    ['an export of no kind', () => open.beginExportRun('some', 0, 1), 'internal'],
    ['a format that compresses nothing finished', finishFile('bmp', []), 'internal'],
    ['compressed data past the memory', finishFile('png', { length: 2 ** 31 - 1 }), 'outOfMemory'],
  ];
  for (const [what, call, code] of cases) {
    const failed = (error) => error instanceof CoreFailure && error.code === code && error.message === code;
    assert.throws(call, failed, what);
  }
});
