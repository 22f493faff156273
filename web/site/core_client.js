// The page's side of the workers: requests to the viewer's worker answered
// in turn as promises, and long jobs each in a worker of their own that the
// page can end at any moment.

import { WorkerClient } from './worker_protocol.js';

// A request or job the page ended itself: nothing to tell the user.
export class JobCancelled extends Error {}

export function startWorker(script) {
  return new Worker(new URL(script, import.meta.url), { type: 'module' });
}

export class ViewerWorker {
  constructor(onCrash) {
    this.onCrash = onCrash;
    this.start();
  }

  // A worker that fails to load or whose core aborts fails every waiting
  // request and calls onCrash; the next archive gets a fresh worker.
  start() {
    this.worker = startWorker('core_worker.js');
    this.client = new WorkerClient(this.worker, { onCrash: () => this.onCrash() });
  }

  // Ends whatever the worker is doing and starts afresh.
  restart() {
    this.worker.terminate();
    this.client.failAll(new JobCancelled());
    this.start();
  }

  request(type, args = {}) {
    return this.client.request(type, args);
  }
}

// Runs one job (job_worker.js) of type with args; onProgress gets its
// progress. The promise holds the job's result; cancel() ends the job at
// once and rejects it with a JobCancelled.
export function startJob(type, args, onProgress) {
  const worker = startWorker('job_worker.js');
  const client = new WorkerClient(worker);
  const done = client.request(type, args, { onProgress }).finally(() => worker.terminate());
  return {
    done,
    cancel() {
      worker.terminate();
      client.failAll(new JobCancelled());
    },
  };
}
