// The page's server: its files only, each answer with the page's policy,
// whatever the request asks for.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { contentSecurityPolicy, serveSite } from '../../web/serve.mjs';
import { removeDir, scratchDir } from './scratch_files.mjs';

let dir;
let site;
before(async () => {
  dir = scratchDir();
  mkdirSync(join(dir, 'site'));
  writeFileSync(join(dir, 'site', 'index.html'), '<!doctype html>');
  writeFileSync(join(dir, 'site', 'core.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  writeFileSync(join(dir, 'site', 'manifest.webmanifest'), '{}');
  writeFileSync(join(dir, 'site', 'icon_192.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47]));
  writeFileSync(join(dir, 'secret.js'), 'outside the site');
  site = await serveSite(join(dir, 'site'));
});
after(() => {
  site.server.close();
  removeDir(dir);
});

// The raw path is sent as it is, dots and escapes included.
function get(path, method = 'GET') {
  const { port } = new URL(site.address);
  return new Promise((done, failed) => {
    const ask = request({ host: '127.0.0.1', port, path, method }, (response) => {
      response.resume();
      response.on('end', () => done(response));
    });
    ask.on('error', failed);
    ask.end();
  });
}

test('files are served with their types and the policy', async () => {
  const cases = [
    ['/', 200, 'text/html; charset=utf-8'],
    ['/index.html', 200, 'text/html; charset=utf-8'],
    ['/core.wasm', 200, 'application/wasm'],
    ['/manifest.webmanifest', 200, 'application/manifest+json'],
    ['/icon_192.png', 200, 'image/png'],
  ];
  for (const [path, status, type] of cases) {
    const response = await get(path);
    assert.equal(response.statusCode, status, path);
    assert.equal(response.headers['content-type'], type, path);
    assert.equal(response.headers['content-security-policy'], contentSecurityPolicy, path);
  }
  assert.equal((await get('/core.wasm', 'HEAD')).headers['content-length'], '4');
});

test('nothing outside the site, and no malformed request, is answered but with 404', async () => {
  for (const path of ['/../secret.js', '/%2e%2e/secret.js', '/%E0%A4%A', '/missing.js', '/index.html?x=%']) {
    const response = await get(path);
    assert.equal(response.statusCode, path === '/index.html?x=%' ? 200 : 404, path);
    assert.equal(response.headers['content-security-policy'], contentSecurityPolicy, path);
  }
  assert.equal((await get('/index.html', 'POST')).statusCode, 404);
  assert.equal((await get('/')).statusCode, 200); // still answering
});
