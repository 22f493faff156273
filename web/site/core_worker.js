// The viewer's worker: answers the page's requests on the open archive one
// after another, so the page never waits on the core.

import { startCore } from './core_start.js';
import { serve, transferred } from './worker_protocol.js';

const core = startCore();
let file = null; // the archive open, whose name a failure to read it gives

const requests = {
  open: (c, args) => {
    file = args.file;
    return c.open(file);
  },
  show: (c, { number, background }) => {
    const picture = c.show(number, background);
    return transferred(picture, [picture.rgba]);
  },
  thumbnail: (c, { number, side, background }) => {
    const picture = c.thumbnail(number, side, background);
    return transferred(picture, [picture.rgba]);
  },
  formats: (c) => c.formats(),
  // Picture number's file in format, as the exporter names and writes it.
  file: async (c, { format, number, background, transparent }) => {
    const { name, bytes, cutShort } = await c.pictureFile(format, number, { background, transparent });
    const copy = bytes.slice().buffer;
    return transferred({ bytes: copy, cutShort, name: new TextDecoder().decode(name) }, [copy]);
  },
};

// One request at a time, even one that waits on the browser's compressor:
// what the core's memory holds for a request stays until it is answered.
let answered = Promise.resolve();
const inTurn = (handler) => (args) => {
  const answer = answered.then(async () => handler(await core, args));
  answered = answer.catch(() => {});
  return answer;
};

serve(
  self,
  Object.fromEntries(Object.entries(requests).map(([type, handler]) => [type, inTurn(handler)])),
  () => ({ name: file?.name }),
);
