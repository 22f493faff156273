// The page's side of a zip export: runs of picture numbers, in the zip's
// order, rendered by a few workers (zip_worker.js) side by side, each run's
// parts handed to the download in order as soon as the runs before it are
// done, and the central directory last. A worker holds a few credits and
// spends one per part; a part's credit comes back when the part goes to the
// download, so what waits in memory is a few parts per worker, however
// large the zip.

import { text } from './texts.js';
import { JobCancelled, startWorker } from './core_client.js';
import { highestPictureNumber, parseNumberRange } from './core_rules.js';
import { WorkerClient } from './worker_protocol.js';
import { ZipLayout } from './zip_writer.js';

// Workers that render one zip side by side, and the runs of pictures the
// counted ones are cut into for them, per worker: few, since each run starts
// the archive's read-ahead anew, and more than one, so that a worker ahead
// of the download soon has a run the download takes next.
export const exportWorkers = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 4));
const runsPerWorker = 2;

// What the zip holds, as runs of consecutive numbers in order: exactly the
// numbers of range (the text of a range, or null for all pictures), every
// marked record in hidden mode, or the imageCount counted pictures. null
// when range is no range.
export function planRuns({ range, hidden, imageCount }) {
  if (range !== null) {
    const numbers = parseNumberRange(range.trim());
    return numbers && [{ kind: 'range', ...numbers }];
  }
  if (hidden) return [{ kind: 'hidden', first: 0, last: highestPictureNumber() }];
  const runs = Math.max(1, Math.min(exportWorkers * runsPerWorker, imageCount));
  return Array.from({ length: runs }, (_, i) => ({
    kind: 'counted',
    first: Math.floor((i * imageCount) / runs),
    last: Math.floor(((i + 1) * imageCount) / runs) - 1,
  }));
}

// The message at the end of an export into the zip named name, from what
// done resolved to: { kind ('', 'warning'), message }.
export function exportReport({ count, noPicture, cutShort }, name) {
  if (count === 0) return { kind: 'warning', message: text('exportNone') };
  const notes = [text('exportDone', { count, name })];
  if (noPicture.length > 0) {
    const runs = noPicture.map(([from, to]) => (from === to ? `${from}` : `${from}-${to}`));
    const count = noPicture.reduce((sum, [from, to]) => sum + (to - from + 1), 0);
    notes.push(text('exportSkipped', { numbers: runs.join(', '), count }));
  }
  for (const number of cutShort) {
    notes.push(text('cutShort', { number }));
  }
  return { kind: notes.length > 1 ? 'warning' : '', message: notes.join(' / ') };
}

// Parts a worker may have handed over before the download takes them: 16 MiB
// ahead, enough that a worker seldom waits on another.
const creditsPerWorker = 8;

// The parts of one run as they arrive, and its report once it is done.
class RunParts {
  constructor() {
    this.parts = [];
    this.report = null;
    this.arrived = null; // resolves the wait for a part
  }

  push(part, client, report) {
    this.parts.push({ part, client });
    if (report) this.report = report;
    this.arrived?.();
  }

  // The next { part, client (of the worker that rendered it) }, or null
  // after the last.
  async next() {
    for (;;) {
      if (this.parts.length > 0) return this.parts.shift();
      if (this.report) return null;
      await new Promise((resolve) => (this.arrived = resolve));
    }
  }
}

// Exports the runs ([{ kind, first, last }]) of file with settings ({ date,
// format, background, transparent }) through workerCount workers.
// openDownload(onCancelled) opens where the zip goes (downloads.js), only
// once there is an entry for it. onProgress(files, share) gets the count of
// files rendered and how far through the file (0 to 1) the last worker to
// tell has looked.
// done resolves to { count, cutShort, noPicture } or rejects (JobCancelled
// after cancel()).
export class ZipExport {
  constructor({ file, runs, settings, workerCount, openDownload, onProgress }) {
    this.runs = runs;
    this.openDownload = openDownload;
    this.outputs = runs.map(() => new RunParts());
    this.nextRun = 0;
    this.opening = null; // the download, once the first entry is there
    this.stopped = new Promise((_, reject) => (this.stop = reject));
    this.stopped.catch(() => {});
    this.rendered = new Map(); // files rendered, by worker
    this.onProgress = onProgress;
    this.workers = Array.from({ length: Math.min(workerCount, runs.length) }, () => {
      const worker = startWorker('zip_worker.js');
      const client = new WorkerClient(worker);
      client.request('start', { file, credits: creditsPerWorker, ...settings }).catch((error) => this.fail(error));
      this.startRun(client);
      return worker;
    });
    this.done = this.writeZip();
  }

  // Gives the next run to the worker client speaks to, if one is left.
  startRun(client) {
    if (this.nextRun === this.runs.length) return;
    const index = this.nextRun++;
    const output = this.outputs[index];
    const onProgress = (progress) => {
      if (progress.part) output.push(progress.part, client);
      else this.counted(client, progress);
    };
    client.request('run', this.runs[index], { onProgress }).then(
      ({ part, report }) => {
        output.push(part, client, report);
        this.startRun(client);
      },
      (error) => this.fail(error),
    );
  }

  // A worker told the files it rendered and how far through the file it
  // has looked.
  counted(client, { files, share }) {
    this.rendered.set(client, files);
    const total = [...this.rendered.values()].reduce((sum, count) => sum + count, 0);
    this.onProgress(total, share);
  }

  // Waits for promise unless the export stops first.
  unlessStopped(promise) {
    return Promise.race([promise, this.stopped]);
  }

  async writeZip() {
    const layout = new ZipLayout();
    const result = { count: 0, cutShort: [], noPicture: [] };
    try {
      for (const output of this.outputs) {
        for (let next; (next = await this.unlessStopped(output.next())); ) {
          if (next.part.entries.length > 0) {
            this.opening ??= this.openDownload(() => this.cancel());
            const download = await this.unlessStopped(this.opening);
            layout.place(next.part);
            await this.unlessStopped(download.write(next.part.bytes));
          }
          // Answered at once; a worker that failed fails its run.
          next.client.request('credit').catch(() => {});
        }
        result.cutShort.push(...output.report.cutShort);
        result.noPicture.push(...output.report.noPicture);
      }
      if (this.opening) await this.unlessStopped((await this.opening).close(layout.centralDirectory()));
      result.count = layout.entryCount;
      this.endWorkers();
      return result;
    } catch (error) {
      this.fail(error);
      throw error;
    }
  }

  endWorkers() {
    for (const worker of this.workers) worker.terminate();
  }

  fail(error) {
    this.endWorkers();
    this.opening?.then((download) => download.abort(), () => {});
    this.stop(error);
  }

  cancel() {
    this.fail(new JobCancelled());
  }
}
