// The built site's modules loaded in node, as a worker or the page loads
// them: what those have and node lacks is stood in for here -- self, fetch
// of the module's own files, and FileReaderSync reading files made by fileOf.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export function standInForBrowser(site) {
  globalThis.self = { location: { href: pathToFileURL(join(site, 'core.js')).href } };
  const networkFetch = globalThis.fetch;
  globalThis.fetch = async (url, options) =>
    String(url).startsWith('file:')
      ? new Response(readFileSync(fileURLToPath(url)), { headers: { 'Content-Type': 'application/wasm' } })
      : networkFetch(url, options);
  globalThis.FileReaderSync = class {
    readAsArrayBuffer(part) {
      return part.read();
    }
  };
}

// The site's module name, imported.
export function siteModule(site, name) {
  return import(pathToFileURL(join(site, name)));
}

// A File as the worker sees it, named name, holding bytes; size may claim
// more than bytes holds, as of a file cut short since it was chosen.
export function fileOf(name, bytes, size = bytes.length) {
  return { name, size, slice: (start, end) => ({ read: () => bytes.slice(start, end).buffer }) };
}
