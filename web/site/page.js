// The page: opening an archive, showing its pictures, the view options,
// saving one picture and exporting many. The core runs in workers; nothing
// here waits on it, and nothing leaves the machine.

import { text, language } from './texts.js';
import { ViewerWorker, JobCancelled, startJob } from './core_client.js';
import { DownloadLost, DownloadNotStarted, openZipDownload, saveBlob } from './downloads.js';
import { PictureView } from './picture_view.js';
import { ThumbnailGrid } from './thumbnail_grid.js';
import { InfoPanel } from './info_panel.js';
import { ZipExport } from './zip_export.js';
import {
  formatPictureNumber,
  highestPictureNumber,
  inRange,
  parseNumberRange,
  parsePictureNumber,
} from './number_rules.js';

const $ = (selector) => document.querySelector(selector);
const elements = {
  file: $('#archive-file'),
  name: $('#archive-name'),
  count: $('#count'),
  number: $('#number'),
  previous: $('#previous'),
  next: $('#next'),
  hidden: $('#hidden'),
  useBackground: $('#use-background'),
  backgroundColor: $('#background-color'),
  zoom: $('#zoom'),
  saveBmp: $('#save-bmp'),
  savePng: $('#save-png'),
  transparent: $('#transparent'),
  exportZip: $('#export-zip'),
  exportSelection: $('#export-selection'),
  exportFormat: $('#export-format'),
  exportRange: $('#export-range'),
  exportProgress: $('#export-progress'),
  exportStatus: $('#export-status'),
  exportCancel: $('#export-cancel'),
  message: $('#message'),
  view: $('#view'),
  dropHint: $('#drop-hint'),
};

const state = {
  file: null,
  archive: null, // { tileCount, imageCount }
  shown: -1, // the number asked for last, -1 when nothing is to be on display
  displayed: -1, // the number whose picture is on display, which saving saves
  request: 0, // counts show requests, so a late answer is dropped
  refusedAfter: -1, // the request a number refused since came after, whose answer keeps that word
  infoJob: null,
  exportJob: null, // the zip under way
  exportStoppedByOpen: null, // the export dropped for another archive, which says so itself
};

// Workers that render one zip side by side, and the runs of pictures the
// counted ones are cut into for them, per worker: few, since each run starts
// the archive's read-ahead anew, and more than one, so that a worker ahead
// of the download soon has a run the download takes next.
const exportWorkers = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 4));
const runsPerWorker = 2;

function applyTexts() {
  document.documentElement.lang = language;
  document.title = text('title');
  for (const element of document.querySelectorAll('[data-text]')) {
    element.textContent = text(element.dataset.text);
  }
  for (const element of document.querySelectorAll('[data-label]')) {
    element.title = element.ariaLabel = text(element.dataset.label);
  }
  // A menu keeps the width its options had when first laid out, before
  // their texts: put back, they are measured again, the choice kept.
  for (const select of document.querySelectorAll('select')) {
    const chosen = select.value;
    select.append(...select.options);
    select.value = chosen;
  }
}

function showMessage(kind, message) {
  elements.message.className = kind;
  elements.message.textContent = message;
}

function clearMessage() {
  showMessage('', '');
}

// What failed: a file that no longer reads as it did when opened is named.
function showFailure(error) {
  if (error.code === 'fileUnreadable') showMessage('error', text('cannotRead', { name: state.file.name }));
  else showMessage('error', text('failed', { reason: error.message }));
}

const viewer = new ViewerWorker(() => showMessage('error', text('failed', { reason: 'worker' })));
const pictureView = new PictureView($('#picture'), elements.view);
const grid = new ThumbnailGrid($('#grid'), $('aside'), viewer, (number) => showNumber(number));
const info = new InfoPanel($('#info'), $('#damage-list'));

// 0xRRGGBB for palette entry 0, or null for the archive's own colour.
function background() {
  if (!elements.useBackground.checked) return null;
  return parseInt(elements.backgroundColor.value.slice(1), 16);
}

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

// Saving saves the picture on display, so it is off while none is.
function enableSaving() {
  elements.saveBmp.disabled = elements.savePng.disabled = state.displayed < 0;
}

// The number box shows the number on display, or nothing.
function showShownNumber() {
  elements.number.value = state.shown >= 0 ? String(state.shown) : '';
}

