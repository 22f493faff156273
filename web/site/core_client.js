// The page's side of the workers: requests to the viewer's worker answered
// in turn as promises, and long jobs each in a worker of their own that the
// page can end at any moment.

// The error a worker reported ({ error, code }): its message, and with code
// the failure the core named (archive_core.js).
export function reportedError({ error, code }) {
  return Object.assign(new Error(error), { code });
}

export class ViewerWorker {
  constructor(onCrash) {
    this.onCrash = onCrash;
    this.start();
  }

  start() {
    this.worker = new Worker(new URL('core_worker.js', import.meta.url), { type: 'module' });
    this.pending = new Map();
    this.nextId = 0;
    this.worker.onmessage = ({ data }) => {
      const request = this.pending.get(data.id);
      this.pending.delete(data.id);
      if (data.error === undefined) request.resolve(data.result);
      else request.reject(reportedError(data));
    };
    // The module failed to load or the core aborted: every waiting request
    // fails, and the next archive gets a fresh worker.
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.fail(new Error(event.message || 'worker failed'));
      this.onCrash();
    };
  }

  fail(error) {
    for (const request of this.pending.values()) request.reject(error);
    this.pending.clear();
  }

  // Ends whatever the worker is doing and starts afresh.
  restart() {
    this.worker.terminate();
    this.fail(new Error('restarted'));
    this.start();
  }

  request(type, args = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.worker.postMessage({ id, type, ...args });
    });
  }
}

// Runs one job (job_worker.js) on file; onProgress gets its progress
// messages. The promise holds the job's result; cancel() ends the job at
// once and rejects it with a JobCancelled.
export class JobCancelled extends Error {}

export function startJob(kind, file, args, onProgress) {
  const worker = new Worker(new URL('job_worker.js', import.meta.url), { type: 'module' });
  let settle;
  const done = new Promise((resolve, reject) => {
    settle = { resolve, reject };
  });
  const finish = () => worker.terminate();
  worker.onmessage = ({ data }) => {
    if (data.progress) return onProgress(data.progress);
    finish();
    if (data.error !== undefined) settle.reject(reportedError(data));
    else settle.resolve(data.result);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    finish();
    settle.reject(new Error(event.message || 'worker failed'));
  };
  worker.postMessage({ kind, file, ...args });
  return {
    done,
    cancel() {
      finish();
      settle.reject(new JobCancelled());
    },
  };
}
