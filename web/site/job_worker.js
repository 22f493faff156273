// A worker for one long job on the open archive: what info reports of all
// of its pictures. The page ends the job by ending the worker, so a job never
// has to look for a cancel.

import { ArchiveCore, recordStretches } from './archive_core.js';
import { highestPictureNumber } from './number_rules.js';
import { progressReporter } from './progress_reporter.js';

const listedDamage = 200; // damaged pictures listed by name; the rest are counted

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
  // Hidden pictures a stretch at a time, telling how far through the file.
  let hiddenCount = 0;
  if (archive.imageCount >= 0 && archive.imageCount <= highestPictureNumber) {
    for (const { first, last } of recordStretches(archive.imageCount, highestPictureNumber)) {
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

const jobs = { info: infoJob };

onmessage = async ({ data: { kind, file, ...args } }) => {
  try {
    const core = await ArchiveCore.create();
    const archive = core.open(file);
    postMessage({ result: await jobs[kind](core, { archive, ...args }) });
  } catch (error) {
    postMessage({ error: String(error?.message ?? error), code: error?.code });
  }
};
