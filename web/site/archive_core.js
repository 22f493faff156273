// The core compiled to WebAssembly, for a worker: one archive open at a
// time, read in slices from the File the user chose (FileReaderSync, so the
// core's synchronous reads stay synchronous), never whole.

import createCore from './core.js';

// Why a call into the core failed, by the number vork_failure reports
// (core_exports.cpp).
const failures = [null, 'fileUnreadable'];

// A call into the core failed; code names why ('fileUnreadable': the file no
// longer reads as it did when opened).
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

  // The core's function vork_name called with args; throws a CoreFailure
  // when the call failed.
  call(name, ...args) {
    const result = this.module[`_vork_${name}`](...args);
    const failure = failures[this.module._vork_failure()];
    if (failure) throw new CoreFailure(failure);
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

  // Opens file and returns its counts.
  open(file) {
    this.file = file;
    const name = new TextEncoder().encode(file.name + '\0');
    const address = this.module._malloc(name.length);
    this.module.HEAPU8.set(name, address);
    try {
      this.call('open', file.size, address);
    } finally {
      this.module._free(address);
    }
    return {
      tileCount: this.module._vork_tile_count() >>> 0,
      imageCount: this.module._vork_image_count(),
    };
  }

  // background: 0xRRGGBB for palette entry 0, or null for the archive's own.
  // The picture comes with facts: what info reports of it (see facts), found
  // as it was shown.
  show(number, background) {
    const address = this.call('show', number, background !== null, background ?? 0);
    const picture = this.shownPicture(address);
    return { ...picture, facts: this.pictureFacts(number, this.call('shown_facts')) };
  }

  thumbnail(number, side, background) {
    return this.shownPicture(
      this.call('thumbnail', number, side, background !== null, background ?? 0),
    );
  }

  // { holdsPicture, cutShort, width, height, rgba: a copy of the pixels }
  shownPicture(factsAddress) {
    const facts = this.module.HEAP32.subarray(factsAddress >> 2, (factsAddress >> 2) + 6);
    const [holdsPicture, cutShort, width, height, pixels, length] = facts;
    return {
      holdsPicture: holdsPicture !== 0,
      cutShort: cutShort !== 0,
      width,
      height,
      rgba: this.module.HEAPU8.slice(pixels, pixels + length).buffer,
    };
  }

  // The BMP file the exporter writes for number: { bytes (a view into the
  // module's memory, valid until the next call), cutShort, crc (its CRC-32)
  // }, bytes empty when the record holds no picture.
  bmpFile(number, background) {
    const address = this.call('bmp_file', number, background !== null, background ?? 0);
    const [length, data, cutShort, crc] = this.module.HEAP32.subarray(address >> 2, (address >> 2) + 4);
    return {
      bytes: this.module.HEAPU8.subarray(data, data + length),
      cutShort: cutShort !== 0,
      crc: crc >>> 0,
    };
  }

  // The BMP files, as bmpFile gives them, of the records from first to last
  // that hold a picture, in order, about byteBudget bytes of them: { files:
  // [{ number, name (UTF-8 bytes), bytes, cutShort, crc }], next (the number
  // the next batch starts from, last + 1 at the end) }. name and bytes are
  // views into the module's memory, valid until the next call.
  bmpBatch(first, last, background, byteBudget) {
    const module = this.module;
    const address = this.call('bmp_batch', first, last, background !== null, background ?? 0, byteBudget);
    const words = module.HEAPU32.subarray(address >> 2);
    const [count, next] = words;
    const files = [];
    for (let i = 0, at = 2; i < count; ++i, at += 7) {
      const [number, bytes, length, name, nameLength, crc, cutShort] = words.subarray(at, at + 7);
      files.push({
        number,
        name: module.HEAPU8.subarray(name, name + nameLength),
        bytes: module.HEAPU8.subarray(bytes, bytes + length),
        cutShort: cutShort !== 0,
        crc,
      });
    }
    return { files, next };
  }

  // The PNG file the exporter writes for number, its pixels equal; the
  // browser compresses it, so its bytes may differ. { bytes (a copy),
  // cutShort, crc (its CRC-32) }, bytes empty when the record holds no
  // picture.
  async pngFile(number, background, transparent) {
    const module = this.module;
    const facts = (address) => module.HEAP32.slice(address >> 2, (address >> 2) + 4);
    const [length, data, cutShort] = facts(
      this.call('png_image_data', number, background !== null, background ?? 0),
    );
    if (length === 0) return { bytes: new Uint8Array(0), cutShort: false, crc: 0 };
    const imageData = module.HEAPU8.slice(data, data + length);
    const compressed = new Blob([imageData]).stream().pipeThrough(new CompressionStream('deflate'));
    const zlibStream = new Uint8Array(await new Response(compressed).arrayBuffer());
    const address = module._malloc(zlibStream.length);
    try {
      module.HEAPU8.set(zlibStream, address);
      const [fileLength, file, , crc] = facts(
        module._vork_png_file(address, zlibStream.length, transparent ? 1 : 0),
      );
      return { bytes: module.HEAPU8.slice(file, file + fileLength), cutShort: cutShort !== 0, crc: crc >>> 0 };
    } finally {
      module._free(address);
    }
  }

  // What info reports of picture number.
  facts(number) {
    return this.pictureFacts(number, this.call('picture_facts', number));
  }

  // { number, firstTile, tileCount, width, height, rangeOverflows,
  // tilesPastEnd, tilesOutsideCanvas, cutShort } from the core's answer at
  // address.
  pictureFacts(number, address) {
    const f = this.module.HEAPF64.subarray(address >> 3, (address >> 3) + 8);
    return {
      number,
      firstTile: f[0],
      tileCount: f[1],
      width: f[2],
      height: f[3],
      rangeOverflows: f[4] !== 0,
      tilesPastEnd: f[5],
      tilesOutsideCanvas: f[6],
      cutShort: f[7] !== 0,
    };
  }

  // The first record from first to last that holds a picture, or -1.
  nextMarked(first, last) {
    return this.call('next_marked', first, last);
  }

  // How far through the file, from 0 to 1, a walk of the image table has
  // come once it reaches record number.
  shareLookedThrough(number) {
    return this.file.size === 0 ? 1 : Math.min(1, this.module._vork_record_offset(number) / this.file.size);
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

  // The exporter's names for picture number's files: chara_0012.bmp,
  // chara_0012.png.
  bmpName(number) {
    return this.text(this.module._vork_bmp_name(number));
  }

  pngName(number) {
    return this.text(this.module._vork_png_name(number));
  }

  // The NUL-terminated UTF-8 text at address in the module's memory.
  text(address) {
    const end = this.module.HEAPU8.indexOf(0, address);
    return new TextDecoder().decode(this.module.HEAPU8.subarray(address, end));
  }
}
