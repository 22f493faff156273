// Opening an archive: chosen in the file input, dropped on the page, or
// opened with the installed page from the system's file manager. The first
// picture shows as soon as it can; what info reports of all of them
// follows in a job of its own.

import { text } from './texts.js';
import { JobCancelled, startJob } from './core_client.js';
import { background, elements, state } from './page_state.js';
import { addMessage, clearMessage, showFailure, showMessage } from './messages.js';
import { enableSaving, grid, info, showNothing, showNumber, viewer } from './showing.js';
import { cancelExport } from './exporting.js';
import { rulesReady } from './core_rules.js';

function hasExtensionChr(name) {
  return name.replace(/[A-Z]/g, (c) => c.toLowerCase()).endsWith('.chr');
}

function enableControls(enabled) {
  const controls = [elements.number, elements.previous, elements.next, elements.exportZip];
  for (const control of controls) {
    control.disabled = !enabled;
  }
  enableSaving();
}

async function openFile(file) {
  if (!hasExtensionChr(file.name)) {
    showMessage('error', text('notChr', { name: file.name }));
    return;
  }
  state.infoJob?.cancel();
  const stoppedExport = state.exportJob;
  if (stoppedExport) {
    state.exportStoppedByOpen = stoppedExport;
    cancelExport();
  }
  viewer.restart();
  clearMessage();
  state.file = file;
  state.archive = null;
  elements.name.textContent = elements.name.title = file.name;
  elements.count.textContent = '…';
  elements.dropHint.hidden = true;
  showNothing();
  info.clear();
  enableControls(false);
  await openArchive(file);
  if (state.file === file && stoppedExport) {
    addMessage('warning', text('exportStoppedByOpen'));
  }
}

async function openArchive(file) {
  let archive;
  try {
    // The page's own rules answer from the archive's first picture on.
    [archive] = await Promise.all([viewer.request('open', { file }), rulesReady]);
  } catch (error) {
    if (state.file === file) showFailure(error);
    return;
  }
  if (state.file !== file) return;
  state.archive = archive;
  elements.count.textContent = String(archive.imageCount);
  enableControls(true);
  info.reset(archive);
  grid.reset(archive.imageCount, background());
  if (archive.imageCount === 0) {
    showMessage('warning', text('noPictures', { name: file.name }));
  }
  if (archive.imageCount > 0) await showNumber(0);
  // After the first picture, which it would only slow down.
  if (state.file === file) startInfoJob(file);
}

function startInfoJob(file) {
  const job = startJob('info', { file }, (progress) => {
    // Hidden pictures are looked for once every picture is checked.
    info.setDamage(progress, progress.hidden !== undefined);
    if (progress.hidden) info.setHiddenSoFar(progress.hidden.count, progress.hidden.share);
  });
  state.infoJob = job;
  job.done
    .then((result) => {
      info.setDamage(result, true);
      info.setHidden(result.hiddenCount);
    })
    .catch((error) => {
      if (!(error instanceof JobCancelled)) showFailure(error);
    });
}

// Of several files (or handles to them), the last .chr, else the last one,
// which says it is no archive; undefined for none.
function lastArchive(files) {
  const archives = files.filter((file) => hasExtensionChr(file.name));
  return archives.length > 0 ? archives[archives.length - 1] : files[files.length - 1];
}

// Files dropped anywhere on the page.
function dropped(event) {
  event.preventDefault();
  elements.view.classList.remove('dragging');
  const file = lastArchive([...(event.dataTransfer?.files ?? [])]);
  if (file) openFile(file);
}

// Files the system opened with the installed page, as handles.
async function launched({ files }) {
  const handle = lastArchive(files);
  if (!handle) return;
  let file;
  try {
    file = await handle.getFile();
  } catch {
    showMessage('error', text('fileUnreadable', { name: handle.name }));
    return;
  }
  openFile(file);
}

export function wireOpening() {
  elements.file.addEventListener('change', () => {
    const file = elements.file.files[0];
    if (file) openFile(file);
    elements.file.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    elements.view.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => elements.view.classList.remove('dragging'));
  document.addEventListener('drop', dropped);
  window.launchQueue?.setConsumer(launched);
}
