// What the page's tests share: the page served from the web build, the
// system's Chromium driven by playwright-core, the exporter's files to
// compare with, and small archives written on the spot.
//
// Paths come from the environment CTest sets: VORK_SITE_DIR (the built
// page), VORK_EXTRACT_PROGRAM (vork74-extract), VORK_DEMO_ARCHIVE and
// VORK_GOLDEN_DIR.

import { execFileSync } from 'node:child_process';
import { closeSync, ftruncateSync, openSync, readFileSync, writeFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { crc32, inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { serveSite } from '../../web/serve.mjs';
import { chromiumArgs } from './browser_flags.mjs';
import { readFolder, removeDir, scratchDir } from './scratch_files.mjs';

export { readFolder, removeDir, scratchDir, unzippedFiles } from './scratch_files.mjs';

export const paths = {
  site: process.env.VORK_SITE_DIR,
  extract: process.env.VORK_EXTRACT_PROGRAM,
  demo: process.env.VORK_DEMO_ARCHIVE,
  golden: process.env.VORK_GOLDEN_DIR,
};
for (const [name, path] of Object.entries(paths)) {
  if (!path) throw new Error(`The ${name} path is not set: run the page's tests through ctest`);
}


export async function startBrowser() {
  const { server, address } = await serveSite(paths.site);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs });
  return {
    address,
    browser,
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// A page of the served site in its own context (locale ja-JP unless given;
// serviceWorkers 'block' keeps its service worker from registering; a
// viewport of 1280 x 800 unless given), every request it makes recorded in
// page.requests.
export async function openPage(
  { browser, address },
  locale = 'ja-JP',
  { serviceWorkers = 'allow', viewport = { width: 1280, height: 800 } } = {},
) {
  const context = await browser.newContext({ locale, serviceWorkers, viewport });
  const page = await context.newPage();
  page.requests = [];
  page.errors = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(address);
  return page;
}

// Opens path through the page's real file chooser.
export async function chooseFile(page, path) {
  const chooser = page.waitForEvent('filechooser');
  await page.click('.open-button');
  await (await chooser).setFiles(path);
}

// Waits until the canvas holds picture number (blank or not).
export async function waitForPicture(page, number, timeout = 10_000) {
  await page.waitForSelector(`#picture[data-number="${number}"]`, { state: 'attached', timeout });
}

// Shows number by typing it into the number box.
export async function typeNumber(page, number) {
  await page.fill('#number', String(number));
}

// The canvas's pixels: { width, height, rgba: Buffer }.
export async function canvasPixels(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.querySelector('#picture');
    const { width, height } = canvas;
    if (width === 0 || height === 0) return { width, height, base64: '' };
    const bytes = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return { width, height, base64: btoa(binary) };
  });
  return { width, height, rgba: Buffer.from(base64, 'base64') };
}

// The picture an 8-bit BMP file shows, top row first: { width, height,
// rgba }, read by hand from the file's own fields.
export function bmpPixels(bytes) {
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  const pixelsAt = bytes.readUInt32LE(10);
  const stride = (width + 3) & ~3;
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const row = pixelsAt + (height - 1 - y) * stride;
    for (let x = 0; x < width; ++x) {
      const entry = 54 + 4 * bytes[row + x];
      rgba.set([bytes[entry + 2], bytes[entry + 1], bytes[entry], 255], 4 * (y * width + x));
    }
  }
  return { width, height, rgba };
}

// The picture an 8-bit indexed PNG file shows, top row first: { width,
// height, rgba }, alpha from its tRNS chunk. Read by hand, with every chunk's
// CRC checked; rows must use filter type None, as indexed files here do.
export function pngPixels(bytes) {
  const chunks = new Map();
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (crc32(bytes.subarray(at + 4, at + 8 + length)) !== bytes.readUInt32BE(at + 8 + length)) {
      throw new Error(`The CRC of ${type} does not match`);
    }
    chunks.set(type, [...(chunks.get(type) ?? []), body]);
    at += 12 + length;
  }
  const header = chunks.get('IHDR')[0];
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  if (header[8] !== 8 || header[9] !== 3) throw new Error('Not an 8-bit indexed PNG');
  const palette = chunks.get('PLTE')[0];
  const alpha = chunks.get('tRNS')?.[0] ?? Buffer.alloc(0);
  const rows = inflateSync(Buffer.concat(chunks.get('IDAT')));
  if (rows.length !== height * (width + 1)) throw new Error('The image data has the wrong size');
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const row = y * (width + 1);
    if (rows[row] !== 0) throw new Error(`Row ${y} has filter type ${rows[row]}`);
    for (let x = 0; x < width; ++x) {
      const index = rows[row + 1 + x];
      const colour = palette.subarray(3 * index, 3 * index + 3);
      rgba.set([...colour, index < alpha.length ? alpha[index] : 255], 4 * (y * width + x));
    }
  }
  return { width, height, rgba };
}

// What vork74-extract export writes for archive with extra options: file
// name -> bytes.
export function exportedFiles(archive, options = []) {
  const dir = scratchDir();
  try {
    execFileSync(paths.extract, ['export', archive, '-o', dir, '-q', ...options]);
    return readFolder(dir);
  } finally {
    removeDir(dir);
  }
}

// The bytes of a download the page starts with action, and its address.
export async function downloadOf(page, action) {
  const download = page.waitForEvent('download', { timeout: 60_000 });
  await action();
  const done = await download;
  return { name: done.suggestedFilename(), url: done.url(), bytes: readFileSync(await done.path()) };
}

// An archive of pictures, each a list of tiles { x, y, pixel(i) -> index },
// with the palette given (256 numbers 0xRRGGBB), as the file format lays it
// out; extra records after them as [first, count, marker].
export function archiveBytes(pictures, palette, extraRecords = []) {
  const tiles = pictures.flat();
  const records = [];
  let first = 0;
  for (const picture of pictures) {
    records.push([first, picture.length, 0x01000100]);
    first += picture.length;
  }
  records.push(...extraRecords);
  const bytes = Buffer.alloc(44 + 260 * tiles.length + 1024 + 12 * records.length);
  bytes.writeUInt32LE(tiles.length, 8);
  tiles.forEach((tile, t) => {
    const at = 44 + 260 * t;
    bytes.writeUInt16LE(tile.x, at);
    bytes.writeUInt16LE(tile.y, at + 2);
    for (let i = 0; i < 256; ++i) bytes[at + 4 + i] = tile.pixel(i) & 0xff;
  });
  const paletteAt = 44 + 260 * tiles.length;
  palette.forEach((rrggbb, i) => bytes.writeUInt32LE(rrggbb, paletteAt + 4 * i));
  records.forEach((record, r) => {
    record.forEach((value, f) => bytes.writeUInt32LE(value >>> 0, paletteAt + 1024 + 12 * r + 4 * f));
  });
  return bytes;
}

export function rainbowPalette() {
  return Array.from({ length: 256 }, (_, i) => ((i * 37) & 0xff) << 16 | ((i * 91) & 0xff) << 8 | (255 - i));
}

export function writeArchive(dir, name, bytes) {
  const path = join(dir, name);
  writeFileSync(path, bytes);
  return path;
}

// A sparse file of size bytes holding only pieces ({ offset: bytes }).
export function writeSparseFile(path, size, pieces) {
  const fd = openSync(path, 'w');
  try {
    ftruncateSync(fd, size);
    for (const [offset, bytes] of pieces) writeSync(fd, bytes, 0, bytes.length, offset);
  } finally {
    closeSync(fd);
  }
  return path;
}
