// The protocol between the page and its workers, both sides in one process
// over a MessageChannel.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  WorkerClient,
  WorkerFailure,
  answerRequest,
  requestOnce,
  serve,
  transferred,
} from '../../web/site/worker_protocol.js';

// A worker serving handlers on one end of a channel, the page's client on
// the other; the open file's name goes with every failure.
function connected(handlers) {
  const { port1, port2 } = new MessageChannel();
  serve(port2, handlers, () => ({ name: 'open.chr' }));
  return { client: new WorkerClient(port1), close: () => port1.close() };
}

// The core's own failure, as archive_core.js throws it: an Error with a code.
function coreFailure(code) {
  return Object.assign(new Error(code), { code });
}

async function failureOf(promise) {
  try {
    await promise;
  } catch (error) {
    assert.ok(error instanceof WorkerFailure, String(error));
    return { code: error.code, args: error.args, message: error.message };
  }
  assert.fail('the request did not fail');
}

test('a request is answered with its result, its progress first, each to its own request', async () => {
  const { client, close } = connected({
    count: async ({ to }, { progress }) => {
      for (let i = 1; i < to; ++i) progress({ i });
      return { counted: to };
    },
    bytes: ({ length }) => {
      const bytes = new Uint8Array(length).fill(7);
      return transferred({ bytes: bytes.buffer }, [bytes.buffer]);
    },
  });
  const seen = [];
  const [three, two, bytes] = await Promise.all([
    client.request('count', { to: 3 }, { onProgress: (progress) => seen.push(['3', progress.i]) }),
    client.request('count', { to: 2 }, { onProgress: (progress) => seen.push(['2', progress.i]) }),
    client.request('bytes', { length: 4 }),
  ]);
  assert.deepEqual([three, two], [{ counted: 3 }, { counted: 2 }]);
  assert.deepEqual(seen, [['3', 1], ['3', 2], ['2', 1]]);
  assert.deepEqual([...new Uint8Array(bytes.bytes)], [7, 7, 7, 7]);
  close();
});

test('every failure crosses as a code and its arguments, never as a message', async () => {
  const cases = [
    { type: 'unknown', code: 'unknownRequest', args: { type: 'unknown' } },
    { type: 'toString', code: 'unknownRequest', args: { type: 'toString' } },
    { type: 'core', code: 'fileUnreadable', args: {} },
    { type: 'own', code: 'downloadLost', args: { part: 3 } },
    { type: 'memory', code: 'outOfMemory', args: {} },
    { type: 'aborted', code: 'outOfMemory', args: {} },
    { type: 'bug', code: 'internal', args: {} },
    { type: 'thrownText', code: 'internal', args: {} },
  ];
  const { client, close } = connected({
    core: () => {
      throw coreFailure('fileUnreadable');
    },
    own: async () => {
      throw new WorkerFailure('downloadLost', { part: 3 });
    },
    memory: () => new ArrayBuffer(2 ** 53),
    aborted: () => {
      throw new Error('Aborted(OOM)');
    },
    bug: () => null.property,
    thrownText: () => {
      throw 'English words';
    },
  });
  const quiet = console.error;
  console.error = () => {};
  try {
    for (const { type, code, args } of cases) {
      const failure = await failureOf(client.request(type));
      assert.deepEqual(failure, { code, args: { name: 'open.chr', ...args }, message: code }, type);
    }
  } finally {
    console.error = quiet;
  }
  close();
});

test('a worker that crashes fails every request waiting and says so', async () => {
  const target = { postMessage() {} };
  let crashes = 0;
  const client = new WorkerClient(target, { onCrash: () => ++crashes });
  const waiting = [client.request('show'), client.request('open')];
  const quiet = console.error;
  console.error = () => {};
  target.onerror({ message: 'Uncaught RuntimeError: unreachable', preventDefault() {} });
  console.error = quiet;
  for (const request of waiting) assert.equal((await failureOf(request)).code, 'workerFailed');
  assert.equal(crashes, 1);
});

test("a request sent once is answered on a port of its own, the message's first", async () => {
  const worker = new MessageChannel();
  worker.port2.onmessage = ({ data, ports: [reply, extra] }) =>
    answerRequest(data, (message, transfer) => reply.postMessage(message, transfer), {
      echo: ({ word }) => ({ word, extraPort: extra instanceof MessagePort }),
    });
  const extra = new MessageChannel();
  const answer = await requestOnce(worker.port1, 'echo', { word: 'hi' }, [extra.port1]);
  assert.deepEqual(answer, { word: 'hi', extraPort: true });
  worker.port1.close();
  extra.port2.close();
});
