// The core started in a worker. One that cannot start (its WebAssembly not
// loaded, say when the server is gone) fails as the worker failing.

import { ArchiveCore } from './archive_core.js';
import { WorkerFailure } from './worker_protocol.js';

// A promise of an ArchiveCore, rejected with a 'workerFailed' failure.
export function startCore() {
  const core = ArchiveCore.create().catch((error) => {
    console.error(error);
    throw new WorkerFailure('workerFailed');
  });
  // Waited on by the requests to come, not at once.
  core.catch(() => {});
  return core;
}
