// The page's downloads: a file saved from a Blob, and the zip of an export,
// which goes where it can as it is made: streamed to the download through
// the page's service worker (service_worker.js) where the browser allows
// one, so that only a few parts are held at a time; otherwise gathered into
// a Blob saved at the end. Both take the zip's bytes in order through
// write(bytes), then close(lastBytes), or abort().
//
// A streamed download counts as begun only when the service worker answers
// the browser's request for it: a worker stopped in between has forgotten
// the download, the request misses it, and no part would ever reach a file.
// One stopped later has lost the download's stream: the browser fails the
// download, and the page learns of it when the worker no longer answers its
// reminders, or answers that it no longer holds the download.

import { WorkerClient, requestOnce } from './worker_protocol.js';
import { registration } from './service_worker_registration.js';
import { siteVersion } from './site_version.js';

// How long an export waits for the page's service worker to be registered
// and take control before it falls back to a Blob.
const controlTimeout = 3000; // ms
// How often a streamed download reminds the service worker that it is in
// use, browsers stop one idle for 30 s, and checks that the worker answered
// the reminder before.
const keepAliveInterval = 10_000; // ms
// How long a streamed download may take from the page opening it to the
// service worker answering the browser's request for it; any longer and the
// worker was stopped in between, and the request went past it.
const startTimeout = 5000; // ms

// Raised when the browser's request for a streamed download never reached
// the service worker, so the download did not begin; code names it for the
// page's words (failureText).
class DownloadNotStarted extends Error {
  constructor() {
    super('The download did not start');
    this.name = 'DownloadNotStarted';
    this.code = 'downloadNotStarted';
  }
}

// Raised when the service worker was stopped during a streamed download and
// lost it, so the download failed.
class DownloadLost extends Error {
  constructor() {
    super('The download stopped');
    this.name = 'DownloadLost';
    this.code = 'downloadLost';
  }
}

// Saves blob as a download named name.
export function saveBlob(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

// { worker, scope } of the service worker that controls the page now, or
// null. Asked at each export: a newer worker, taken by another page of the
// site, takes this one over and the worker before it is gone. A page loaded
// past its service worker (a forced reload) asks it to take control, which
// it does only for a page of its own build.
async function controllingWorker() {
  const registered = await registration;
  if (!registered) return null;
  const controlling = () => {
    const worker = navigator.serviceWorker.controller;
    return worker && { worker, scope: registered.scope };
  };
  if (navigator.serviceWorker.controller) return controlling();
  const controlled = new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
  });
  try {
    await requestOnce((await navigator.serviceWorker.ready).active, 'claim', { version: siteVersion });
  } catch {
    return null;
  }
  await controlled;
  return controlling();
}

// The worker that controls the page, waited for up to controlTimeout.
function downloadWorker() {
  return Promise.race([
    controllingWorker().catch(() => null),
    new Promise((resolve) => setTimeout(() => resolve(null), controlTimeout)),
  ]);
}

class BlobDownload {
  constructor(name) {
    this.name = name;
    this.parts = [];
  }

  // Each part leaves the JavaScript heap as a Blob of its own at once.
  async write(bytes) {
    this.parts.push(new Blob([bytes]));
  }

  async close(lastBytes) {
    saveBlob(new Blob([...this.parts, lastBytes], { type: 'application/zip' }), this.name);
  }

  abort() {
    this.parts = [];
  }
}

class StreamedDownload {
  constructor({ worker, scope }, onCancelled) {
    const channel = new MessageChannel();
    this.worker = worker;
    this.id = crypto.randomUUID();
    this.address = new URL(`zip-download/${this.id}`, scope);
    this.port = channel.port1;
    this.portForWorker = channel.port2;
    this.download = new WorkerClient(this.port);
    this.answered = true; // the worker answered the last reminder
    this.lost = false;
    this.download.request('cancelled').then(onCancelled, () => {});
  }

  // Opens the download of name: the worker learns of it, then the browser
  // asks for it. Rejects with DownloadNotStarted, the download aborted, when
  // the worker has not answered that request within startTimeout.
  async open(name) {
    let timer;
    const timedOut = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new DownloadNotStarted()), startTimeout);
    });
    const port = this.portForWorker;
    try {
      await Promise.race([requestOnce(this.worker, 'open', { download: this.id, name, port }, [port]), timedOut]);
      this.keepAlive = setInterval(() => this.remindWorker(), keepAliveInterval);
      // Chromium cancels at once a link's download that the worker answers;
      // a hidden frame's goes on, and the page stays where it is.
      const frame = document.createElement('iframe');
      frame.hidden = true;
      frame.src = this.address;
      document.body.append(frame);
      this.frame = frame;
      await Promise.race([this.download.request('started'), timedOut]);
    } catch (error) {
      this.abort();
      throw error;
    } finally {
      clearTimeout(timer);
    }
  }

  // Reminds the worker of the download, once it answered the reminder
  // before; a worker that did not, or that no longer holds the download,
  // has lost it.
  remindWorker() {
    if (!this.answered) {
      this.loseDownload();
      return;
    }
    this.answered = false;
    requestOnce(this.worker, 'keepAlive', { download: this.id }).then(
      () => (this.answered = true),
      () => this.loseDownload(),
    );
  }

  // A part on its way fails with DownloadLost, and so does every part after.
  loseDownload() {
    this.lost = true;
    clearInterval(this.keepAlive);
    this.download.failAll(new DownloadLost());
  }

  // Done once the download has room for the next part. Rejects with
  // DownloadLost once the worker has lost the download.
  async write(bytes) {
    if (this.lost) throw new DownloadLost();
    await this.download.request('part', { bytes }, { transfer: [bytes.buffer] });
  }

  async close(lastBytes) {
    await this.write(lastBytes);
    this.finish('end');
  }

  abort() {
    this.finish('abort');
  }

  // Ends the download by request ('end', 'abort'), whose answer nobody
  // waits for.
  finish(request) {
    this.download.request(request).catch(() => {});
    clearInterval(this.keepAlive);
    setTimeout(() => this.frame?.remove(), keepAliveInterval);
    this.port.close();
  }
}

// A download of the zip named name, opened at once; onCancelled is called
// if the user cancels a streamed download in the browser.
export async function openZipDownload(name, onCancelled) {
  const worker = await downloadWorker();
  if (!worker) return new BlobDownload(name);
  const download = new StreamedDownload(worker, onCancelled);
  await download.open(name);
  return download;
}
