// Serves the browser build's folder: the right content types (application/wasm
// lets the browser compile while downloading), gzip for whoever accepts it,
// nothing outside the folder. Used by `scripts/web serve` and the browser tests.
//   node serve.mjs DIR [--host ADDRESS] [--port N]   (port 0: any free one)
// Prints "serving http://ADDRESS:PORT/" once listening.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

export function createServer(root) {
  const base = path.resolve(root);
  const gzipped = new Map();  // path -> {mtime, bytes}
  return http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(base, '.' + name);
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
        Vary: 'Accept-Encoding',
      };
      const accepts = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
      let body;
      if (accepts) {
        let cached = gzipped.get(file);
        if (!cached || cached.mtime !== stat.mtimeMs) {
          cached = {mtime: stat.mtimeMs, bytes: zlib.gzipSync(fs.readFileSync(file), {level: 9})};
          gzipped.set(file, cached);
        }
        body = cached.bytes;
        headers['Content-Encoding'] = 'gzip';
      } else {
        body = fs.readFileSync(file);
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const option = (flag, fallback) => {
    const at = args.indexOf(flag);
    return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
  };
  const root = args.find((arg, i) => !arg.startsWith('--') && (i === 0 || !args[i - 1].startsWith('--')));
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
    console.error('usage: serve.mjs DIR [--host ADDRESS] [--port N] (DIR holds index.html)');
    process.exit(2);
  }
  const host = option('--host', '127.0.0.1');
  const server = createServer(root);
  server.listen(Number(option('--port', '8080')), host, () => {
    const {port} = server.address();
    const shown = host.includes(':') ? `[${host}]` : host;
    console.log(`serving http://${shown}:${port}/`);
    // On every address: say where a phone on the same network finds it.
    if (host === '0.0.0.0' || host === '::') {
      for (const [name, addresses] of Object.entries(os.networkInterfaces())) {
        for (const address of addresses || []) {
          if (address.internal || address.family !== 'IPv4') continue;
          console.log(`  on ${name}: http://${address.address}:${port}/`);
        }
      }
    }
  });
}
