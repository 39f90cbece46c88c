// The phone's page in headless Chromium: held upright it asks to turn; in
// landscape the touch controls are there before any touch; a hidden page
// pauses the game and keeps the progress through a reload.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {createServer} from '../../tools/web/serve.mjs';
import {launchChromium, phoneLandscape, phoneUserAgent, waitForMenu} from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.env.SKORRIN_WEB_DIR || path.join(here, '../../build/web');

let server;
let origin;
let chromium;

before(async () => {
  server = createServer(webDir);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  chromium = await launchChromium();
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) server.close();
});

const run = (page, text) => page.evaluate((command) => Module.skorrin.run(command), text);
const turnShown = (page) => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');

test('upright the page asks to turn; in landscape the game has its touch controls from the start', async () => {
  const page = await chromium.browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.emulate({viewport: {...phoneLandscape, width: 390, height: 844, isLandscape: false},
                      userAgent: phoneUserAgent});
  await page.goto(`${origin}/index.html`, {waitUntil: 'load'});
  await waitForMenu(page);
  assert.equal(await turnShown(page), true);

  await page.emulate({viewport: phoneLandscape, userAgent: phoneUserAgent});
  assert.equal(await turnShown(page), false);
  // No touch yet: the controls come from the touch screen the page reports.
  const loaded = await run(page, 'pref set NeedTutorial int 0; load GameScene; wait 0.5; screenrect Joystick; screenrect ShootButton');
  assert.ok(loaded.ok, loaded.output);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a hidden page pauses the game and keeps the progress', async () => {
  const page = await chromium.browser.newPage();
  await page.emulate({viewport: phoneLandscape, userAgent: phoneUserAgent});
  await page.goto(`${origin}/index.html`, {waitUntil: 'load'});
  await waitForMenu(page);
  const started = await run(page, 'pref set NeedTutorial int 0; load GameScene; wait 0.5; pref set PlayerMoney int 4321');
  assert.ok(started.ok, started.output);
  assert.equal((await run(page, 'screenrect ResumeButton')).ok, false, 'paused before hiding');
  const syncs = await page.evaluate(() => Module.skorrinPage.syncs);
  // The page as the browser hides it: document.hidden and its event.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((before) => Module.skorrinPage.syncs > before && !Module.skorrinPage.syncing, {}, syncs);
  const paused = await run(page, 'wait 0.2; screenrect ResumeButton');
  assert.ok(paused.ok, `no pause menu: ${paused.output}`);
  await page.reload({waitUntil: 'load'});
  await waitForMenu(page);
  assert.equal((await run(page, 'pref get PlayerMoney')).output.trim(), '4321');
  await page.close();
});
