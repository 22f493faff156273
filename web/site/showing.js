// Showing the open archive's pictures: the view, the number box, the steps,
// keys and wheel that move through the pictures, the thumbnails and what
// info tells of the shown one.

import { text } from './texts.js';
import { ViewerWorker } from './core_client.js';
import { PictureView } from './picture_view.js';
import { ThumbnailGrid } from './thumbnail_grid.js';
import { InfoPanel } from './info_panel.js';
import {
  formatPictureNumber,
  highestPictureNumber,
  numberInRange,
  parsePictureNumber,
  pictureInfo,
} from './core_rules.js';
import { background, elements, state } from './page_state.js';
import { clearMessage, showFailure, showMessage } from './messages.js';

export const viewer = new ViewerWorker(() => showFailure({ code: 'workerFailed' }));
export const pictureView = new PictureView(elements.picture, elements.view);
export const grid = new ThumbnailGrid(elements.grid, elements.gridScroller, viewer, (number) => showNumber(number));
export const info = new InfoPanel(elements.info, elements.damageList);

// Saving saves the picture on display, so it is off while none is.
export function enableSaving() {
  for (const button of elements.saving.querySelectorAll('button')) button.disabled = state.displayed < 0;
}

// The number box shows the number on display, or nothing.
function showShownNumber() {
  elements.number.value = state.shown >= 0 ? String(state.shown) : '';
}

// Nothing on display: the view blank, the box empty, saving off.
export function showNothing() {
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

// Shows picture number by the range rule; the number box follows. A number
// out of range leaves the picture on display, and the box goes back to it.
export async function showNumber(number) {
  if (!state.archive) return;
  if (!numberInRange(number, state.archive.imageCount, elements.hidden.checked)) {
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
  info.setShown(pictureInfo(picture.facts));
}

// A step from the shown number, kept within what the range rule allows.
function step(delta) {
  if (!state.archive) return;
  const highest = elements.hidden.checked ? highestPictureNumber() : state.archive.imageCount - 1;
  const from = Math.max(state.shown, 0);
  showNumber(Math.max(0, Math.min(highest, from + delta)));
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
    refuseNumber('error', text('badNumber', { highest: highestPictureNumber() }));
  } else if (number !== state.shown) {
    showNumber(number);
  }
}

// Hidden mode turned off while a hidden picture shows: that number is out of
// range now, so it leaves the view.
function hiddenModeChanged() {
  const { archive, shown } = state;
  if (!archive || shown < 0 || numberInRange(shown, archive.imageCount, elements.hidden.checked)) return;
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

export function wireShowing() {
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
}
