// The faceplate on the simulator page in headless Chromium: its keys reach the
// microcontroller model (its own keys) or the programs (key frames), the knob turns
// the volume, the panel shows the model's state and its main events, and a program's
// sound reaches the page.
//   node faceplate_page_test.mjs   (ZEL_BUILD names the build folder)
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { chromiumOrSkip, kPatienceMs, until } from '../../board/web/tests/page_support.mjs';

const { chromium, browserPath } = await chromiumOrSkip();

const build = process.env.ZEL_BUILD;
if (!build) throw new Error('ZEL_BUILD is not set');
const zelPath = join(build, 'bin', 'zel');
const base = mkdtempSync(join(tmpdir(), 'zel-face-'));
const root = join(base, 'root');
mkdirSync(join(root, 'ResidentFlash', 'Test'), { recursive: true });
copyFileSync(join(build, 'bin', 'dev_probe'), join(root, 'ResidentFlash', 'Test', 'dev_probe.exe'));
const zel = (...args) => execFileSync(zelPath, [...args, '--root', root], { encoding: 'utf8', timeout: kPatienceMs });

const board = spawn(zelPath, ['up', '--root', root, '--headless', '--no-boot', '--http', '127.0.0.1:0'],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
let output = '';
board.stdout.on('data', (d) => { output += d; });
let browser;
let failed = false;
try {
  const url = await until('the board', () => output.match(/board ready: .* http=(\S+)/)?.[1]);
  if (url === 'none') throw new Error('the board serves no page');
  browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox'] });
  const page = await browser.newPage({ viewport: { width: 1600, height: 900 } });
  await page.goto(url);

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
  console.log('faceplate page test passed');
} catch (e) {
  failed = true;
  console.error(e.message);
  console.error(output);
} finally {
  if (browser) await browser.close();
  try { zel('down'); } catch {}
  await new Promise((r) => { if (board.exitCode !== null) r(); else board.on('exit', r); });
  rmSync(base, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
