// The export's controls: the button that writes a zip of many pictures,
// its progress, and cancelling it. What the zip holds and the message at
// its end come from the export itself (zip_export.js).

import { text } from './texts.js';
import { JobCancelled } from './core_client.js';
import { openZipDownload } from './downloads.js';
import { ZipExport, exportReport, exportWorkers, planRuns } from './zip_export.js';
import { pictureFormats } from './picture_formats.js';
import { highestPictureNumber } from './core_rules.js';
import { background, elements, state } from './page_state.js';
import { showFailure, showMessage } from './messages.js';

function setExporting(exporting) {
  elements.exportZip.disabled = exporting;
  elements.exportCancel.hidden = !exporting;
  elements.exportProgress.hidden = !exporting;
}

export function cancelExport() {
  state.exportJob?.cancel();
}

// done files of total, or of a count not known; a zip of every record
// tells how far through the file it has looked, share from 0 to 1.
function showExportProgress(done, total, share) {
  if (total !== null) {
    elements.exportProgress.max = total;
    elements.exportProgress.value = done;
    elements.exportStatus.textContent = text('exportProgress', { done, total });
  } else if (share !== null) {
    elements.exportProgress.max = 1;
    elements.exportProgress.value = share;
    const percent = Math.floor(100 * share);
    elements.exportStatus.textContent = `${text('exportProgressOpen', { done })} (${text('lookedThrough', { percent })})`;
  } else {
    elements.exportStatus.textContent = text('exportProgressOpen', { done });
  }
}

async function exportZip() {
  if (!state.archive || state.exportJob) return;
  const runs = planRuns({
    range: elements.exportSelection.value === 'range' ? elements.exportRange.value : null,
    hidden: elements.hidden.checked,
    imageCount: state.archive.imageCount,
  });
  if (!runs) {
    showMessage('error', text('badRange', { highest: highestPictureNumber() }));
    return;
  }
  const name = `${state.file.name.replace(/\.[^./]*$/, '')}.zip`;
  const total = runs[0].kind === 'counted' ? state.archive.imageCount : null;
  const throughFile = runs[0].kind === 'hidden';
  setExporting(true);
  elements.exportProgress.removeAttribute('value');
  elements.exportStatus.textContent = '';
  const job = new ZipExport({
    file: state.file,
    runs,
    settings: {
      date: new Date(),
      format: elements.exportFormat.value,
      background: background(),
      transparent: elements.transparent.checked,
    },
    workerCount: exportWorkers,
    openDownload: (onCancelled) => openZipDownload(name, onCancelled),
    onProgress: (done, share) => showExportProgress(done, total, throughFile ? share : null),
  });
  state.exportJob = job;
  try {
    const { kind, message } = exportReport(await job.done, name);
    showMessage(kind, message);
  } catch (error) {
    // Opening another archive says itself that it stopped the export.
    if (!(error instanceof JobCancelled)) showFailure(error);
    else if (state.exportStoppedByOpen !== job) showMessage('', text('exportCancelled'));
  } finally {
    if (state.exportJob === job) state.exportJob = null;
    elements.exportStatus.textContent = '';
    setExporting(false);
    elements.exportZip.disabled = !state.archive;
  }
}

export function wireExporting() {
  pictureFormats.then((formats) =>
    elements.exportFormat.replaceChildren(...formats.map((format) => new Option(format.shownName, format.name))),
  );
  elements.exportZip.addEventListener('click', exportZip);
  elements.exportCancel.addEventListener('click', cancelExport);
  elements.exportSelection.addEventListener('change', () => {
    elements.exportRange.hidden = elements.exportSelection.value !== 'range';
  });
  // A streamed download under way fails rather than stays open when the
  // page goes.
  window.addEventListener('pagehide', cancelExport);
}
