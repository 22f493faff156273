// The one message protocol between the page and every worker it starts: the
// viewer's, the info job's, the zip workers and the download service worker
// with its ports. The page asks, the worker answers:
//
//   request   { id, type, ...args }
//   answer    { id, result }
//   failure   { id, error: { code, args } }
//   progress  { id, progress }        (any number, before the answer)
//
// A failure names its code and what wording it needs; the page words it in
// its own language (texts.js), so no English crosses from a worker.

// A request failed for the reason code names, with args for its wording:
// 'fileUnreadable' ({ name }), 'workerFailed', 'outOfMemory', 'internal',
// 'unknownRequest' ({ type }), or a worker's own.
export class WorkerFailure extends Error {
  constructor(code, args = {}) {
    super(code);
    this.name = 'WorkerFailure';
    this.code = code;
    this.args = args;
  }
}

// An answer or progress whose buffers move to the other side instead of
// being copied.
class Transferred {
  constructor(value, transfer) {
    this.value = value;
    this.transfer = transfer;
  }
}

export function transferred(value, transfer) {
  return new Transferred(value, transfer);
}

function unwrap(message) {
  return message instanceof Transferred ? [message.value, message.transfer] : [message, []];
}

// What a failure crosses as: the code a thrown error carries (a
// WorkerFailure, or the core's CoreFailure), memory that ran out, else a
// fault of the page's own, 'internal'.
export function failureOf(error) {
  if (typeof error?.code === 'string') return { code: error.code, args: error.args ?? {} };
  if (error instanceof RangeError || /\bOOM\b|out of memory|enlarge memory/i.test(String(error?.message))) {
    return { code: 'outOfMemory', args: {} };
  }
  return { code: 'internal', args: {} };
}

// The worker's side: answers request on reply (a function taking a message
// and its transfer list) by handlers[request.type](args, { progress }).
// failureArgs() adds to every failure what the worker knows that its
// wording may need (the open file's name).
export async function answerRequest({ id, type, ...args }, reply, handlers, failureArgs = () => ({})) {
  try {
    if (!Object.hasOwn(handlers, type)) throw new WorkerFailure('unknownRequest', { type: String(type) });
    const progress = (value, transfer = []) => reply({ id, progress: value }, transfer);
    const [result, transfer] = unwrap(await handlers[type](args, { progress }));
    reply({ id, result }, transfer);
  } catch (error) {
    const failure = failureOf(error);
    if (failure.code === 'internal' || failure.code === 'outOfMemory') console.error(error);
    reply({ id, error: { code: failure.code, args: { ...failureArgs(), ...failure.args } } }, []);
  }
}

// Answers every request that reaches target (a worker's global scope or a
// MessagePort) on target, each as soon as it comes.
export function serve(target, handlers, failureArgs) {
  target.onmessage = ({ data }) =>
    answerRequest(data, (message, transfer) => target.postMessage(message, transfer), handlers, failureArgs);
}

// The page's side: requests to target (a Worker or a MessagePort), each a
// promise of its answer. A failure rejects with a WorkerFailure; a worker
// that cannot load or crashes fails every request waiting with
// 'workerFailed' and calls onCrash. post(message, transfer) sends a
// request, to target unless given.
export class WorkerClient {
  constructor(target, { onCrash = () => {}, post = (message, transfer) => target.postMessage(message, transfer) } = {}) {
    this.post = post;
    this.pending = new Map();
    this.nextId = 0;
    target.onmessage = ({ data }) => this.received(data);
    target.onerror = (event) => {
      event.preventDefault?.();
      if (event.message) console.error(event.message);
      this.failAll(new WorkerFailure('workerFailed'));
      onCrash();
    };
  }

  received({ id, result, error, progress }) {
    const request = this.pending.get(id);
    if (!request) return;
    if (progress !== undefined) {
      request.onProgress(progress);
      return;
    }
    this.pending.delete(id);
    if (error !== undefined) request.reject(new WorkerFailure(error.code, error.args));
    else request.resolve(result);
  }

  // The answer to request type with args; onProgress gets its progress.
  // transfer lists what in args moves to the worker instead of a copy.
  request(type, args = {}, { onProgress = () => {}, transfer = [] } = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, onProgress });
      this.post({ id, type, ...args }, transfer);
    });
  }

  // Rejects every request still waiting with error.
  failAll(error) {
    for (const request of this.pending.values()) request.reject(error);
    this.pending.clear();
  }
}

// One request to target (a service worker) whose answer comes back on a
// port of its own, sent as the message's first port.
export function requestOnce(target, type, args = {}, transfer = []) {
  const { port1, port2 } = new MessageChannel();
  const client = new WorkerClient(port1, { post: (message, more) => target.postMessage(message, [port2, ...more]) });
  return client.request(type, args, { transfer }).finally(() => port1.close());
}
