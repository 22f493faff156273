// The page's side of a zip export: runs of picture numbers, in the zip's
// order, rendered by a few workers (zip_worker.js) side by side, each run's
// parts handed to the download in order as soon as the runs before it are
// done, and the central directory last. A worker holds a few credits and
// spends one per part; a part's credit comes back when the part goes to the
// download, so what waits in memory is a few parts per worker, however
// large the zip.

import { JobCancelled, reportedError } from './core_client.js';
import { ZipLayout } from './zip_writer.js';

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

  push(part, worker, report) {
    this.parts.push({ part, worker });
    if (report) this.report = report;
    this.arrived?.();
  }

  // The next { part, worker }, or null after the last.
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
    const rendered = new Map();
    this.workers = Array.from({ length: Math.min(workerCount, runs.length) }, () => {
      const worker = new Worker(new URL('zip_worker.js', import.meta.url), { type: 'module' });
      worker.onmessage = ({ data }) => {
        if (data.error !== undefined) return this.fail(reportedError(data));
        if (data.progress !== undefined) {
          rendered.set(worker, data.progress.files);
          const files = [...rendered.values()].reduce((sum, count) => sum + count, 0);
          return onProgress(files, data.progress.share);
        }
        this.outputs[data.index].push(data.part, worker, data.report);
        if (data.report) this.startRun(worker);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        this.fail(new Error(event.message || 'worker failed'));
      };
      worker.postMessage({ start: { file, credits: creditsPerWorker, ...settings } });
      this.startRun(worker);
      return worker;
    });
    this.done = this.writeZip();
  }

  startRun(worker) {
    if (this.nextRun === this.runs.length) return;
    const index = this.nextRun++;
    worker.postMessage({ run: { index, ...this.runs[index] } });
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
          next.worker.postMessage({ credit: 1 });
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
