// The browser build in a real browser: headless Chromium, driven through the
// DevTools protocol (puppeteer-core on the installed Chromium), emulating a
// phone held in landscape. Run by `scripts/test web`.
//   SKORRIN_WEB_DIR   the built page (build/web)
//   SKORRIN_CHROMIUM  the browser (/usr/bin/chromium)
//   SKORRIN_SHOTS     a folder for screenshots (optional)
//   SKORRIN_NODE_MODULES  where npm put puppeteer-core and pngjs (scripts/test web)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {createServer} from '../../tools/web/serve.mjs';
import {PNG, launchChromium, phoneLandscape, phoneUserAgent, waitForMenu} from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.env.SKORRIN_WEB_DIR || path.join(here, '../../build/web');
const shots = process.env.SKORRIN_SHOTS || '';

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

// A page on the game with its console messages and uncaught errors gathered.
async function openGame(query = '') {
  const page = await chromium.browser.newPage();
  const problems = [];
  const lines = [];
  page.on('console', (message) => {
    lines.push(`${message.type()}: ${message.text()}`);
    if (message.type() === 'error') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  await page.emulate({viewport: phoneLandscape, userAgent: phoneUserAgent});
  const started = Date.now();
  await page.goto(`${origin}/index.html${query}`, {waitUntil: 'load'});
  await waitForMenu(page);
  return {page, problems, lines, menuMs: Date.now() - started};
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

// Waits until `check` (async, true or false) holds, polling between frames.
async function until(check, what, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await check()) return;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  throw new Error(`timed out waiting for ${what}`);
}

function position(text) {
  return text.replace(/[()]/g, '').split(/[,\s]+/).filter(Boolean).map(Number);
}

// One page for the whole run, as a player keeps one: each test goes on from
// where the one before left the game.
let game;

test('the page loads without errors and draws the menu', async () => {
  game = await openGame();
  const {page, problems, lines} = game;
  // The menu's panel slides in: wait until the Start button lies on the screen.
  await until(async () => {
    const [left, top, right, bottom] = (await value(page, 'screenrect ButtonStart')).split(/\s+/).map(Number);
    return left >= 0 && top >= 0 && right > left && bottom > top;
  }, 'the Start button on screen');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const image = await screenshot(page, 'web-menu.png');
  assert.ok(image.distinctColours() > 200, `the menu shows ${image.distinctColours()} colours`);
  assert.deepEqual(problems, [], lines.join('\n'));
});

test('a tap on the drawn Start button reaches the game', async () => {
  const {page} = game;
  const start = await screenPointOf(page, 'ButtonStart');
  await page.touchscreen.tap(start.x, start.y);
  await until(async () => (await value(page, 'scene')) === 'GameScene', 'the game scene', 120000);
});

test('the joystick moves the player and the fire button fires', async () => {
  const {page, problems, lines} = game;
  await until(async () => (await run(page, 'screenrect Joystick')).ok, 'the touch controls');
  // Out of the tutorial's way: the test drives the controls itself.
  const before = position(await value(page, 'get player:Transform.position'));
  const stick = await screenPointOf(page, 'Joystick');
  await page.touchscreen.touchStart(stick.x, stick.y);
  for (let step = 1; step <= 8; ++step) await page.touchscreen.touchMove(stick.x, stick.y - step * 6);
  await run(page, 'wait 1.5');
  await page.touchscreen.touchEnd();
  const after = position(await value(page, 'get player:Transform.position'));
  const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
  assert.ok(moved > 0.5, `the player moved ${moved} m`);

  const gun = await value(page, 'get FP_SwitchWeapon.currentGunObject');
  const shots = async () => Number(await value(page, `get "${gun}:ArmControllerScript.shotsFired"`));
  const fired = await shots();
  const fire = await screenPointOf(page, 'ShootButton');
  await page.touchscreen.tap(fire.x, fire.y);
  await run(page, 'wait 0.5');
  assert.ok((await shots()) > fired, `weapon ${gun} did not fire`);
  await screenshot(page, 'web-game.png');
  assert.deepEqual(problems, [], lines.join('\n'));
});

test('the bot plays a wave and a reload keeps the progress', async () => {
  const {page, problems, lines} = game;
  const playing = run(page, 'pref set NeedTutorial int 0; pref set CurrentWave int 1; load MenuScene; autoplay 1',
                      900000);
  // A picture of the fight once the wave is under way.
  await until(async () => Number(await page.evaluate(() => Module.skorrinPage.frames)) > 0, 'frames');
  await new Promise((resolve) => setTimeout(resolve, 45000));
  await screenshot(page, 'web-wave.png');
  const answer = await playing;
  assert.ok(answer.ok, answer.output);
  await screenshot(page, 'web-wave-end.png');
  assert.equal(await value(page, 'pref get CurrentWave'), '2');
  const kills = await value(page, 'pref get KillCount');
  assert.ok(Number(kills) > 0, `kills: ${kills}`);
  assert.deepEqual(problems, [], lines.join('\n'));
  // The store reaches IndexedDB after the frame that wrote it; a reload reads it back.
  await page.waitForFunction(() => !Module.skorrinPage.syncing && Module.skorrinPage.syncs > 0);
  await page.reload({waitUntil: 'load'});
  await waitForMenu(page);
  assert.equal(await value(page, 'pref get CurrentWave'), '2');
  assert.equal(await value(page, 'pref get KillCount'), kills);
  assert.deepEqual(problems, [], lines.join('\n'));
});
