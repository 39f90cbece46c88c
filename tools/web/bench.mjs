// The browser build's figures for scripts/bench, in headless Chromium:
//   node bench.mjs DIR HEAVY_WAVE_SCRIPT SECONDS
// prints "web menu ready after MS ms" (page load to the interactive menu, the
// emulated phone) and "web heavy wave: FPS fps at WxH" (the heavy wave's
// frames a second at 1280x720, as the desktop's window benchmark draws it;
// the browser caps it at its animation frames, 60 a second).
import fs from 'node:fs';
import {createServer} from './serve.mjs';
import {launchChromium, phoneLandscape, phoneUserAgent, waitForMenu} from '../../tests/web/support.mjs';

const [dir, script, seconds = '10'] = process.argv.slice(2);
const server = createServer(dir);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
const chromium = await launchChromium();
try {
  const phone = await chromium.browser.newPage();
  await phone.emulate({viewport: phoneLandscape, userAgent: phoneUserAgent});
  await phone.goto(`${origin}/index.html`, {waitUntil: 'load'});
  await waitForMenu(phone);
  // Measured from the start of navigation by the page's own clock.
  const ready = await phone.evaluate(() => Module.skorrinPage.menuReadyAt);
  console.log(`web menu ready after ${ready.toFixed(0)} ms`);
  await phone.close();

  const page = await chromium.browser.newPage();
  await page.setViewport({width: 1280, height: 720, deviceScaleFactor: 1});
  await page.goto(`${origin}/index.html`, {waitUntil: 'load'});
  await waitForMenu(page);
  const text = fs.readFileSync(script, 'utf8');
  const answer = await page.evaluate((commands) => Module.skorrin.run(commands), text);
  if (!answer.ok) throw new Error(`the heavy wave did not start:\n${answer.output}`);
  const counted = await page.evaluate(async (ms) => {
    const first = Module.skorrinPage.frames;
    const start = performance.now();
    await new Promise((resolve) => setTimeout(resolve, ms));
    return {frames: Module.skorrinPage.frames - first, ms: performance.now() - start};
  }, Number(seconds) * 1000);
  console.log(`web heavy wave: ${(counted.frames * 1000 / counted.ms).toFixed(1)} fps at 1280x720`);
  await page.close();
} finally {
  await chromium.close();
  server.close();
}
