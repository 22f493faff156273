// A zip file of stored (uncompressed) entries, written in parts: workers
// gather entries into parts of a few MiB, a few pictures each (ZipPart), and
// the page lays the parts one after the other and ends the zip with their
// central directory (ZipLayout). Zip64 records are written only where the
// sizes, offsets or entry count need them. The CRC-32 of each entry comes
// from the caller (the core computes it).

// Bytes a part gathers before it is handed on, unless one entry alone is
// larger.
export const partSize = 2 << 20;

const utf8NameFlag = 0x0800;
// Made by version 2.0 on Unix: unzip then takes the UTF-8 names as they are
// (on MS-DOS it would read them in an OEM code page), and the entries are
// plain files readable by all.
const madeByUnix = (3 << 8) | 20;
const regularFileMode = 0o100644;
const maxU16 = 0xffff;
const maxU32 = 0xffffffff;

// MS-DOS date and time fields of date, in local time as zip tools read them.
function dosDateTime(date) {
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((date.getFullYear() - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  return { time, day };
}

class Fields {
  constructor(length) {
    this.bytes = new Uint8Array(length);
    this.view = new DataView(this.bytes.buffer);
    this.at = 0;
  }
  u16(value) {
    this.view.setUint16(this.at, value, true);
    this.at += 2;
  }
  u32(value) {
    this.view.setUint32(this.at, value, true);
    this.at += 4;
  }
  u64(value) {
    this.view.setBigUint64(this.at, BigInt(value), true);
    this.at += 8;
  }
  raw(bytes) {
    this.bytes.set(bytes, this.at);
    this.at += bytes.length;
  }
}

// The bytes of a local header and file of name (UTF-8 bytes) and bytes.
export function localEntrySize(nameBytes, bytes) {
  return 30 + nameBytes.length + bytes.length;
}

// Entries in order: their local headers and bytes, and what the central
// directory needs of each, offsets counted from the part's start.
export class ZipPart {
  constructor(date = new Date()) {
    this.bytes = new Uint8Array(0);
    this.length = 0;
    this.entries = [];
    this.stamp = dosDateTime(date);
  }

  get entryCount() {
    return this.entries.length;
  }

  // Adds a file of bytes (under 4 GiB) named nameBytes (UTF-8), whose CRC-32
  // is crc.
  add(nameBytes, bytes, crc) {
    this.reserve(localEntrySize(nameBytes, bytes));
    const header = new Fields(30 + nameBytes.length);
    header.u32(0x04034b50);
    header.u16(20); // version needed: 2.0
    header.u16(utf8NameFlag);
    header.u16(0); // stored
    header.u16(this.stamp.time);
    header.u16(this.stamp.day);
    header.u32(crc);
    header.u32(bytes.length); // compressed size
    header.u32(bytes.length);
    header.u16(nameBytes.length);
    header.u16(0); // no extra field
    header.raw(nameBytes);
    this.bytes.set(header.bytes, this.length);
    this.bytes.set(bytes, this.length + header.bytes.length);
    this.entries.push({ nameBytes: nameBytes.slice(), crc, size: bytes.length, offset: this.length, stamp: this.stamp });
    this.length += header.bytes.length + bytes.length;
  }

  // Room for extra more bytes: a buffer of partSize, or of what one large
  // entry needs.
  reserve(extra) {
    if (this.length + extra <= this.bytes.length) return;
    const grown = new Uint8Array(Math.max(partSize, this.length + extra));
    grown.set(this.bytes.subarray(0, this.length));
    this.bytes = grown;
  }

  // { bytes, entries, length }, which a worker can post as it is, its buffer
  // transferred.
  finish() {
    return { bytes: this.bytes.subarray(0, this.length), entries: this.entries, length: this.length };
  }
}

function centralEntry({ nameBytes, crc, size, offset, stamp }) {
  const far = offset >= maxU32;
  const entry = new Fields(46 + nameBytes.length + (far ? 12 : 0));
  entry.u32(0x02014b50);
  entry.u16(far ? (3 << 8) | 45 : madeByUnix); // 4.5 with zip64
  entry.u16(far ? 45 : 20); // needed
  entry.u16(utf8NameFlag);
  entry.u16(0);
  entry.u16(stamp.time);
  entry.u16(stamp.day);
  entry.u32(crc);
  entry.u32(size);
  entry.u32(size);
  entry.u16(nameBytes.length);
  entry.u16(far ? 12 : 0);
  entry.u16(0); // no comment
  entry.u16(0); // disk
  entry.u16(0); // internal attributes
  entry.u32(regularFileMode * 0x10000); // external attributes: the Unix mode
  entry.u32(far ? maxU32 : offset);
  entry.raw(nameBytes);
  if (far) {
    entry.u16(0x0001); // zip64 extended information: the offset
    entry.u16(8);
    entry.u64(offset);
  }
  return entry.bytes;
}

// Parts (ZipPart.finish()) laid one after the other in the zip, and the
// central directory that ends it.
export class ZipLayout {
  constructor() {
    this.entries = [];
    this.length = 0;
  }

  get entryCount() {
    return this.entries.length;
  }

  // Places part after those placed before.
  place(part) {
    for (const entry of part.entries) this.entries.push({ ...entry, offset: this.length + entry.offset });
    this.length += part.length;
  }

  // The central directory of the entries placed, with the end records.
  centralDirectory() {
    const parts = this.entries.map(centralEntry);
    const centralOffset = this.length;
    const centralSize = parts.reduce((sum, bytes) => sum + bytes.length, 0);
    const count = this.entries.length;
    const zip64 = count >= maxU16 || centralOffset >= maxU32 || centralSize >= maxU32;
    if (zip64) {
      const record = new Fields(56 + 20);
      record.u32(0x06064b50);
      record.u64(44); // size of the rest of the record
      record.u16((3 << 8) | 45);
      record.u16(45);
      record.u32(0); // this disk
      record.u32(0); // disk of the central directory
      record.u64(count);
      record.u64(count);
      record.u64(centralSize);
      record.u64(centralOffset);
      record.u32(0x07064b50); // locator
      record.u32(0);
      record.u64(centralOffset + centralSize);
      record.u32(1); // disks
      parts.push(record.bytes);
    }
    const end = new Fields(22);
    end.u32(0x06054b50);
    end.u16(0);
    end.u16(0);
    end.u16(Math.min(count, maxU16));
    end.u16(Math.min(count, maxU16));
    end.u32(Math.min(centralSize, maxU32));
    end.u32(Math.min(centralOffset, maxU32));
    end.u16(0); // no comment
    parts.push(end.bytes);
    const directory = new Uint8Array(parts.reduce((sum, bytes) => sum + bytes.length, 0));
    let at = 0;
    for (const bytes of parts) {
      directory.set(bytes, at);
      at += bytes.length;
    }
    return directory;
  }
}
