// The simulator page in headless Chromium: it shows the live screen, and a mouse
// click on it is a touch. A message box is up; clicking its OK button on the page
// answers it, and the page shows the screen without it.
//   node page_test.mjs   (ZEL_BUILD names the build folder)
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, copyFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { chromiumOrSkip, kPatienceMs, until } from './page_support.mjs';

const { chromium, browserPath } = await chromiumOrSkip();

const build = process.env.ZEL_BUILD;
if (!build) throw new Error('ZEL_BUILD is not set');
const zelPath = join(build, 'bin', 'zel');
const base = mkdtempSync(join(tmpdir(), 'zel-page-'));
const root = join(base, 'root');
mkdirSync(join(root, 'ResidentFlash', 'Test'), { recursive: true });
copyFileSync(join(build, 'bin', 'win_probe'), join(root, 'ResidentFlash', 'Test', 'win_probe.exe'));

const zel = (...args) => execFileSync(zelPath, [...args, '--root', root], { encoding: 'utf8', timeout: kPatienceMs });

// The status of a GET with the given headers.
function status(url, path, headers) {
  return new Promise((resolve, reject) => {
    const u = new URL(url);
    const r = httpRequest({ host: u.hostname, port: u.port, path, headers }, (res) => { res.resume(); resolve(res.statusCode); });
    r.on('error', reject);
    r.end();
  });
}

const board = spawn(zelPath, ['up', '--root', root, '--headless', '--no-boot', '--http', '127.0.0.1:0'],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
let output = '';
board.stdout.on('data', (d) => { output += d; });
let browser;
let failed = false;
try {
  const url = await until('the board', () => output.match(/board ready: .* http=(\S+)/)?.[1]);
  if (url === 'none') throw new Error('the board serves no page');
  zel('start', '\\ResidentFlash\\Test\\win_probe.exe', 'msgbox', 'Page_test');
  await until('the message box', () => zel('msgbox', 'list').includes('Page_test'));

  browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox'] });
  const page = await browser.newPage({ viewport: { width: 1400, height: 800 } });
  await page.goto(url);
  const pixel = (x, y) => page.evaluate(([x, y]) => {
    const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
    return (d[0] << 16) | (d[1] << 8) | d[2];
  }, [x, y]);
  const caption = 0x183878;
  await until('the box on the page', async () => (await pixel(400, 66)) === caption);

  // The control API answers the page too.
  const boxes = await page.evaluate(() => window.zelControl({ cmd: 'msgbox-list' }));
  if (!boxes.ok || !JSON.stringify(boxes.boxes).includes('Page_test')) throw new Error('control: ' + JSON.stringify(boxes));
  const refused = await page.evaluate(() => window.zelControl({ cmd: 'no-such-verb' }));
  if (refused.ok !== false) throw new Error('an unknown verb was not refused: ' + JSON.stringify(refused));

  // The screen is shown at twice its size: the OK button at (240, 184) is at (480, 368).
  const box = await page.locator('#screen').boundingBox();
  if (Math.round(box.width) !== 960 || Math.round(box.height) !== 544) throw new Error('screen not at 2x: ' + JSON.stringify(box));
  // Placed where the screen is at the moment of the click: other parts of the page
  // (the faceplate) may still be filling in around it.
  await page.locator('#screen').click({ position: { x: 480, y: 368 } });
  await until('the box answered', () => output.includes('msgbox result 1'));
  await until('the page without the box', async () => (await pixel(400, 66)) !== caption);
  await until('the log tail on the page', async () => (await page.locator('#log').textContent()).includes('message box'));

  // Nothing but the page itself drives the screen: not another site open in the
  // browser (its Origin), not a name rebound to the loopback address (its Host).
  const port = new URL(url).port;
  const key = new URL(url).searchParams.get('key');
  if (!/^[0-9a-f]{32,}$/.test(key || '')) throw new Error('no page key in ' + url);
  const upgrade = { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
                    'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==' };
  const foreignOrigin = await status(url, '/ws?key=' + key, { ...upgrade, Origin: 'http://example.com' });
  if (foreignOrigin !== 403) throw new Error('a foreign origin got ' + foreignOrigin);
  const foreignHost = await status(url, '/?key=' + key, { Host: 'example.com:' + port });
  if (foreignHost !== 403) throw new Error('a foreign host got ' + foreignHost);
  const ownHost = await status(url, '/?key=' + key, { Host: 'localhost:' + port });
  if (ownHost !== 200) throw new Error('the page by localhost got ' + ownHost);
  // Without the key (another local user cannot read it) nothing is served.
  const wrongKey = key.slice(0, -1) + (key.endsWith('0') ? '1' : '0');
  for (const [path, headers] of [['/', {}], ['/screen.png', {}], ['/ws', upgrade], ['/?key=' + wrongKey, {}],
                                 ['/ws?key=' + wrongKey, upgrade], ['/screen.png?key=', {}]]) {
    const got = await status(url, path, headers);
    if (got !== 403) throw new Error(path + ' without the key got ' + got);
  }
  // A screenshot asked by the page comes back to it; no file is written.
  const shot = await page.evaluate(() => window.zelControl({ cmd: 'screenshot', path: '/tmp/zel-page-test-shot.png' }));
  if (!shot.ok || !shot.png.startsWith('data:image/png;base64,') || shot.width !== 480)
    throw new Error('screenshot: ' + JSON.stringify(shot).slice(0, 200));
  if (existsSync('/tmp/zel-page-test-shot.png')) throw new Error('the page had the board write a file');
  // A touch without its fields is refused with a clear error, and the board stays up.
  await page.evaluate(() => window.zelSend({ cmd: 'touch', action: 'down' }));
  await until('the refusal shown', async () => (await page.locator('#status').textContent()).includes('field "x" is missing'));
  if (!zel('ps').includes('win_probe')) throw new Error('the board did not stay up');
  console.log('page test passed');
} catch (e) {
  failed = true;
  console.error(e);
  console.error(output);
} finally {
  if (browser) await browser.close();
  try { zel('down'); } catch { board.kill('SIGKILL'); }
  await new Promise((r) => (board.exitCode !== null ? r() : board.on('exit', r)));
  rmSync(base, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
