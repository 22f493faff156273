// The page's worker side of the core, archive_core.js over the built
// WebAssembly module, run in node as a worker runs it: every result the
// workers read, field by field with its type, against what the exporter
// writes and info reports of the golden archives; and the failures, by code.
//
// Paths come from the environment CTest sets: VORK_SITE_DIR (the built
// page) and VORK_GOLDEN_DIR.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { crc32, deflateSync, inflateSync } from 'node:zlib';

const site = process.env.VORK_SITE_DIR;
const golden = process.env.VORK_GOLDEN_DIR;
if (!site || !golden) throw new Error('VORK_SITE_DIR and VORK_GOLDEN_DIR are not set: run this through ctest');

// What a worker has and node lacks: self, fetch of the module's own files,
// and FileReaderSync, here reading the stand-in files of fileOf.
globalThis.self = { location: { href: pathToFileURL(join(site, 'core.js')).href } };
const networkFetch = globalThis.fetch;
globalThis.fetch = async (url, options) =>
  String(url).startsWith('file:')
    ? new Response(readFileSync(fileURLToPath(url)), { headers: { 'Content-Type': 'application/wasm' } })
    : networkFetch(url, options);
globalThis.FileReaderSync = class {
  readAsArrayBuffer(part) {
    return part.read();
  }
};

const { ArchiveCore, CoreFailure } = await import(pathToFileURL(join(site, 'archive_core.js')));

// A File as the worker sees it; size may claim more than bytes holds, as of
// a file cut short since it was chosen.
function fileOf(name, bytes, size = bytes.length) {
  return { name, size, slice: (start, end) => ({ read: () => bytes.slice(start, end).buffer }) };
}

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

test('BMP files, alone and in batches, are the exporter files with their names and CRC-32s', async () => {
  const { core } = await opened('odd.chr');
  const cases = [
    { background: null, folder: 'export_bmp', numbers: [0, 1, 3] },
    { background: 0xff8000, folder: 'export_bmp_background', numbers: [0, 1] },
  ];
  for (const { background, folder, numbers } of cases) {
    for (const number of numbers) {
      const name = core.bmpName(number);
      const expected = goldenFile('expected', folder, name);
      const file = core.bmpFile(number, background);
      assert.deepEqual(Object.keys(file).sort(), ['bytes', 'crc', 'cutShort']);
      assert.deepEqual(file.bytes, expected, `${folder}/${name}`);
      assert.deepStrictEqual([file.cutShort, file.crc], [false, crc32(expected)]);
    }
  }
  assert.equal(core.bmpFile(2, null).bytes.length, 0);

  const batch = core.bmpBatch(0, 4, null, 1);
  assert.deepStrictEqual([batch.files.length, batch.next], [1, 1]);
  const rest = core.bmpBatch(1, 4, null, 1 << 20);
  assert.equal(rest.next, 5);
  for (const file of rest.files) {
    assert.deepEqual(Object.keys(file).sort(), ['bytes', 'crc', 'cutShort', 'name', 'number']);
  }
  const decoder = new TextDecoder();
  const files = rest.files.map((file) => ({ ...file, name: decoder.decode(file.name) }));
  assert.deepStrictEqual(
    files,
    [1, 3].map((number) => {
      const bytes = goldenFile('expected', 'export_bmp', `odd_000${number}.bmp`);
      return { number, name: `odd_000${number}.bmp`, bytes, cutShort: false, crc: crc32(bytes) };
    }),
  );
});

test('PNG files hold the exporter file chunks and image data, the head kept by the worker alone', async () => {
  const { core } = await opened('odd.chr');
  const cases = [
    { number: 1, background: null, transparent: false, folder: 'export_png' },
    { number: 0, background: 0x336699, transparent: false, folder: 'export_png_background' },
    { number: 3, background: null, transparent: true, folder: 'export_png_transparent' },
  ];
  for (const { number, background, transparent, folder } of cases) {
    const expected = goldenFile('expected', folder, core.pngName(number));
    const file = await core.pngFile(number, background, transparent);
    assert.deepEqual(Object.keys(file).sort(), ['bytes', 'crc', 'cutShort']);
    assert.deepStrictEqual([file.cutShort, file.crc], [false, crc32(file.bytes)]);
    assert.deepStrictEqual(pngParts(file.bytes), pngParts(expected), `${folder} ${number}`);
  }
  assert.deepStrictEqual(await core.pngFile(2, null, false), { bytes: new Uint8Array(0), cutShort: false, crc: 0 });

  // Another picture between the two stages changes nothing of the first.
  const first = core.call('pngImageData', 1, null);
  core.call('pngImageData', 3, 0x336699);
  const file = core.call('pngFile', first.head, deflateSync(first.bytes), false);
  assert.deepStrictEqual(pngParts(file.bytes), pngParts(goldenFile('expected', 'export_png', 'odd_0001.png')));
});

test('the walk of the records: marked numbers, how far through the file, names', async () => {
  const { core } = await opened('odd.chr');
  assert.deepStrictEqual([...core.markedNumbers(0, 9)], [0, 1, 3]);
  assert.equal(core.nextMarked(4, 9), -1);
  const shares = [0, 2, 4, 100].map((number) => core.shareLookedThrough(number));
  assert.deepStrictEqual(shares, [...shares].sort((a, b) => a - b));
  assert.ok(shares[0] > 0 && shares[3] === 1);
  assert.deepStrictEqual([core.bmpName(12), core.pngName(12)], ['odd_0012.bmp', 'odd_0012.png']);
});

test('a failed call throws a CoreFailure naming its cause by code', async () => {
  const archive = goldenFile('archives', 'odd.chr');
  const core = await ArchiveCore.create();
  const palette = new Uint32Array(256);
  const pngFile = (head, zlibStream) => () => core.call('pngFile', head, zlibStream, false);
  const cases = [
    ['a file that reads short', () => core.open(fileOf('odd.chr', archive, archive.length + 1)), 'fileUnreadable'],
    ['a call with no archive open', () => core.show(0, null), 'internal'],
    ['a PNG head without its palette', pngFile({ width: 1, height: 1, palette: [] }, []), 'internal'],
    ['image data past the memory', pngFile({ width: 1, height: 1, palette }, { length: 2 ** 31 - 1 }), 'outOfMemory'],
  ];
  for (const [what, call, code] of cases) {
    const failed = (error) => error instanceof CoreFailure && error.code === code && error.message === code;
    assert.throws(call, failed, what);
  }
});
