// The zips the page streams to a download through its service worker
// (service_worker.js): the worker answers the address of a zip under way
// with the zip's bytes as the page hands them over, so the browser writes
// the download while the pictures are rendered and nobody holds the whole
// zip. The page opens a download by a request to the worker itself ('open',
// with a port); the open download then has that port of its own, the fast
// way for parts, whose requests are 'started' (answered once the browser
// asks for the download: the stream wants parts as soon as it exists, so
// that alone does not show anyone will read them), 'part' (answered when the
// stream has room for the next), 'end', 'abort' and 'cancelled' (answered if
// the user cancels the download). While the zip is made the page sends
// 'keepAlive' now and then, since only messages to the worker itself keep it
// running; one stopped and started anew no longer holds the download and
// fails the reminder.

import { WorkerFailure, serve } from './worker_protocol.js';

const downloadPath = /\/zip-download\/([0-9a-f-]+)$/;

// The downloads opened and not yet ended, aborted or cancelled, by id.
const downloads = new Map();

// One download's bytes: a stream that takes each part from the page when
// the browser has taken enough of those before, so only a few parts wait
// here.
class ZipDownload {
  constructor(id, name, port) {
    this.id = id;
    this.name = name;
    this.port = port;
    this.pulled = null; // resolves the stream's wait for a part
    this.roomMade = null; // answers the part that waits for room after it
    this.cancelled = false;
    this.asked = false; // the browser asked for it; a stream is read once
    this.askedFor = new Promise((resolve) => (this.browserAsked = resolve));
    this.userCancelled = new Promise((resolve) => (this.cancelledByUser = resolve));
    this.stream = new ReadableStream(
      {
        start: (controller) => {
          this.controller = controller;
        },
        pull: () =>
          new Promise((resolve) => {
            this.pulled = resolve;
            this.roomMade?.(null);
          }),
        cancel: () => {
          downloads.delete(id);
          this.cancelled = true;
          this.roomMade?.(null);
          this.cancelledByUser(null);
        },
      },
      { highWaterMark: 4 },
    );
    serve(port, {
      started: () => this.askedFor,
      part: ({ bytes }) => this.deliver(bytes),
      end: () => this.end(),
      abort: () => this.abort(),
      cancelled: () => this.userCancelled,
    });
  }

  // Answered once the stream asks for the part after this one.
  deliver(part) {
    if (this.cancelled) return null;
    this.controller.enqueue(part);
    const pulled = this.pulled;
    this.pulled = null;
    pulled?.();
    return new Promise((resolve) => (this.roomMade = resolve));
  }

  end() {
    downloads.delete(this.id);
    this.controller.close();
    this.port.close();
    return null;
  }

  // The browser then fails the download instead of keeping a partial zip.
  abort() {
    downloads.delete(this.id);
    this.controller.error(new Error('The export was cancelled'));
    this.port.close();
    return null;
  }

  response() {
    // RFC 5987 encoding, which keeps a name in any script.
    const encoded = encodeURIComponent(this.name).replace(
      /['()*]/g,
      (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`,
    );
    return new Response(this.stream, {
      headers: {
        'Content-Type': 'application/zip',
        'Content-Disposition': `attachment; filename*=UTF-8''${encoded}`,
      },
    });
  }
}

// The service worker's requests for downloads.
export const downloadRequests = {
  open: ({ download, name, port }) => {
    downloads.set(download, new ZipDownload(download, name, port));
    return null;
  },
  keepAlive: ({ download }) => {
    if (!downloads.has(download)) throw new WorkerFailure('downloadLost');
    return null;
  },
};

// Answers event if it asks for a download under way, the first time only (a
// stream is read once); true if it did.
export function answerDownload(event) {
  const id = downloadPath.exec(new URL(event.request.url).pathname)?.[1];
  const download = id && downloads.get(id);
  if (!download || download.asked) return false;
  download.asked = true;
  event.respondWith(download.response());
  download.browserAsked(null);
  return true;
}
