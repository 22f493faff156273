// Saving the picture on display as the exporter writes it, BMP or PNG.

import { text } from './texts.js';
import { JobCancelled } from './core_client.js';
import { saveBlob } from './downloads.js';
import { background, elements, state } from './page_state.js';
import { showFailure, showMessage } from './messages.js';
import { viewer } from './showing.js';

// request names the worker's request ('bmp', 'png') and args what it takes
// beyond the number.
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
    // Another archive opened meanwhile ended the request.
    if (!(error instanceof JobCancelled)) showFailure(error);
  }
}

export function wireSaving() {
  elements.saveBmp.addEventListener('click', () => saveShown('bmp', 'image/bmp', {}));
  elements.savePng.addEventListener('click', () =>
    saveShown('png', 'image/png', { transparent: elements.transparent.checked }),
  );
}
