// A small static server for the page: files of one folder, on 127.0.0.1
// only, each answer carrying the page's Content-Security-Policy, so that
// nothing but the page's own origin can be reached from it.
//
//   node web/serve.mjs SITE_DIR [PORT]     (PORT 0 or none: any free port)

import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const contentSecurityPolicy = [
  "default-src 'self'",
  // WebAssembly needs 'wasm-unsafe-eval'; JavaScript eval stays forbidden.
  "script-src 'self' 'wasm-unsafe-eval'",
  "style-src 'self'",
  "img-src 'self'",
  "connect-src 'self'",
  "worker-src 'self'",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
  "frame-ancestors 'none'",
].join('; ');

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The file under base that url names, or null for one outside it or a
// malformed url.
function fileFor(base, url) {
  try {
    const path = decodeURIComponent(new URL(url, 'http://host').pathname);
    const file = normalize(join(base, path.endsWith('/') ? `${path}index.html` : path));
    return file.startsWith(base + sep) ? file : null;
  } catch {
    return null;
  }
}

// Serves root on 127.0.0.1:port; resolves to the server and its address.
export function serveSite(root, port = 0) {
  const base = resolve(root);
  const server = createServer(async (request, response) => {
    const headers = {
      'Content-Security-Policy': contentSecurityPolicy,
      'X-Content-Type-Options': 'nosniff',
      'Referrer-Policy': 'no-referrer',
      'Cache-Control': 'no-cache',
    };
    const file = fileFor(base, request.url);
    const type = contentTypes[extname(file ?? '')];
    const reading = request.method === 'GET' || request.method === 'HEAD';
    if (!reading || !file || !type) {
      response.writeHead(404, headers).end();
      return;
    }
    try {
      const body = await readFile(file);
      response
        .writeHead(200, { ...headers, 'Content-Type': type, 'Content-Length': body.length })
        .end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, headers).end();
    }
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => {
      done({ server, address: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port] = process.argv.slice(2);
  const { address } = await serveSite(root, Number(port ?? 0));
  console.log(`The page is at ${address} (Ctrl+C ends the server)`);
}
