// A worker for one long job on the open archive: what info reports of all
// of its pictures. The page ends the job by ending the worker, so a job never
// has to look for a cancel.

import { recordStretches } from './archive_core.js';
import { startCore } from './core_start.js';
import { progressReporter } from './progress_reporter.js';
import { serve } from './worker_protocol.js';

const listedDamage = 200; // damaged pictures listed by name; the rest are counted

function infoJob(core, archive, progress) {
  const report = progressReporter(progress);
  const damaged = [];
  let damagedCount = 0;
  for (let number = 0; number < archive.imageCount; ++number) {
    const info = core.call('pictureInfo', core.facts(number));
    if (info.damaged) {
      ++damagedCount;
      if (damaged.length < listedDamage) damaged.push(info);
    }
    report({ checked: number + 1, damagedCount, damaged });
  }
  // Hidden pictures a stretch at a time, telling how far through the file.
  let hiddenCount = 0;
  const highest = core.call('highestPictureNumber');
  if (archive.imageCount >= 0 && archive.imageCount <= highest) {
    for (const { first, last } of recordStretches(archive.imageCount, highest)) {
      for (const _ of core.markedNumbers(first, last)) ++hiddenCount;
      report({
        checked: archive.imageCount,
        damagedCount,
        damaged,
        hidden: { count: hiddenCount, share: core.shareLookedThrough(last + 1) },
      });
    }
  }
  return { damagedCount, damaged, hiddenCount };
}

let file = null; // the archive the job reads, whose name a failure to read it gives

serve(
  self,
  {
    info: async (args, { progress }) => {
      file = args.file;
      const core = await startCore();
      return infoJob(core, core.open(file), progress);
    },
  },
  () => ({ name: file?.name }),
);
