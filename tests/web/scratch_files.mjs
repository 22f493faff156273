// Scratch folders and the files in them, for the tests of the page and of
// its scripts.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function scratchDir() {
  return mkdtempSync(join(tmpdir(), 'vork-web-test-'));
}

export function removeDir(dir) {
  rmSync(dir, { recursive: true, force: true });
}

export function readFolder(dir) {
  const files = new Map();
  for (const name of readdirSync(dir).sort()) files.set(name, readFileSync(join(dir, name)));
  return files;
}

// The files in a zip, read back by unzip: file name -> bytes.
export function unzippedFiles(zipPath) {
  const dir = scratchDir();
  try {
    execFileSync('unzip', ['-q', zipPath, '-d', dir]);
    return readFolder(dir);
  } finally {
    removeDir(dir);
  }
}

