// Screenshots as pixels (pngjs), and the measures the browser tests take of them.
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
