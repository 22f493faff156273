// A worker for one long job on the open archive: a zip of pictures, or what
// info reports of all of them. The page ends the job by ending the worker,
// so a job never has to look for a cancel.

import { ArchiveCore } from './archive_core.js';
import { ZipRun } from './zip_writer.js';
import { highestPictureNumber } from './number_rules.js';

const progressInterval = 100; // ms between progress messages
const listedDamage = 200; // damaged pictures listed by name; the rest are counted

// The numbers of the records from first to last that hold a picture, in
// order.
function* markedNumbers(core, first, last) {
  for (let number = first; number <= last; ) {
    const marked = core.nextMarked(number, last);
    if (marked < 0) return;
    yield marked;
    number = marked + 1;
  }
}

function progressReporter() {
  let last = 0;
  return (progress) => {
    const now = performance.now();
    if (now - last < progressInterval) return;
    last = now;
    postMessage({ progress });
  };
}

// BMP files rendered per call into the core's memory, about this many bytes
// of them: a few pictures, few enough calls that their cost vanishes.
const bmpBatchBytes = 2 << 20;

// The BMP files of the records from first to last that hold a picture, in
// order: { number, name (UTF-8 bytes), bytes, cutShort, crc }, name and bytes
// valid until the next file is asked for.
function* bmpFiles(core, first, last, { background }) {
  for (let number = first; number <= last; ) {
    const batch = core.bmpBatch(number, last, background, bmpBatchBytes);
    yield* batch.files;
    number = batch.next;
  }
}

// The same in PNG, which the browser compresses one file at a time.
async function* pngFiles(core, first, last, { background, transparent }) {
  for (const number of markedNumbers(core, first, last)) {
    const name = core.pictureName(number, 'png');
    yield { number, name, ...(await core.pngFile(number, background, transparent)) };
  }
}

// The pictures of selection as one run of a zip: the counted pictures first
// to last, every record that holds a picture (hidden), or exactly the
// numbers of a range, whose numbers without a picture are reported.
async function zipJob(core, { selection, date, format, ...look }) {
  const { first, last } = selection.kind === 'hidden' ? { first: 0, last: highestPictureNumber } : selection;
  const run = new ZipRun(date);
  const report = progressReporter();
  const cutShort = [];
  const noPicture = [];
  let expected = first;
  const skippedTo = (number) => {
    if (number > expected && selection.kind === 'range') noPicture.push([expected, number - 1]);
  };
  const files = format === 'png' ? pngFiles(core, first, last, look) : bmpFiles(core, first, last, look);
  for await (const file of files) {
    skippedTo(file.number);
    expected = file.number + 1;
    if (file.cutShort) cutShort.push(file.number);
    run.add(file.name, file.bytes, file.crc);
    report({ done: run.entryCount });
  }
  skippedTo(last + 1);
  return { count: run.entryCount, run: run.finish(), cutShort, noPicture };
}

async function infoJob(core, { archive }) {
  const report = progressReporter();
  const damaged = [];
  let damagedCount = 0;
  for (let number = 0; number < archive.imageCount; ++number) {
    const facts = core.facts(number);
    if (facts.rangeOverflows || facts.tilesPastEnd > 0 || facts.tilesOutsideCanvas > 0 || facts.cutShort) {
      ++damagedCount;
      if (damaged.length < listedDamage) damaged.push(facts);
    }
    report({ checked: number + 1, damagedCount, damaged });
  }
  let hiddenCount = 0;
  if (archive.imageCount >= 0 && archive.imageCount <= highestPictureNumber) {
    for (const _ of markedNumbers(core, archive.imageCount, highestPictureNumber)) ++hiddenCount;
  }
  return { damagedCount, damaged, hiddenCount };
}

const jobs = { zip: zipJob, info: infoJob };

onmessage = async ({ data: { kind, file, ...args } }) => {
  try {
    const core = await ArchiveCore.create();
    const archive = core.open(file);
    postMessage({ result: await jobs[kind](core, { archive, ...args }) });
  } catch (error) {
    postMessage({ error: String(error?.message ?? error) });
  }
};
