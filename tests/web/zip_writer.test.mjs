// The page's zip files, read back by unzip, also past the limits that need
// zip64 records and with entries larger than one part of the Blob.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { crc32 } from 'node:zlib';
import { joinZip, ZipRun } from '../../web/site/zip_writer.js';
import { removeDir, scratchDir, unzippedFiles } from './scratch_files.mjs';

async function writeZip(runs, path) {
  writeFileSync(path, Buffer.from(await joinZip(runs.map((run) => run.finish())).arrayBuffer()));
  return path;
}

test('entries of several runs come back with their names and bytes', async () => {
  const dir = scratchDir();
  try {
    const date = new Date(2026, 0, 2, 3, 4, 6);
    const runs = [new ZipRun(date), new ZipRun(date), new ZipRun(date)];
    const files = new Map([
      ['chara_0000.bmp', Buffer.from([0x42, 0x4d, 0, 1, 2, 255])],
      ['empty_0001.bmp', Buffer.alloc(0)],
      ['キャラ_0012.bmp', Buffer.from('日本語の名前')],
      ['large_0002.bmp', Buffer.alloc(5 << 20, 7)],
    ]);
    // Run 0 takes the first two, run 1 none, run 2 the rest.
    [...files].forEach(([name, bytes], i) => runs[i < 2 ? 0 : 2].add(name, bytes, crc32(bytes)));
    const path = await writeZip(runs, join(dir, 'a.zip'));
    execFileSync('unzip', ['-tq', path]);
    assert.deepEqual(unzippedFiles(path), new Map([...files].sort(([a], [b]) => (a < b ? -1 : 1))));
    const listing = execFileSync('unzip', ['-l', path]).toString();
    assert.match(listing, /2026-01-02 03:04/);
  } finally {
    removeDir(dir);
  }
});

test('more entries than 65535 are written with zip64 records', async () => {
  const dir = scratchDir();
  try {
    const runs = [new ZipRun(), new ZipRun()];
    const count = 70_000;
    for (let i = 0; i < count; ++i) {
      const bytes = Buffer.from([i & 0xff]);
      runs[i % 2 === 0 && i < count / 2 ? 0 : 1].add(`p_${String(i).padStart(5, '0')}.bmp`, bytes, crc32(bytes));
    }
    const path = await writeZip(runs, join(dir, 'many.zip'));
    execFileSync('unzip', ['-tq', path]);
    const listing = execFileSync('unzip', ['-l', path], { maxBuffer: 1 << 26 }).toString();
    assert.match(listing, new RegExp(`\\s${count} files\\s*$`));
  } finally {
    removeDir(dir);
  }
});
