// A static web server for the site folder, as any static host serves it: files only, no special
// headers beyond the content type (and, where asked, the compression).
import http from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.gz': 'application/gzip',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// A file of the folder or of one folder in it (the page's js/), by its plain name.
const servable = /^(?:[\w-]+\/)?[\w-]+(?:\.[\w-]+)*$/;

// Serves `folder` on 127.0.0.1 (a secure context, as HTTPS is), on `port` when given (a later
// server for the same origin); `missing` names files to answer with 404, `replaced` maps a file
// name to other bytes, `held` names files sent half at once and the rest only after release(), as
// over a slow connection; `gzip` compresses every file for a browser that accepts it, as a host
// that compresses does; `gzLabelled` sends a file already gzipped (`.gz`) as it is but labelled
// gzip-encoded, as some hosts do, so that the browser unpacks it; `lastModified` sends each file's time and answers a browser that has that
// version with 304, as most static hosts do. Every file goes with its length, as a static host sends
// it (compressed, the compressed length). `requests` lists the files asked for, in order, and bytesSent() counts the
// bytes of the bodies sent. Resolves to { origin, requests, bytesSent(), release(), close() }.
export async function serveSite(folder, { missing = [], replaced = {}, held = [], gzip = false, gzLabelled = false, lastModified = false, port = 0 } = {}) {
  let release;
  const released = new Promise((resolve) => (release = resolve));
  const requests = [];
  let bytesSent = 0;
  const server = http.createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    requests.push(name);
    if (!servable.test(name) || missing.includes(name)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const file = replaced[name] ?? (await readFile(path.join(folder, name)));
      const modified = lastModified ? new Date((await stat(path.join(folder, name))).mtime.toUTCString()) : null;
      if (modified && modified <= new Date(request.headers['if-modified-since'] ?? 0)) {
        response.writeHead(304).end();
        return;
      }
      const labelled = gzLabelled && name.endsWith('.gz');
      const compressed = !labelled && gzip && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
      const body = compressed ? gzipSync(file) : file;
      response.writeHead(200, {
        'Content-Type': types[path.extname(name)] ?? 'application/octet-stream',
        'Content-Length': body.length,
        ...(compressed || labelled ? { 'Content-Encoding': 'gzip' } : {}),
        ...(modified ? { 'Last-Modified': modified.toUTCString() } : {}),
      });
      bytesSent += body.length;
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
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    requests,
    bytesSent: () => bytesSent,
    release,
    close: () => {
      release();
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
