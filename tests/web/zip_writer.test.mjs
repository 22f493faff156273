// The page's zip files, read back by unzip, also past the limits that need
// zip64 records and with entries larger than one part.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { crc32 } from 'node:zlib';
import { partSize, ZipLayout, ZipPart } from '../../web/site/zip_writer.js';
import { removeDir, scratchDir, unzippedFiles } from './scratch_files.mjs';

// The zip of parts laid in order, as the page hands them to the download.
function writeZip(parts, path) {
  const layout = new ZipLayout();
  const bytes = [];
  for (const part of parts.map((p) => p.finish())) {
    layout.place(part);
    bytes.push(part.bytes);
  }
  writeFileSync(path, Buffer.concat([...bytes, layout.centralDirectory()]));
  return path;
}

const utf8 = (name) => new TextEncoder().encode(name);

test('entries of several parts come back with their names and bytes', () => {
  const dir = scratchDir();
  try {
    const date = new Date(2026, 0, 2, 3, 4, 6);
    const parts = [new ZipPart(date), new ZipPart(date), new ZipPart(date)];
    const files = new Map([
      ['chara_0000.bmp', Buffer.from([0x42, 0x4d, 0, 1, 2, 255])],
      ['empty_0001.bmp', Buffer.alloc(0)],
      ['キャラ_0012.bmp', Buffer.from('日本語の名前')],
      ['large_0002.bmp', Buffer.alloc(partSize + 5, 7)],
      ['after_0003.bmp', Buffer.from([1, 2, 3])],
    ]);
    // Part 0 takes the first two, part 1 none, part 2 the rest.
    [...files].forEach(([name, bytes], i) => parts[i < 2 ? 0 : 2].add(utf8(name), bytes, crc32(bytes)));
    const path = writeZip(parts, join(dir, 'a.zip'));
    execFileSync('unzip', ['-tq', path]);
    assert.deepEqual(unzippedFiles(path), new Map([...files].sort(([a], [b]) => (a < b ? -1 : 1))));
    const listing = execFileSync('unzip', ['-l', path]).toString();
    assert.match(listing, /2026-01-02 03:04/);
  } finally {
    removeDir(dir);
  }
});

test('more entries than 65535 are written with zip64 records', () => {
  const dir = scratchDir();
  try {
    const parts = [new ZipPart(), new ZipPart()];
    const count = 70_000;
    for (let i = 0; i < count; ++i) {
      const bytes = Buffer.from([i & 0xff]);
      parts[i < count / 2 ? 0 : 1].add(utf8(`p_${String(i).padStart(5, '0')}.bmp`), bytes, crc32(bytes));
    }
    const path = writeZip(parts, join(dir, 'many.zip'));
    execFileSync('unzip', ['-tq', path]);
    const listing = execFileSync('unzip', ['-l', path], { maxBuffer: 1 << 26 }).toString();
    assert.match(listing, new RegExp(`\\s${count} files\\s*$`));
  } finally {
    removeDir(dir);
  }
});
