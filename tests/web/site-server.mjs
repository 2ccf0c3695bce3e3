// A static web server for the site folder, as any static host serves it: files only, no special
// headers beyond the content type.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.BIN': 'application/octet-stream',
};

// A file of the folder or of one folder in it (the page's js/), by its plain name.
const servable = /^(?:[\w-]+\/)?[\w-]+(?:\.[\w-]+)*$/;

// Serves `folder` on 127.0.0.1 (a secure context, as HTTPS is); `missing` names files to answer
// with 404, `replaced` maps a file name to other bytes, `held` names files sent half at once and
// the rest only after release(), as over a slow connection. Every file goes with its length, as
// a static host sends it. Resolves to { origin, release(), close() }.
export async function serveSite(folder, { missing = [], replaced = {}, held = [] } = {}) {
  let release;
  const released = new Promise((resolve) => (release = resolve));
  const server = http.createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    if (!servable.test(name) || missing.includes(name)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = replaced[name] ?? (await readFile(path.join(folder, name)));
      response.writeHead(200, {
        'Content-Type': types[path.extname(name)] ?? 'application/octet-stream',
        'Content-Length': body.length,
      });
      if (held.includes(name)) {
        response.write(body.subarray(0, body.length >> 1));
        await released;
        response.end(body.subarray(body.length >> 1));
        return;
      }
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    release,
    close: () => {
      release();
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
