// The viewer's worker: answers the page's requests on the open archive one
// after another, so the page never waits on the core.

import { ArchiveCore } from './archive_core.js';

const core = ArchiveCore.create();

const requests = {
  open: (c, { file }) => c.open(file),
  show: (c, { number, background }) => c.show(number, background),
  thumbnail: (c, { number, side, background }) => c.thumbnail(number, side, background),
  bmp: (c, { number, background }) => {
    const { bytes, cutShort } = c.bmpFile(number, background);
    return { bytes: bytes.slice().buffer, cutShort, name: c.bmpName(number) };
  },
  png: async (c, { number, background, transparent }) => {
    const { bytes, cutShort } = await c.pngFile(number, background, transparent);
    return { bytes: bytes.buffer, cutShort, name: c.pngName(number) };
  },
};

async function answer({ id, type, ...args }) {
  try {
    const result = await requests[type](await core, args);
    postMessage({ id, result }, result.rgba ? [result.rgba] : result.bytes ? [result.bytes] : []);
  } catch (error) {
    postMessage({ id, error: String(error?.message ?? error), code: error?.code });
  }
}

// One request at a time, even one that waits on the browser's compressor:
// the core keeps what a request began until the request ends.
let answered = Promise.resolve();
onmessage = ({ data }) => {
  answered = answered.then(() => answer(data));
};
