// The start-up's balance request through the browser's fetch, under the
// desktop's bounds: a good answer is taken, a stalled server is given up after
// 5 s, a body over 1 MiB is cut off; each failure falls back to the built-in
// tables and the menu comes up all the same.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {createServer} from '../../tools/web/serve.mjs';
import {launchChromium, waitForMenu} from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.env.SKORRIN_WEB_DIR || path.join(here, '../../build/web');
const balance = fs.readFileSync(path.join(here, '../../data/balancesettings-2.0.xml'));

let server;
let content;
let origin;
let chromium;
let behaviour = 'good';
const requests = [];

before(async () => {
  server = createServer(webDir);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  // The content server, on another port (another origin: it allows the page's).
  content = http.createServer((request, response) => {
    requests.push({url: request.url, origin: request.headers.origin});
    const headers = {'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/xml'};
    if (behaviour === 'good') {
      response.writeHead(200, headers).end(balance);
    } else if (behaviour === 'stall') {
      response.writeHead(200, headers);
      response.write('<');  // and nothing more
      setTimeout(() => response.destroy(), 15000);
    } else if (behaviour === 'big') {
      response.writeHead(200, headers).end(Buffer.alloc(2 * 1024 * 1024, 0x20));
    }
  });
  await new Promise((resolve) => content.listen(0, '127.0.0.1', resolve));
  chromium = await launchChromium();
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) server.close();
  if (content) {
    content.closeAllConnections();
    content.close();
  }
});

async function start() {
  const page = await chromium.browser.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  const server = `http://127.0.0.1:${content.address().port}`;
  const began = Date.now();
  await page.goto(`${origin}/index.html?arg=--set&arg=content_server=${encodeURIComponent(server)}`);
  await waitForMenu(page);
  const ms = Date.now() - began;
  await page.close();
  return {lines: lines.join('\n'), ms};
}

test('the balance answer is fetched from the content server', async () => {
  behaviour = 'good';
  requests.length = 0;
  const {lines} = await start();
  // The balance file first; the promotion document may follow.
  assert.equal(requests[0].url, '/games/com.brenvik.vantrel.skorrin/balancesettings-2.0.xml');
  assert.equal(requests[0].origin, origin, 'a request from the page');
  assert.doesNotMatch(lines, /balance (download failed|file from .* refused)/);
});

test('a stalled answer is given up within the bounds and the built-in tables serve', async () => {
  behaviour = 'stall';
  const {lines, ms} = await start();
  assert.match(lines, /balance download failed: (timed out after 5000 ms|stalled for 3 s)/);
  assert.ok(ms < 14000, `the menu after ${ms} ms`);
});

test('a body over 1 MiB is cut off', async () => {
  behaviour = 'big';
  const {lines} = await start();
  assert.match(lines, /balance download failed: body larger than 1048576 bytes/);
});
