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
    return { bytes: bytes.slice().buffer, cutShort, name: c.pictureName(number) };
  },
  facts: (c, { number }) => c.facts(number),
};

onmessage = async ({ data: { id, type, ...args } }) => {
  try {
    const result = requests[type](await core, args);
    postMessage({ id, result }, result.rgba ? [result.rgba] : result.bytes ? [result.bytes] : []);
  } catch (error) {
    postMessage({ id, error: String(error?.message ?? error) });
  }
};