// Nothing on display: the view blank, the box empty, saving off.
function showNothing() {
  ++state.request;
  state.shown = state.displayed = -1;
  pictureView.blank();
  delete pictureView.canvas.dataset.number;
  pictureView.canvas.ariaLabel = text('picture');
  grid.markCurrent(-1);
  info.clearShown();
  showShownNumber();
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

// A message after the one shown, if any, which it joins.
function addMessage(kind, message) {
  const shown = elements.message.textContent;
  if (shown === '') showMessage(kind, message);
  else showMessage(elements.message.className || kind, `${shown} / ${message}`);
}

async function openArchive(file) {
  let archive;
  try {
    archive = await viewer.request('open', { file });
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
  if (state.file === file) startInfoJob(file, archive);
}

function startInfoJob(file, archive) {
  const job = startJob('info', file, { archive }, (progress) => {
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

// Shows picture number by the range rule; the number box follows. A number
// out of range leaves the picture on display, and the box goes back to it.
async function showNumber(number) {
  if (!state.archive) return;
  if (!inRange(number, state.archive.imageCount, elements.hidden.checked)) {
    refuseNumber('warning', text('outOfRange'));
    return;
  }
  state.shown = number;
  if (parsePictureNumber(elements.number.value) !== number) elements.number.value = String(number);
  const request = ++state.request;
  let picture;
  try {
    picture = await viewer.request('show', { number, background: background() });
  } catch (error) {
    if (request !== state.request) return;
    showNothing();
    showFailure(error);
    return;
  }
  if (request !== state.request) return;
  state.displayed = number;
  enableSaving();
  grid.markCurrent(number);
  if (picture.holdsPicture) pictureView.draw(picture);
  else pictureView.blank();
  // A number refused since this one was asked for keeps its word.
  if (state.refusedAfter !== request) {
    if (!picture.holdsPicture) showMessage('warning', text('noPicture'));
    else if (picture.cutShort) showMessage('warning', text('cutShort', { number }));
    else clearMessage();
  }
  // Which number the canvas holds, for scripts and assistive tools.
  pictureView.canvas.dataset.number = String(number);
  pictureView.canvas.ariaLabel = text('pictureNumbered', { number: formatPictureNumber(number) });
  info.setShown(picture.facts);
}

// A step from the shown number, kept within what the range rule allows.
function step(delta) {
  if (!state.archive) return;
  const highest = elements.hidden.checked ? highestPictureNumber : state.archive.imageCount - 1;
  const from = Math.max(state.shown, 0);
  showNumber(Math.max(0, Math.min(highest, from + delta)));
}

// Saves the shown picture as the exporter writes it: request names the
// worker's request ('bmp', 'png') and args what it takes beyond the number.
async function saveShown(request, type, args) {
  if (state.displayed < 0) return;
  try {
    const file = await viewer.request(request, { number: state.displayed, background: background(), ...args });
    if (file.bytes.byteLength === 0) {
      showMessage('warning', text('noPicture'));
      return;
    }
    saveBlob(new Blob([file.bytes], { type }), file.name);
  } catch (error) {
    showFailure(error);
  }
}

// What the zip holds, as runs of consecutive numbers in order: the counted
// pictures, every marked record in hidden mode, or exactly the numbers of a
// range.
function exportRuns() {
  if (elements.exportSelection.value === 'range') {
    const range = parseNumberRange(elements.exportRange.value.trim());
    return range && [{ kind: 'range', ...range }];
  }
  if (elements.hidden.checked) return [{ kind: 'hidden', first: 0, last: highestPictureNumber }];
  const count = state.archive.imageCount;
  const runs = Math.max(1, Math.min(exportWorkers * runsPerWorker, count));
  return Array.from({ length: runs }, (_, i) => ({
    kind: 'counted',
    first: Math.floor((i * count) / runs),
    last: Math.floor(((i + 1) * count) / runs) - 1,
  }));
}

function setExporting(exporting) {
  elements.exportZip.disabled = exporting;
  elements.exportCancel.hidden = !exporting;
  elements.exportProgress.hidden = !exporting;
}

function cancelExport() {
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

function reportExport({ count, noPicture, cutShort }, name) {
  if (count === 0) {
    showMessage('warning', text('exportNone'));
    return;
  }
  const notes = [text('exportDone', { count, name })];
  if (noPicture.length > 0) {
    const runs = noPicture.map(([from, to]) => (from === to ? `${from}` : `${from}-${to}`));
    notes.push(text('exportSkipped', { numbers: runs.join(', ') }));
  }
  for (const number of cutShort) {
    notes.push(text('cutShort', { number }));
  }
  showMessage(notes.length > 1 ? 'warning' : '', notes.join(' / '));
}

async function exportZip() {
  if (!state.archive || state.exportJob) return;
  const runs = exportRuns();
  if (!runs) {
    showMessage('error', text('badRange'));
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
    reportExport(await job.done, name);
  } catch (error) {
    // Opening another archive says itself that it stopped the export.
    if (error instanceof JobCancelled) {
      if (state.exportStoppedByOpen !== job) showMessage('', text('exportCancelled'));
    } else if (error instanceof DownloadNotStarted) showMessage('error', text('downloadNotStarted'));
    else if (error instanceof DownloadLost) showMessage('error', text('downloadLost'));
    else showFailure(error);
  } finally {
    if (state.exportJob === job) state.exportJob = null;
    elements.exportStatus.textContent = '';
    setExporting(false);
    elements.exportZip.disabled = !state.archive;
  }
}

// A number not shown: the message says why, and the box goes back to the
// number on display, whose answer, if still on its way, leaves the message.
function refuseNumber(kind, message) {
  showMessage(kind, message);
  showShownNumber();
  state.refusedAfter = state.request;
}

// A number typed key by key is shown as it grows; what is not one is named
// and the box goes back to the number on display. An empty box waits for
// the next key.
function numberTyped() {
  const value = elements.number.value.trim();
  if (value === '') return;
  const number = parsePictureNumber(value);
  if (number === null) {
    refuseNumber('error', text('badNumber'));
  } else if (number !== state.shown) {
    showNumber(number);
  }
}

// Hidden mode turned off while a hidden picture shows: that number is out of
// range now, so it leaves the view.
function hiddenModeChanged() {
  if (!state.archive || elements.hidden.checked || state.shown < state.archive.imageCount) return;
  showNothing();
  showMessage('warning', text('outOfRange'));
}

const textEntryTypes = new Set(['text', 'number', 'search']);
const keySteps = { ArrowLeft: -1, ArrowRight: 1, PageUp: -10, PageDown: 10 };

function keyPressed(event) {
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  // Keys that move a caret or pick an option stay with that control.
  const target = event.target;
  if (target instanceof HTMLInputElement && textEntryTypes.has(target.type)) return;
  if (target instanceof HTMLSelectElement) return;
  if (event.key in keySteps) step(keySteps[event.key]);
  else if (event.key === 'Home') showNumber(0);
  else if (event.key === 'End' && state.archive?.imageCount > 0) showNumber(state.archive.imageCount - 1);
  else return;
  event.preventDefault();
}

// The wheel steps through the pictures, unless the view can scroll the way
// it turns: then it scrolls, as a wheel does.
function wheelTurned(event) {
  if (!state.archive || event.deltaY === 0 || event.ctrlKey) return;
  const view = elements.view;
  if (view.scrollHeight > view.clientHeight || view.scrollWidth > view.clientWidth) return;
  event.preventDefault();
  step(event.deltaY > 0 ? 1 : -1);
}

function backgroundChanged() {
  grid.setBackground(background());
  if (state.shown >= 0) showNumber(state.shown);
}

// Files dropped anywhere on the page: the last .chr among them is opened.
function dropped(event) {
  event.preventDefault();
  elements.view.classList.remove('dragging');
  const files = [...(event.dataTransfer?.files ?? [])];
  if (files.length === 0) return;
  const archives = files.filter((file) => hasExtensionChr(file.name));
  openFile(archives.length > 0 ? archives[archives.length - 1] : files[files.length - 1]);
}

document.querySelector('#needs-server').hidden = true;
applyTexts();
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
document.addEventListener('keydown', keyPressed);
elements.view.addEventListener('wheel', wheelTurned, { passive: false });
elements.number.addEventListener('input', numberTyped);
elements.number.addEventListener('change', showShownNumber);
elements.hidden.addEventListener('change', hiddenModeChanged);
elements.previous.addEventListener('click', () => step(-1));
elements.next.addEventListener('click', () => step(1));
elements.useBackground.addEventListener('change', backgroundChanged);
elements.backgroundColor.addEventListener('input', () => {
  if (elements.useBackground.checked) backgroundChanged();
});
elements.zoom.addEventListener('change', () => pictureView.setZoom(elements.zoom.value));
elements.saveBmp.addEventListener('click', () => saveShown('bmp', 'image/bmp', {}));
elements.savePng.addEventListener('click', () =>
  saveShown('png', 'image/png', { transparent: elements.transparent.checked }),
);
elements.exportZip.addEventListener('click', exportZip);
elements.exportCancel.addEventListener('click', cancelExport);
elements.exportSelection.addEventListener('change', () => {
  elements.exportRange.hidden = elements.exportSelection.value !== 'range';
});
// A streamed download under way fails rather than stays open when the page
// goes.
window.addEventListener('pagehide', cancelExport);
