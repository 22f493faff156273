// A worker that renders pictures into parts of a zip for the page's export:
// a 'start' request opens the archive once, then 'run' requests take runs of
// numbers one at a time, each run's entries handed on in parts of a few MiB
// as its progress, the last part in its answer. It hands on a part only
// while it holds a credit, and the page's 'credit' request returns one for
// each part it hands on to the download, so a worker far ahead of the
// download waits instead of filling memory. The page ends the export by
// ending the worker.

import { recordStretches } from './archive_core.js';
import { startCore } from './core_start.js';
import { progressReporter } from './progress_reporter.js';
import { serve, transferred } from './worker_protocol.js';
import { localEntrySize, partSize, ZipPart } from './zip_writer.js';

// Files of a format that compresses nothing rendered per call into the
// core's memory, about this many bytes of them: a few pictures, few enough
// calls that their cost vanishes. A file to compress comes one per call.
const batchBytes = 2 << 20;

let archiveFile = null; // whose name a failure to read it gives
let opened = null; // the core with the archive open, once started
let settings; // { date, format, background, transparent }
let credits = 0;
let creditReturned = null; // resolves the wait for a credit
let rendered = 0; // files rendered by this worker, for the progress
let reportProgress = null; // the run's progress, at most once per interval

// Tells the page the files rendered and how far through the file the run
// has looked, which for a run over every record is what moves.
function progressTo(core, number) {
  reportProgress({ files: rendered, share: core.shareLookedThrough(number) });
}

// The files, in the format chosen, of the records from first to last that
// hold a picture, in order: { number, name (UTF-8 bytes), bytes, cutShort,
// crc }, name and bytes valid until the next file is asked for.
async function* pictureFiles(core, first, last, { format, background, transparent }) {
  for (const stretch of recordStretches(first, last)) {
    for (let number = stretch.first; number <= stretch.last; ) {
      const batch = core.batch(format, number, stretch.last, { background, transparent }, batchBytes);
      for (const file of batch.files) yield await core.whole(format, file);
      number = batch.next;
    }
    progressTo(core, stretch.last + 1);
  }
}

// The finished part, once a credit allows handing it on.
async function finished(part) {
  while (credits === 0) await new Promise((resolve) => (creditReturned = resolve));
  --credits;
  return part.finish();
}

// The pictures of one run, first to last, in order: every record that holds
// a picture; the numbers without one are reported as the exporter reports
// them for the run's kind. progress hands on each part but the last, which
// the answer holds with the run's report.
async function renderRun({ kind, first, last }, { progress }) {
  const core = await opened;
  reportProgress = progressReporter(progress);
  const cutShort = [];
  core.beginExportRun(kind, first, last);
  let part = new ZipPart(settings.date);
  let count = 0;
  for await (const file of pictureFiles(core, first, last, settings)) {
    if (file.cutShort) cutShort.push(file.number);
    if (part.entryCount > 0 && part.length + localEntrySize(file.name, file.bytes) > partSize) {
      const whole = await finished(part);
      progress({ part: whole }, [whole.bytes.buffer]);
      part = new ZipPart(settings.date);
    }
    part.add(file.name, file.bytes, file.crc);
    ++count;
    ++rendered;
    progressTo(core, file.number + 1);
  }
  const noPicture = core.endExportRun();
  const whole = await finished(part);
  return transferred({ part: whole, report: { count, cutShort, noPicture } }, [whole.bytes.buffer]);
}

serve(
  self,
  {
    // Opens the archive for the runs to come, with credits to spend.
    start: async ({ file, credits: given, ...rest }) => {
      archiveFile = file;
      settings = rest;
      credits = given;
      opened = startCore().then((core) => {
        core.open(file);
        return core;
      });
      await opened;
      return null;
    },
    run: renderRun,
    credit: () => {
      ++credits;
      creditReturned?.();
      return null;
    },
  },
  () => ({ name: archiveFile?.name }),
);
