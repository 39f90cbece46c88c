// What the browser tests and the benchmark share: the npm tools (outside the
// clone), Chromium's flags, the emulated phone, and screenshots as pixels.
import {createRequire} from 'node:module';
import path from 'node:path';

// The npm packages live outside the clone (scripts/test web installs them).
export function requireTool(name) {
  const folder = process.env.SKORRIN_NODE_MODULES;
  if (!folder) throw new Error('SKORRIN_NODE_MODULES is not set (run scripts/test web)');
  return createRequire(path.join(folder, 'index.js'))(name);
}

const {PNG: Reader} = requireTool('pngjs');

export const PNG = {
  decode(bytes) {
    const image = Reader.sync.read(Buffer.from(bytes));
    return {
      width: image.width,
      height: image.height,
      data: image.data,
      // How many different colours the picture holds (a drawn scene: hundreds).
      distinctColours() {
        const seen = new Set();
        for (let i = 0; i < this.data.length; i += 4)
          seen.add((this.data[i] << 16) | (this.data[i + 1] << 8) | this.data[i + 2]);
        return seen.size;
      },
    };
  },
};

export const phoneLandscape = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                               isLandscape: true};
export const phoneUserAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                              'Chrome/156.0.0.0 Mobile Safari/537.36';

// The flags a CI machine needs: no GPU (WebGL 2 runs on SwiftShader), no
// network beyond the page, a throw-away profile; no sandbox only as root.
export function chromiumArgs() {
  const args = ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
                '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// Headless Chromium on a new profile folder; `close()` ends both.
export async function launchChromium() {
  const fs = await import('node:fs');
  const os = await import('node:os');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skorrin-chromium-'));
  const puppeteer = requireTool('puppeteer-core');
  const browser = await puppeteer.launch({executablePath: process.env.SKORRIN_CHROMIUM || '/usr/bin/chromium',
                                          headless: true, userDataDir: profile, args: chromiumArgs(),
                                          protocolTimeout: 1200000});
  return {browser, close: async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }};
}

export async function waitForMenu(page, timeout = 120000) {
  await page.waitForFunction(() => window.Module && Module.skorrinPage && Module.skorrinPage.menuReadyAt > 0,
                             {timeout, polling: 100});
}
