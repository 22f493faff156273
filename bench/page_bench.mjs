// Times the web page in the system's headless Chromium:
//   - page load to the first picture on the canvas, cold: a fresh browser
//     and profile each run, the archive chosen as soon as the page has loaded;
//   - a zip of every picture of the archive, from the click to the finished
//     download, against vork74-extract export of the same into a folder, one
//     after the other in each run;
//   - the browser's floor: the same zip, made beforehand, downloaded from a
//     local server, which is what Chromium costs for a download of that size
//     however fast the page makes it;
// with the page's peak memory during one more zip, sampled apart from the
// timed ones since sampling costs processor time: the JavaScript heap of
// the page (CDP Performance metrics, JSHeapUsedSize) and the proportional
// set size (PSS: resident memory, shared pages split among their sharers) of
// all of the browser's processes together, workers and blob storage
// included, before the zip and at its peak.
//
//   node bench/page_bench.mjs SITE_DIR ARCHIVE VORK74_EXTRACT [RUNS]

import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import {
  copyFileSync,
  createReadStream,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { chromium } from 'playwright-core';
import { serveSite } from '../web/serve.mjs';
import { chromiumArgs } from '../tests/web/browser_flags.mjs';

const [site, archive, extract, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 5);
const work = mkdtempSync(join(tmpdir(), 'vork-page-bench-'));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Each process's children: parent pid -> [pid].
function processChildren() {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  return children;
}

// The browser this script started: its child whose name is Chromium's.
function browserProcess() {
  const ours = processChildren().get(process.pid) ?? [];
  return ours.find((pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('chrom'));
}

// Process pid and all its descendants.
function processTree(pid) {
  const children = processChildren();
  const tree = [];
  const pending = [pid];
  while (pending.length > 0) {
    const next = pending.pop();
    tree.push(next);
    pending.push(...(children.get(next) ?? []));
  }
  return tree;
}

// The proportional set size of the processes, in bytes.
function proportionalBytes(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      total += 1024 * Number(rollup.match(/^Pss:\s+(\d+)/m)?.[1] ?? 0);
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

async function launch() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs });
}

async function loadToFirstPicture(address) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const start = performance.now();
    await page.goto(address);
    await page.setInputFiles('#archive-file', archive);
    await page.waitForSelector('#picture[data-number="0"]', { state: 'attached' });
    return performance.now() - start;
  } finally {
    await browser.close();
  }
}

function exportToFolder() {
  const out = mkdtempSync(join(work, 'export-'));
  const start = performance.now();
  execFileSync(extract, ['export', archive, '-o', out, '-q']);
  const elapsed = performance.now() - start;
  const files = readdirSync(out);
  const bytes = files.reduce((sum, name) => sum + statSync(join(out, name)).size, 0);
  rmSync(out, { recursive: true });
  return { elapsed, files: files.length, bytes };
}

// Zips every picture; returns the time from the click to the finished
// download and the zip's size. keep, when given, gets a copy of the zip.
async function zipInPage(page, keep) {
  const start = performance.now();
  const download = page.waitForEvent('download', { timeout: 600_000 });
  await page.click('#export-zip');
  const path = await (await download).path();
  const elapsed = performance.now() - start;
  const bytes = statSync(path).size;
  if (keep) copyFileSync(path, keep);
  rmSync(path);
  return { elapsed, bytes };
}

// Serves file as a download on 127.0.0.1; resolves to { server, address }.
function serveDownload(file) {
  const server = createServer((request, response) => {
    response.writeHead(200, {
      'Content-Type': 'application/zip',
      'Content-Length': statSync(file).size,
      'Content-Disposition': 'attachment; filename="floor.zip"',
    });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({ server, address: `http://127.0.0.1:${server.address().port}/floor.zip` }),
    ),
  );
}

// Downloads address in page; returns the time to the finished download.
async function downloadOnly(page, address) {
  const start = performance.now();
  const download = page.waitForEvent('download', { timeout: 600_000 });
  page.goto(address).catch(() => {}); // a download is no page to load
  const path = await (await download).path();
  const elapsed = performance.now() - start;
  rmSync(path);
  return { elapsed };
}

// The peaks of memory during one zip, sampled every 100 ms.
async function zipMemory(page, cdp, browserPid) {
  const pids = processTree(browserPid);
  const memory = { heapPeak: 0, before: proportionalBytes(pids), peak: 0 };
  const sample = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    memory.heapPeak = Math.max(memory.heapPeak, metrics.find((m) => m.name === 'JSHeapUsedSize').value);
    memory.peak = Math.max(memory.peak, proportionalBytes(pids));
  };
  const sampler = setInterval(sample, 100);
  await zipInPage(page);
  clearInterval(sampler);
  await sample();
  return memory;
}

const { server, address } = await serveSite(site);
try {
  const loads = [];
  for (let run = 0; run < runs; ++run) loads.push(await loadToFirstPicture(address));

  const browser = await launch();
  const browserPid = browserProcess();
  const page = await browser.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(address);
  await page.setInputFiles('#archive-file', archive);
  await page.waitForSelector('#picture[data-number="0"]', { state: 'attached' });
  const exports = [];
  const zips = [];
  const floors = [];
  const madeZip = join(work, 'made.zip');
  await zipInPage(page, madeZip);
  const floorServer = await serveDownload(madeZip);
  const floorPage = await browser.newPage();
  for (let run = 0; run < runs; ++run) {
    exports.push(exportToFolder());
    zips.push(await zipInPage(page));
    floors.push(await downloadOnly(floorPage, floorServer.address));
  }
  floorServer.server.close();
  const memory = await zipMemory(page, cdp, browserPid);
  await browser.close();

  const ms = (value) => `${value.toFixed(0)} ms`;
  const mb = (value) => `${(value / 1e6).toFixed(1)} MB`;
  const exportMedian = median(exports.map((e) => e.elapsed));
  const zipMedian = median(zips.map((z) => z.elapsed));
  console.log(`archive: ${basename(archive)}, ${exports[0].files} pictures; ${runs} runs, medians`);
  console.log(`page load to first picture, cold:  ${ms(median(loads))} (each: ${loads.map(ms).join(', ')})`);
  const each = (values) => values.map((v) => ms(v.elapsed)).join(', ');
  console.log(`vork74-extract export to a folder: ${ms(exportMedian)}, ${mb(exports[0].bytes)} (each: ${each(exports)})`);
  console.log(`zip of all pictures in the page:   ${ms(zipMedian)}, ${mb(zips[0].bytes)} (each: ${each(zips)})`);
  console.log(`ratio zip / export:                ${(zipMedian / exportMedian).toFixed(2)} (target <= 3)`);
  const floorMedian = median(floors.map((f) => f.elapsed));
  console.log(`browser's floor, the zip downloaded: ${ms(floorMedian)} (each: ${each(floors)})`);
  console.log(`ratio zip / browser's floor:       ${(zipMedian / floorMedian).toFixed(2)}`);
  console.log(`page's JS heap, peak during a zip: ${mb(memory.heapPeak)}`);
  console.log(`browser's memory (PSS), peak:      ${mb(memory.peak)} (${mb(memory.before)} before the zip)`);
} finally {
  server.close();
  rmSync(work, { recursive: true, force: true });
}
