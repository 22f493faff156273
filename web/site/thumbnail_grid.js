// All pictures as thumbnails, cells added a batch at a time as the list is
// scrolled, each thumbnail drawn when its cell comes into view. A few
// thumbnails are asked for at a time, so the shown picture never waits
// behind a long queue.

import { formatPictureNumber } from './core_rules.js';

const batchSize = 240;
const thumbnailSide = 72;
const requestsAtOnce = 3;

export class ThumbnailGrid {
  constructor(container, scrollRoot, viewer, onPick) {
    this.container = container;
    this.viewer = viewer;
    this.onPick = onPick;
    this.scrollRoot = scrollRoot;
    this.count = 0;
    this.cells = [];
    this.waiting = new Set();
    this.running = 0;
    this.generation = 0;
    const options = { root: scrollRoot, rootMargin: '200px' };
    this.cellObserver = new IntersectionObserver((entries) => this.cellsSeen(entries), options);
    this.endObserver = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) this.addBatch();
    }, options);
    this.end = document.createElement('div');
  }

  reset(count, background) {
    ++this.generation;
    this.cellObserver.disconnect();
    this.endObserver.disconnect();
    this.container.replaceChildren();
    this.cells = [];
    this.waiting.clear();
    this.count = count;
    this.background = background;
    this.addBatch();
  }

  // The user background changed: every thumbnail is drawn again.
  setBackground(background) {
    this.background = background;
    ++this.generation;
    this.waiting.clear();
    for (const cell of this.cells) {
      cell.drawn = false;
      this.cellObserver.unobserve(cell.button);
      this.cellObserver.observe(cell.button);
    }
  }

  // Marks the shown picture's thumbnail, its cells added if not yet, and
  // scrolls the list to it; -1 or a hidden picture marks none.
  markCurrent(number) {
    for (const cell of this.container.querySelectorAll('.current')) cell.classList.remove('current');
    if (number < 0 || number >= this.count) return;
    while (this.cells.length <= number) this.addBatch();
    const button = this.cells[number].button;
    button.classList.add('current');
    this.scrollTo(button);
  }

  // Only the list scrolls, never the page around it; by whole pixels, since
  // the list drops a fraction.
  scrollTo(button) {
    const cell = button.getBoundingClientRect();
    const list = this.scrollRoot.getBoundingClientRect();
    if (cell.top < list.top) this.scrollRoot.scrollTop += Math.floor(cell.top - list.top);
    else if (cell.bottom > list.bottom) this.scrollRoot.scrollTop += Math.ceil(cell.bottom - list.bottom);
  }

  addBatch() {
    const first = this.cells.length;
    const end = Math.min(this.count, first + batchSize);
    for (let number = first; number < end; ++number) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.number = number;
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = 0;
      const label = document.createElement('span');
      label.textContent = formatPictureNumber(number);
      button.append(canvas, label);
      button.addEventListener('click', () => this.onPick(number));
      this.container.append(button);
      this.cells.push({ number, button, canvas, drawn: false });
      this.cellObserver.observe(button);
    }
    this.endObserver.unobserve(this.end);
    if (end < this.count) {
      this.container.append(this.end);
      this.endObserver.observe(this.end);
    }
  }

  cellsSeen(entries) {
    for (const entry of entries) {
      const cell = this.cells[Number(entry.target.dataset.number)];
      if (entry.isIntersecting && !cell.drawn) this.waiting.add(cell);
      else this.waiting.delete(cell);
    }
    this.drawWaiting();
  }

  drawWaiting() {
    while (this.running < requestsAtOnce && this.waiting.size > 0) {
      const cell = this.waiting.values().next().value;
      this.waiting.delete(cell);
      cell.drawn = true;
      ++this.running;
      const generation = this.generation;
      this.viewer
        .request('thumbnail', { number: cell.number, side: thumbnailSide, background: this.background })
        .then((picture) => {
          if (generation !== this.generation || !picture.holdsPicture) return;
          cell.canvas.width = picture.width;
          cell.canvas.height = picture.height;
          cell.canvas
            .getContext('2d')
            .putImageData(
              new ImageData(new Uint8ClampedArray(picture.rgba), picture.width, picture.height),
              0,
              0,
            );
        })
        .catch(() => {
          cell.drawn = false;
        })
        .finally(() => {
          --this.running;
          this.drawWaiting();
        });
    }
  }
}
