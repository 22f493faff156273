// The core's rules the page answers at once, on its own thread: picture
// numbers as typed, the range rule, the highest number, the number as the
// page shows it, and what info tells of a picture (rules_bindings.cpp). They
// come from an instance of the core's module that opens no archive; the page
// asks none of them before rulesReady, which an archive's opening waits on.

import createCore from './core.js';

let core = null;

// Resolves once the rules can be asked; rejects when the module cannot load.
export const rulesReady = createCore().then((module) => {
  core = module;
});
// Waited on by the opening, not at once.
rulesReady.catch(() => {});

// The highest picture number there is.
export function highestPictureNumber() {
  return core.highestPictureNumber();
}

// The number text names, or null when it is not one.
export function parsePictureNumber(text) {
  return core.parsePictureNumber(text);
}

// { first, last } for "A-B" or "A", or null.
export function parseNumberRange(text) {
  return core.parseNumberRange(text);
}

// Whether number is shown of imageCount counted pictures, in hidden mode
// or not.
export function numberInRange(number, imageCount, hidden) {
  return core.numberInRange(number, imageCount, hidden);
}

// The number as the page and the exporter show it: "0012".
export function formatPictureNumber(number) {
  return core.formatPictureNumber(number);
}

// A picture's info line from the facts the workers' core gives of it:
// { number, firstTile, tileCount, width, height, damage: [{ kind, tiles }],
// damaged }.
export function pictureInfo(facts) {
  return core.pictureInfo(facts);
}
