// A worker that renders pictures into parts of a zip for the page's export:
// it opens the archive once, then takes runs of numbers one at a time and
// posts each run's entries in parts of a few MiB. It posts a part only while
// it holds a credit and the page returns one for each part it hands on, so a
// worker far ahead of the download waits instead of filling memory. The
// page ends the export by ending the worker.

import { ArchiveCore, recordStretches } from './archive_core.js';
import { progressReporter } from './progress_reporter.js';
import { localEntrySize, partSize, ZipPart } from './zip_writer.js';

// BMP files rendered per call into the core's memory, about this many bytes
// of them: a few pictures, few enough calls that their cost vanishes.
const bmpBatchBytes = 2 << 20;

let settings; // { core (a promise), date, format, background, transparent }
let credits = 0;
let creditReturned = null; // resolves the wait for a credit
let rendered = 0; // files rendered by this worker, for the progress
const reportProgress = progressReporter();

// Tells the page the files rendered and how far through the file the run
// has looked, which for a run over every record is what moves.
function progressTo(core, number) {
  reportProgress({ files: rendered, share: core.shareLookedThrough(number) });
}

// The BMP files of the records from first to last that hold a picture, in
// order: { number, name (UTF-8 bytes), bytes, cutShort, crc }, name and bytes
// valid until the next batch is asked for.
function* bmpFiles(core, first, last, { background }) {
  for (const stretch of recordStretches(first, last)) {
    for (let number = stretch.first; number <= stretch.last; ) {
      const batch = core.bmpBatch(number, stretch.last, background, bmpBatchBytes);
      yield* batch.files;
      number = batch.next;
    }
    progressTo(core, stretch.last + 1);
  }
}

// The same in PNG, which the browser compresses one file at a time.
async function* pngFiles(core, first, last, { background, transparent }) {
  const encoder = new TextEncoder();
  for (const stretch of recordStretches(first, last)) {
    for (const number of core.markedNumbers(stretch.first, stretch.last)) {
      const name = encoder.encode(core.pngName(number));
      yield { number, name, ...(await core.pngFile(number, background, transparent)) };
    }
    progressTo(core, stretch.last + 1);
  }
}

// Posts part of run index, report added to its last part, once a credit
// allows.
async function post(index, part, report = null) {
  while (credits === 0) await new Promise((resolve) => (creditReturned = resolve));
  --credits;
  const finished = part.finish();
  postMessage({ index, part: finished, report }, [finished.bytes.buffer]);
}

// The pictures of one run, first to last, in order: every record that holds
// a picture; the numbers without one are reported for a range, whose every
// number was asked for.
async function renderRun({ index, kind, first, last }) {
  const core = await settings.core;
  const cutShort = [];
  const noPicture = [];
  let expected = first;
  const skippedTo = (number) => {
    if (number > expected && kind === 'range') noPicture.push([expected, number - 1]);
  };
  let part = new ZipPart(settings.date);
  let count = 0;
  const files = settings.format === 'png' ? pngFiles(core, first, last, settings) : bmpFiles(core, first, last, settings);
  for await (const file of files) {
    skippedTo(file.number);
    expected = file.number + 1;
    if (file.cutShort) cutShort.push(file.number);
    if (part.entryCount > 0 && part.length + localEntrySize(file.name, file.bytes) > partSize) {
      await post(index, part);
      part = new ZipPart(settings.date);
    }
    part.add(file.name, file.bytes, file.crc);
    ++count;
    ++rendered;
    progressTo(core, file.number + 1);
  }
  skippedTo(last + 1);
  await post(index, part, { count, cutShort, noPicture });
}

async function openArchive(file) {
  const core = await ArchiveCore.create();
  core.open(file);
  return core;
}

onmessage = async ({ data }) => {
  if (data.credit) {
    ++credits;
    creditReturned?.();
    return;
  }
  try {
    if (data.start) {
      const { file, credits: given, ...rest } = data.start;
      settings = { ...rest, core: openArchive(file) };
      credits = given;
    } else {
      await renderRun(data.run);
    }
  } catch (error) {
    postMessage({ error: String(error?.message ?? error), code: error?.code });
  }
};
