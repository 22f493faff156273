// The core compiled to WebAssembly, for a worker: one archive open at a
// time, read in slices from the File the user chose (FileReaderSync, so the
// core's synchronous reads stay synchronous), never whole.

import createCore from './core.js';

// A call into the core failed; code names why, as the core does
// (core_bindings.cpp): 'fileUnreadable' (the file no longer reads as it did
// when opened), 'outOfMemory' or 'internal'.
export class CoreFailure extends Error {
  constructor(code) {
    super(code);
    this.name = 'CoreFailure';
    this.code = code;
  }
}

// Records a long walk of the image table asks the core for at once, 12 MiB
// of the file: few enough that the walk can tell often how far it has come.
const recordsPerStretch = 1 << 20;

// The stretches { first, last } that cover numbers first to last in order.
export function* recordStretches(first, last) {
  for (let from = first; from <= last; from += recordsPerStretch) {
    yield { first: from, last: Math.min(last, from + recordsPerStretch - 1) };
  }
}

export class ArchiveCore {
  static async create() {
    const core = new ArchiveCore();
    core.module = await createCore({
      readSlice: (offset, address, length) => core.readSlice(offset, address, length),
    });
    return core;
  }

  constructor() {
    this.file = null;
    this.reader = new FileReaderSync();
  }

  // The core's function name called with args; throws a CoreFailure when
  // the call failed.
  call(name, ...args) {
    const result = this.module[name](...args);
    if (result?.failure !== undefined) throw new CoreFailure(result.failure);
    return result;
  }

  readSlice(offset, address, length) {
    try {
      const bytes = this.reader.readAsArrayBuffer(this.file.slice(offset, offset + length));
      this.module.HEAPU8.set(new Uint8Array(bytes), address);
      return bytes.byteLength;
    } catch {
      // Gone, changed or never readable: the core sees a short read.
      return 0;
    }
  }

  // Opens file and returns its counts: { tileCount, imageCount }.
  open(file) {
    this.file = file;
    return this.call('open', file.size, file.name);
  }

  // background: 0xRRGGBB for palette entry 0, or null for the archive's own.
  // The picture comes with facts: what info reports of it (see facts), found
  // as it was shown.
  show(number, background) {
    const { picture, facts } = this.call('show', number, background);
    return { ...ownPicture(picture), facts };
  }

  thumbnail(number, side, background) {
    return ownPicture(this.call('thumbnail', number, side, background));
  }

  // The picture formats of the core's table, in its order: [{ name,
  // shownName, extension, mimeType, takesTransparency }].
  formats() {
    return this.call('formats');
  }

  // The file the exporter writes for number in format (a name of formats())
  // with look ({ background, transparent }): { number, name (UTF-8 bytes),
  // bytes, cutShort, crc (its CRC-32) }, bytes empty when the record holds
  // no picture. Every byte as the exporter's once whole, but the browser's
  // compressed data in a format that compresses, whose pixels are equal.
  // name and bytes are views into the module's memory, valid until the next
  // call.
  async pictureFile(format, number, { background, transparent }) {
    return this.whole(format, this.call('pictureFile', format, number, background, transparent));
  }

  // The files, as pictureFile gives them, of the records from first to last
  // that hold a picture, in order, about byteBudget bytes of them: { files,
  // next (the number the next batch starts from, last + 1 at the end) }.
  // The files come as the core's first stage gives them, each made whole by
  // whole() before the next call.
  batch(format, first, last, { background, transparent }, byteBudget) {
    return this.call('batch', format, first, last, background, transparent, byteBudget);
  }

  // Begins a zip's walk over first to last, which takes the pictures kind
  // names ('counted', 'hidden', 'range'): the batches that follow, over
  // them in order, tell the core which numbers hold a picture.
  beginExportRun(kind, first, last) {
    this.call('beginExportRun', kind, first, last);
  }

  // Ends the walk: the runs [first, last] of its numbers that hold no
  // picture, ascending, as the exporter reports them for its kind.
  endExportRun() {
    return this.call('endExportRun');
  }

  // A file of pictureFile or batch made whole: what the core's first stage
  // left to compress (uncompressed, null when nothing) the browser
  // compresses, and the core ends the file with it, of nothing kept between
  // the two calls.
  async whole(format, { uncompressed, ...file }) {
    if (uncompressed === null) return file;
    const name = file.name.slice();
    const start = file.bytes.slice();
    const compressed = new Blob([uncompressed]).stream().pipeThrough(new CompressionStream('deflate'));
    const zlibStream = new Uint8Array(await new Response(compressed).arrayBuffer());
    return { ...file, name, ...this.call('finishFile', format, start, zlibStream) };
  }

  // What info reports of picture number: { number, firstTile, tileCount,
  // width, height, rangeOverflows, tilesPastEnd, tilesOutsideCanvas,
  // cutShort }.
  facts(number) {
    return this.call('pictureFacts', number);
  }

  // The first record from first to last that holds a picture, or -1.
  nextMarked(first, last) {
    return this.call('nextMarked', first, last);
  }

  // How far through the file, from 0 to 1, a walk of the image table has
  // come once it reaches record number.
  shareLookedThrough(number) {
    return this.file.size === 0 ? 1 : Math.min(1, this.call('recordOffset', number) / this.file.size);
  }

  // The numbers of the records from first to last that hold a picture, in
  // order.
  *markedNumbers(first, last) {
    for (let number = first; number <= last; ) {
      const marked = this.nextMarked(number, last);
      if (marked < 0) return;
      yield marked;
      number = marked + 1;
    }
  }
}

// A shown picture the worker keeps: { holdsPicture, cutShort, width, height,
// rgba (its pixels' own ArrayBuffer) }.
function ownPicture({ rgba, ...picture }) {
  return { ...picture, rgba: rgba.buffer };
}
