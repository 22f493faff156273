// The page: opening an archive, showing its pictures, the view options,
// saving one picture and exporting many, each in a module of its own wired
// here. The core runs in workers; nothing here waits on it, and nothing
// leaves the machine.

import { text, language } from './texts.js';
import { wireOpening } from './opening.js';
import { wireShowing } from './showing.js';
import { wireSaving } from './saving.js';
import { wireExporting } from './exporting.js';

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

document.querySelector('#needs-server').hidden = true;
applyTexts();
wireOpening();
wireShowing();
wireSaving();
wireExporting();
