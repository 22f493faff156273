// Saving the picture on display as the exporter writes it, in any format of
// the core's table: a button for each, and beside those that take it the
// choice of a transparent background, which the zip follows too.

import { text } from './texts.js';
import { JobCancelled } from './core_client.js';
import { saveBlob } from './downloads.js';
import { background, elements, state } from './page_state.js';
import { showFailure, showMessage } from './messages.js';
import { pictureFormats } from './picture_formats.js';
import { enableSaving, viewer } from './showing.js';

async function saveShown(format) {
  if (state.displayed < 0) return;
  try {
    const file = await viewer.request('file', {
      format: format.name,
      number: state.displayed,
      background: background(),
      transparent: elements.transparent.checked,
    });
    if (file.bytes.byteLength === 0) {
      showMessage('warning', text('noPicture'));
      return;
    }
    saveBlob(new Blob([file.bytes], { type: format.mimeType }), file.name);
  } catch (error) {
    // Another archive opened meanwhile ended the request.
    if (!(error instanceof JobCancelled)) showFailure(error);
  }
}

// The button that saves in format, in a group of its own that the
// transparency choice may join.
function saveControl(format) {
  const button = document.createElement('button');
  button.type = 'button';
  button.id = `save-${format.name}`;
  button.textContent = text('saveAs', { format: format.shownName });
  button.addEventListener('click', () => saveShown(format));
  const group = document.createElement('span');
  group.className = 'save-format';
  group.append(button);
  return group;
}

export async function wireSaving() {
  const formats = await pictureFormats;
  const groups = formats.map(saveControl);
  // The transparency choice follows the last format that takes it.
  const taking = formats.findLastIndex((format) => format.takesTransparency);
  if (taking >= 0) {
    groups[taking].append(elements.transparentChoice);
    elements.transparentChoice.hidden = false;
  }
  elements.saving.prepend(...groups);
  enableSaving();
}
