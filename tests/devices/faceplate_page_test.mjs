// The faceplate on the simulator page in headless Chromium: its keys reach the
// microcontroller model (its own keys) or the programs (key frames), the knob turns
// the volume, the panel shows the model's state and its main events, and a program's
// sound reaches the page.
//   node faceplate_page_test.mjs   (ZEL_BUILD names the build folder)
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';

import { kPatienceMs, runOnBoard, until } from '../../board/web/tests/page_support.mjs';

const prepare = ({ root, build }) => {
  mkdirSync(join(root, 'ResidentFlash', 'Test'), { recursive: true });
  copyFileSync(join(build, 'bin', 'dev_probe'), join(root, 'ResidentFlash', 'Test', 'dev_probe.exe'));
};

await runOnBoard('faceplate', { prepare, upArgs: ['--no-boot'], pageOptions: { viewport: { width: 1600, height: 900 } } },
                 async ({ page, zel }) => {
  for (const k of ['HOME', 'NAVI', 'BACK', 'AUDIO', 'DISP', 'SRC', 'MUTE', 'UP', 'DOWN', 'LEFT', 'RIGHT', 'ENTER'])
    await page.locator(`button[data-key="${k}"]`).waitFor({ timeout: kPatienceMs });

  // A key the programs handle arrives as a key frame.
  await page.click('button[data-key="HOME"]');
  zel('wait', '--rx', '17060200C3', '--timeout', String(kPatienceMs));

  // The knob: one notch up.
  const volume = () => zel('mcu', 'get', 'volume').trim();
  if (volume() !== 'volume 20') throw new Error('unexpected start ' + volume());
  await page.hover('#volume-knob');
  await page.mouse.wheel(0, -100);
  await until('the volume to rise', () => volume() === 'volume 21');
  await until('the knob to show it', async () => (await page.textContent('#volume-value')) === '21');

  // The model's own keys, and its state and events on the panel.
  await page.click('button[data-key="MUTE"]');
  await until('mute', () => zel('mcu', 'get', 'mute').trim() === 'mute on');
  await page.click('button[data-key="SRC"]');
  await until('a source change on the panel', async () =>
    /source media -> \w+/.test(await page.textContent('#model-events')));
  zel('mcu', 'set', 'brake', 'off');
  await until('the brake on the panel', async () =>
    (await page.textContent('#model-events')).includes('brake on -> off'));
  const row = await page.textContent('#model-state tr[data-field="mute"]');
  if (!row.includes('on')) throw new Error('the panel shows mute as ' + row);

  // A program's sound from memory reaches the page.
  zel('start', '\\ResidentFlash\\Test\\dev_probe.exe', 'sound');
  await until('the sound on the page', async () => (await page.evaluate(() => window.zelSoundsPlayed())) === 1);
});
