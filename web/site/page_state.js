// What the page's parts share: its controls, and what is open and shown.

const $ = (selector) => document.querySelector(selector);

export const elements = {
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
  saving: $('#saving'),
  transparentChoice: $('#transparent-choice'),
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
  picture: $('#picture'),
  dropHint: $('#drop-hint'),
  info: $('#info'),
  damageList: $('#damage-list'),
  grid: $('#grid'),
  gridScroller: $('aside'),
};

export const state = {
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

// 0xRRGGBB for palette entry 0, or null for the archive's own colour.
export function background() {
  if (!elements.useBackground.checked) return null;
  return parseInt(elements.backgroundColor.value.slice(1), 16);
}
