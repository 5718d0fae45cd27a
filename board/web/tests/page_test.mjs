// The simulator page in headless Chromium: it shows the live screen, and a mouse
// click on it is a touch. A message box is up; clicking its OK button on the page
// answers it, and the page shows the screen without it. Only the page itself, with the
// board's key, is served, and its downloads reach no file but the stores' own.
//   node page_test.mjs   (ZEL_BUILD names the build folder)
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, symlinkSync } from 'node:fs';
import { join } from 'node:path';

import { fetchRaw, runOnBoard, until } from './page_support.mjs';

const prepare = ({ root, build }) => {
  const test = join(root, 'ResidentFlash', 'Test');
  mkdirSync(test, { recursive: true });
  copyFileSync(join(build, 'bin', 'win_probe'), join(test, 'win_probe.exe'));
  symlinkSync(join(test, 'win_probe.exe'), join(test, 'inside.exe'));
  symlinkSync('/etc/hostname', join(test, 'outside'));
  execFileSync('mkfifo', [join(test, 'pipe')]);
};

await runOnBoard('page', { prepare, upArgs: ['--no-boot'], pageOptions: { viewport: { width: 1400, height: 800 } } },
                 async ({ page, zel, root, url, output }) => {
  zel('start', '\\ResidentFlash\\Test\\win_probe.exe', 'msgbox', 'Page_test');
  await until('the message box', () => zel('msgbox', 'list').includes('Page_test'));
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
  await until('the box answered', () => output().includes('msgbox result 1'));
  await until('the page without the box', async () => (await pixel(400, 66)) !== caption);
  await until('the log tail on the page', async () => (await page.locator('#log').textContent()).includes('message box'));

  // Nothing but the page itself drives the screen: not another site open in the
  // browser (its Origin), not a name rebound to the loopback address (its Host).
  const status = async (path, headers) => (await fetchRaw(url, path, { headers })).status;
  const port = new URL(url).port;
  const key = new URL(url).searchParams.get('key');
  if (!/^[0-9a-f]{32,}$/.test(key || '')) throw new Error('no page key in ' + url);
  const probePath = '&path=' + encodeURIComponent('\\ResidentFlash\\Test\\win_probe.exe');
  const upgrade = { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
                    'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==' };
  const foreignOrigin = await status('/ws?key=' + key, { ...upgrade, Origin: 'http://example.com' });
  if (foreignOrigin !== 403) throw new Error('a foreign origin got ' + foreignOrigin);
  for (const path of ['/?key=' + key, '/file?key=' + key + probePath]) {
    const foreignHost = await status(path, { Host: 'example.com:' + port });
    if (foreignHost !== 403) throw new Error(path + ' by a foreign host got ' + foreignHost);
  }
  const ownHost = await status('/?key=' + key, { Host: 'localhost:' + port });
  if (ownHost !== 200) throw new Error('the page by localhost got ' + ownHost);
  // Without the key (another local user cannot read it) nothing is served.
  const wrongKey = key.slice(0, -1) + (key.endsWith('0') ? '1' : '0');
  for (const [path, headers] of [['/', {}], ['/screen.png', {}], ['/ws', upgrade], ['/?key=' + wrongKey, {}],
                                 ['/ws?key=' + wrongKey, upgrade], ['/screen.png?key=', {}],
                                 ['/file?' + probePath.slice(1), {}], ['/file?key=' + wrongKey + probePath, {}]]) {
    const got = await status(path, headers);
    if (got !== 403) throw new Error(path + ' without the key got ' + got);
  }

  // A download is the file of the store as it is, named; a link (even to a file of the
  // store), a pipe, a folder, the board's own files and anything outside are not.
  const probe = readFileSync(join(root, 'ResidentFlash', 'Test', 'win_probe.exe'));
  const file = await fetchRaw(url, '/file?key=' + key + probePath);
  if (file.status !== 200 || !file.body.equals(probe) || !/filename="win_probe.exe"/.test(file.headers['content-disposition']))
    throw new Error('the download: ' + file.status + ' ' + file.body.length + ' bytes, ' + file.headers['content-disposition']);
  const head = await fetchRaw(url, '/file?key=' + key + probePath, { method: 'HEAD' });
  if (head.status !== 200 || Number(head.headers['content-length']) !== probe.length || head.body.length !== 0)
    throw new Error('HEAD of the download: ' + head.status + ' ' + head.headers['content-length']);
  const refusals = [
    ['\\ResidentFlash\\Test\\inside.exe', 404], ['\\ResidentFlash\\Test\\outside', 404],
    ['\\ResidentFlash\\Test\\pipe', 404], ['\\ResidentFlash\\Test', 404], ['\\', 404],
    ['\\..\\..\\etc\\hostname', 404], ['\\ResidentFlash\\..\\..\\etc\\hostname', 404], ['\\.zel\\lock', 404],
    ['\\cards', 404], ['\\Storage Card\\anything', 404], ['\\ResidentFlash\\Test\\missing.bin', 404], ['', 400]];
  for (const [cePath, expected] of refusals) {
    const got = await fetchRaw(url, '/file?key=' + key + '&path=' + encodeURIComponent(cePath));
    if (got.status !== expected) throw new Error(`download of "${cePath}" got ${got.status}: ${got.body}`);
  }
  for (const query of ['path=%zz', 'path=%5C%00x', 'path=%5', 'nopath=1']) {
    const got = await status('/file?key=' + key + '&' + query);
    if (got !== 400) throw new Error(query + ' got ' + got);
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
});
