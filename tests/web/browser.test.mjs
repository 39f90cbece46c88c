// The browser build in a real browser: headless Chromium, driven through the
// DevTools protocol (puppeteer-core on the installed Chromium), emulating a
// phone held in landscape. Run by `scripts/test web`.
//   SKORRIN_WEB_DIR   the built page (build/web)
//   SKORRIN_CHROMIUM  the browser (/usr/bin/chromium)
//   SKORRIN_SHOTS     a folder for screenshots (optional)
//   SKORRIN_NODE_MODULES  where npm put puppeteer-core and pngjs (scripts/test web)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {PNG, requireTool} from './png.mjs';
import {createServer} from '../../tools/web/serve.mjs';

const puppeteer = requireTool('puppeteer-core');

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.env.SKORRIN_WEB_DIR || path.join(here, '../../build/web');
const chromium = process.env.SKORRIN_CHROMIUM || '/usr/bin/chromium';
const shots = process.env.SKORRIN_SHOTS || '';

export const phoneLandscape = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                               isLandscape: true};

let server;
let origin;
let browser;
let profile;

// The flags a CI machine needs: no GPU (WebGL 2 runs on SwiftShader), no
// network beyond the page, a throw-away profile; no sandbox only as root.
export function chromiumArgs() {
  const args = ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
                '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

before(async () => {
  server = createServer(webDir);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skorrin-chromium-'));
  browser = await puppeteer.launch({executablePath: chromium, headless: true, userDataDir: profile,
                                    args: chromiumArgs(), protocolTimeout: 600000});
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (profile) fs.rmSync(profile, {recursive: true, force: true});
});

// A page on the game with its console messages and uncaught errors gathered.
async function openGame(query = '') {
  const page = await browser.newPage();
  const problems = [];
  const lines = [];
  page.on('console', (message) => {
    lines.push(`${message.type()}: ${message.text()}`);
    if (message.type() === 'error') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  await page.emulate({viewport: phoneLandscape,
                      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                                 'Chrome/156.0.0.0 Mobile Safari/537.36'});
  const started = Date.now();
  await page.goto(`${origin}/index.html${query}`, {waitUntil: 'load'});
  await waitForMenu(page);
  return {page, problems, lines, menuMs: Date.now() - started};
}

async function waitForMenu(page) {
  await page.waitForFunction(() => window.Module && Module.skorrinPage && Module.skorrinPage.menuReadyAt > 0,
                             {timeout: 120000, polling: 200});
}

// Runs console text in the game; resolves with {ok, output}.
function run(page, text, timeout = 300000) {
  return page.evaluate((command) => Module.skorrin.run(command), text, {timeout});
}

async function value(page, text) {
  const answer = await run(page, text);
  assert.ok(answer.ok, `${text}: ${answer.output}`);
  return answer.output.trim();
}

async function screenshot(page, name) {
  const bytes = await page.screenshot({type: 'png'});
  if (shots) fs.writeFileSync(path.join(shots, name), bytes);
  return PNG.decode(bytes);
}

// The centre of an interface object's widget, in the page's (CSS) pixels.
async function screenPointOf(page, name) {
  const [left, top, right, bottom] = (await value(page, `screenrect ${name}`)).split(/\s+/).map(Number);
  const scale = await page.evaluate(() => window.devicePixelRatio);
  return {x: (left + right) / 2 / scale, y: (top + bottom) / 2 / scale};
}

test('the page loads without errors and draws the menu', async () => {
  const {page, problems, lines} = await openGame();
  const image = await screenshot(page, 'web-menu.png');
  assert.ok(image.distinctColours() > 200, `the menu shows ${image.distinctColours()} colours`);
  assert.deepEqual(problems, [], lines.join('\n'));
  await page.close();
});
