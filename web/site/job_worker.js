// A worker for one long job on the open archive: a zip of pictures, or what
// info reports of all of them. The page ends the job by ending the worker,
// so a job never has to look for a cancel.

import { ArchiveCore } from './archive_core.js';
import { ZipRun } from './zip_writer.js';
import { highestPictureNumber } from './number_rules.js';

const progressInterval = 100; // ms between progress messages
const listedDamage = 200; // damaged pictures listed by name; the rest are counted

// Calls visit(number) for each record from first to last that holds a
// picture, in order, waiting on what it returns, and skipped(from, to) for
// each run of numbers between them that holds none.
async function forEachMarked(core, first, last, visit, skipped) {
  let number = first;
  while (number <= last) {
    const marked = core.nextMarked(number, last);
    const end = marked < 0 ? last + 1 : marked;
    if (end > number) skipped(number, end - 1);
    if (marked < 0) return;
    await visit(marked);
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

// The file of picture number in format ('bmp' or 'png'), named as the
// exporter names it: { name, bytes, cutShort, crc }.
async function pictureFile(core, number, { format, background, transparent }) {
  const name = core.pictureName(number, format);
  if (format === 'png') return { name, ...(await core.pngFile(number, background, transparent)) };
  return { name, ...core.bmpFile(number, background) };
}

// The pictures of selection as one run of a zip: the counted pictures first
// to last, every record that holds a picture (hidden), or exactly the
// numbers of a range, whose numbers without a picture are reported.
async function zipJob(core, { selection, date, ...look }) {
  const run = new ZipRun(date);
  const report = progressReporter();
  const cutShort = [];
  const noPicture = [];
  const add = async (number) => {
    const file = await pictureFile(core, number, look);
    if (file.bytes.length === 0) return;
    if (file.cutShort) cutShort.push(number);
    run.add(file.name, file.bytes, file.crc);
    report({ done: run.entryCount });
  };
  if (selection.kind === 'counted') {
    for (let number = selection.first; number <= selection.last; ++number) await add(number);
  } else {
    const { first, last } =
      selection.kind === 'range' ? selection : { first: 0, last: highestPictureNumber };
    await forEachMarked(core, first, last, add, (from, to) => {
      if (selection.kind === 'range') noPicture.push([from, to]);
    });
  }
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
    await forEachMarked(
      core,
      archive.imageCount,
      highestPictureNumber,
      () => ++hiddenCount,
      () => {},
    );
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
