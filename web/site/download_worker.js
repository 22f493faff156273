// The page's service worker: it answers the address of a zip under way with
// the zip's bytes as the page hands them over, so the browser writes the
// download while the pictures are rendered and nobody holds the whole zip.
// The page opens a download with a port of its own, the fast way for parts:
// the worker asks for a part with { pull } and tells of a download the user
// cancelled with { cancelled }; the page answers with { part }, then { end }
// or { abort }. The worker tells the page { started } once it answers the
// browser's request for the download: the stream asks for parts as soon as
// it exists, so a pull alone does not show that anyone will read them. While
// the zip is made the page also sends { keepAlive: id } now and then, since
// only messages to the worker itself keep it running; the worker answers
// { alive } on the download's port while it holds the download, which one
// stopped and started anew no longer does.

const downloadPath = /\/zip-download\/([0-9a-f-]+)$/;

// The downloads opened and not yet ended, aborted or cancelled, by id.
const downloads = new Map();

// One download's bytes: a stream that asks the page for each part when the
// browser has taken enough of those before, so only a few parts wait here.
class ZipDownload {
  constructor(id, name, port) {
    this.id = id;
    this.name = name;
    this.port = port;
    this.delivered = null;
    this.asked = false; // the browser asked for it; a stream is read once
    this.stream = new ReadableStream(
      {
        start: (controller) => {
          this.controller = controller;
        },
        pull: () =>
          new Promise((resolve) => {
            this.delivered = resolve;
            port.postMessage({ pull: true });
          }),
        cancel: () => {
          downloads.delete(id);
          port.postMessage({ cancelled: true });
        },
      },
      { highWaterMark: 4 },
    );
    port.onmessage = ({ data }) => {
      if (data.part) this.deliver(data.part);
      else if (data.end) this.end();
      else this.abort();
    };
  }

  deliver(part) {
    this.controller.enqueue(part);
    this.delivered?.();
  }

  end() {
    downloads.delete(this.id);
    this.controller.close();
    this.port.close();
  }

  // The browser then fails the download instead of keeping a partial zip.
  abort() {
    downloads.delete(this.id);
    this.controller.error(new Error('The export was cancelled'));
    this.port.close();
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

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('message', ({ data, ports }) => {
  if (data.claim) self.clients.claim();
  if (data.open) {
    downloads.set(data.open.id, new ZipDownload(data.open.id, data.open.name, ports[0]));
    ports[0].postMessage({ opened: true });
  }
  if (data.keepAlive) downloads.get(data.keepAlive)?.port.postMessage({ alive: true });
});

self.addEventListener('fetch', (event) => {
  const id = downloadPath.exec(new URL(event.request.url).pathname)?.[1];
  const download = id && downloads.get(id);
  if (!download || download.asked) return;
  download.asked = true;
  event.respondWith(download.response());
  download.port.postMessage({ started: true });
});
