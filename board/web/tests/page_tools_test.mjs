// The simulator page's tools in headless Chromium: the PC keyboard as the faceplate
// (with the keys shown on hover), the log folding repeated lines and filtered by
// program, its download, the frame log's filters and a frame's fields, the model's
// controls, processes, the card slot, a screenshot, a recording and a scenario, each checked on
// the page and on the board.
//   node page_tools_test.mjs   (ZEL_BUILD names the build folder)
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { runOnBoard, until } from './page_support.mjs';

const prepare = ({ root, build }) => {
  mkdirSync(join(root, 'ResidentFlash', 'Test'), { recursive: true });
  copyFileSync(join(build, 'bin', 'ceprobe'), join(root, 'ResidentFlash', 'Test', 'ceprobe.exe'));
  copyFileSync(join(build, 'bin', 'win_probe'), join(root, 'ResidentFlash', 'Test', 'win_probe.exe'));
};

await runOnBoard('tools', { prepare, upArgs: ['--no-boot'], pageOptions: { acceptDownloads: true, hasTouch: true } },
                 async ({ page, zel, root, base }) => {
  await until('the page connected', async () => (await page.locator('#status').textContent()) === 'connected');

  // The keyboard: H is HOME, seen as the model's key frame in the frame log.
  const home = page.locator('[data-key="HOME"]');
  await until('the key hint', async () => (await home.getAttribute('title')) === 'HOME (key H)');
  await page.locator('#screen').focus();
  await page.keyboard.press('h');
  await page.keyboard.press('Escape');
  const frameRows = page.locator('#frames div:not([hidden])');
  await until('the HOME key frame', async () => (await page.locator('#frames').textContent()).includes('key 195 HOME'));
  await until('the BACK key frame', async () => /key \d+ BACK/.test(await page.locator('#frames').textContent()));
  // Typing in a filter field is not the faceplate.
  const keysBefore = (zel('spi').match(/ key \d+ /g) || []).length;
  await page.locator('#frame-filter').pressSequentially('hn');
  await page.locator('#frame-filter').fill('key');
  await until('only key frames shown', async () => {
    const names = await frameRows.evaluateAll((ds) => ds.map((d) => d.dataset.name));
    return names.length >= 2 && names.every((n) => n === 'key');
  });
  if ((zel('spi').match(/ key \d+ /g) || []).length !== keysBefore) throw new Error('typing in a field pressed a key');
  await page.locator('#frame-direction').selectOption('tx');
  await until('no rx frame shown', async () => (await frameRows.count()) === 0);
  await page.locator('#frame-direction').selectOption('');
  await frameRows.last().click();
  await until('the frame fields', async () => (await page.locator('#frame-detail').textContent()).includes('rx key\n  bytes: AA 17 06 02'));
  await page.locator('#frame-filter').fill('');

  // A line repeated is one row with its count; the program filter hides the board's.
  zel('start', '\\ResidentFlash\\Test\\ceprobe.exe', 'repeat 7 same_again');
  const folded = page.locator('#log div', { hasText: 'ceprobe.exe: same_again' });
  await until('the folded line', async () => (await folded.count()) === 1 && (await folded.locator('.count').textContent()) === '\u00d77');
  await until('the program in the filter', async () => (await page.locator('#log-source option').allTextContents()).includes('ceprobe.exe'));
  await page.locator('#log-source').selectOption('ceprobe.exe');
  const shownSources = await page.locator('#log div:not([hidden])').evaluateAll((ds) => [...new Set(ds.map((d) => d.dataset.source))]);
  if (shownSources.join() !== 'ceprobe.exe') throw new Error('the program filter shows ' + shownSources);
  // Paused, the log takes no new row until resumed.
  await page.locator('#log-pause').click();
  zel('start', '\\ResidentFlash\\Test\\ceprobe.exe', 'hello while_paused');
  await until('the line on the board', () => zel('log').includes('hello while_paused'));
  if ((await page.locator('#log').textContent()).includes('while_paused')) throw new Error('a paused log took a line');
  await page.locator('#log-pause').click();
  await until('the line after resuming', async () => (await page.locator('#log').textContent()).includes('while_paused'));

  // The download is the whole log, every repeat on its own line.
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#log-download').click()]);
  const saved = join(base, 'board.log');
  await download.saveAs(saved);
  const repeats = readFileSync(saved, 'utf8').split('\n').filter((l) => l.endsWith('ceprobe.exe: same_again')).length;
  if (download.suggestedFilename() !== 'board.log' || repeats !== 7) throw new Error('the download has ' + repeats + ' repeats');

  // The model's controls change the model, seen in its panel and by `zel mcu get`.
  for (const [label, field, value] of [['brake off', 'brake', 'off'], ['panel open', 'panel', 'on'], ['eject disc', 'disc', 'off']]) {
    await page.locator(`#model-controls button[data-control="${label}"]`).click();
    await until(label + ' on the board', () => zel('mcu', 'get', field).trim() === `${field} ${value}`);
  }
  // A station of the model's list, named from the page, is what the tuner then shows.
  const frequency = zel('mcu', 'get', 'frequency').trim().split(' ')[1];
  await page.locator('#station-frequency').fill(frequency);
  await page.locator('#station-name').fill('PAGEFM');
  await page.locator('#station-pty').fill('10');
  await page.locator('#station-add').click();
  await until('the station renamed', () => zel('mcu', 'get', 'ps').trim() === 'ps PAGEFM', 30000);
  await page.locator('#station-pty').fill('40');
  await page.locator('#station-add').click();
  await until('a bad PTY refused', async () => (await page.locator('#status').textContent()).includes('station.pty: out of range 0..31'));
  // The link taken off and put back, as `zel device SPI0:` does.
  await until('the link shown', async () => (await page.locator('#link-state').getAttribute('data-available')) === 'true');
  await page.locator('#link-off').click();
  await until('the link off', () => zel('device', 'SPI0:').includes('off'));
  await page.locator('#link-on').click();
  await until('the link back', async () => (await page.locator('#link-state').getAttribute('data-available')) === 'true');
  await until('the brake in the panel', async () => (await page.locator('#model-state tr[data-field="brake"]').textContent()).includes('off'));
  // A program started from the page shows with its process; its button ends it.
  await page.locator('#start-path').fill('\\ResidentFlash\\Test\\ceprobe.exe');
  await page.locator('#start-args').fill('sleep');
  await page.locator('#start-program').click();
  const probeRow = page.locator('#processes tr[data-exe="ceprobe.exe"]');
  await until('the started program on the page', async () => (await probeRow.count()) === 1);
  if (!zel('ps').includes('ceprobe.exe')) throw new Error('the program did not start');
  await probeRow.locator('button').click();
  await until('the program ended', () => !zel('ps').includes('ceprobe.exe'));
  await until('the program gone from the page', async () => (await probeRow.count()) === 0);

  // A card folder of the root goes in and out of the slot.
  mkdirSync(join(root, 'cards', 'sd1'), { recursive: true });
  await until('the card in the list', async () => (await page.locator('#card-name option').allTextContents()).includes('sd1'));
  await page.locator('#card-name').selectOption('sd1');
  await page.locator('#card-insert').click();
  await until('the card inserted', async () => (await page.locator('#card-state').getAttribute('data-inserted')) === 'sd1');
  if (!zel('card', 'list').includes('sd1 (inserted)')) throw new Error('the board has no card: ' + zel('card', 'list'));
  await page.locator('#card-remove').click();
  await until('the card removed', async () => (await page.locator('#card-state').getAttribute('data-inserted')) === '');
  if (zel('card', 'list').includes('(inserted)')) throw new Error('the card is still in: ' + zel('card', 'list'));

  // A screenshot is a PNG of the screen, saved by the browser.
  const [shot] = await Promise.all([page.waitForEvent('download'), page.locator('#screenshot').click()]);
  const shotPath = join(base, 'screen.png');
  await shot.saveAs(shotPath);
  const png = readFileSync(shotPath);
  if (png.toString('latin1', 1, 4) !== 'PNG' || png.readUInt32BE(16) !== 480 || png.readUInt32BE(20) !== 272)
    throw new Error('the screenshot is not a 480 x 272 PNG');

  // A recording holds every frame composed while it runs, as an animated PNG.
  await page.locator('#record').click();
  await until('recording', async () => (await page.locator('#record').getAttribute('aria-pressed')) === 'true');
  const framesBefore = Number(await page.locator('#screen').getAttribute('data-frames'));
  zel('start', '\\ResidentFlash\\Test\\win_probe.exe', 'msgbox', 'Recorded');
  await until('the box drawn', async () => Number(await page.locator('#screen').getAttribute('data-frames')) > framesBefore);
  const [movie] = await Promise.all([page.waitForEvent('download'), page.locator('#record').click()]);
  const moviePath = join(base, 'recording.png');
  await movie.saveAs(moviePath);
  const apng = readFileSync(moviePath);
  const actl = apng.indexOf('acTL');
  if (apng.toString('latin1', 1, 4) !== 'PNG' || actl < 0 || apng.readUInt32BE(actl + 4) < 2)
    throw new Error('the recording is not an animation of the frames');
  // A finger on a touch screen taps the box's OK button at (240, 184), twice that on the page.
  await page.locator('#screen').scrollIntoViewIfNeeded();
  const screenBox = await page.locator('#screen').boundingBox();
  await page.touchscreen.tap(screenBox.x + 480, screenBox.y + 368);
  await until('the box answered by touch', () => !zel('msgbox', 'list').includes('Recorded'));

  // A scenario from the page runs on the model to its last line.
  await page.locator('#scenario-text').fill('+0 set volume 7\n+0.5 set mute on\n');
  await page.locator('#scenario-run').click();
  await until('the scenario done', async () => (await page.locator('#scenario-state').textContent()) === 'done');
  await until('the scenario on the board', () => zel('mcu', 'get', 'mute').trim() === 'mute on');
  await until('the scenario in the panel', async () =>
    (await page.locator('#model-state tr[data-field="volume"]').textContent()).includes('7'));
  await page.locator('#scenario-text').fill('+0 dance\n');
  await page.locator('#scenario-run').click();
  await until('the bad scenario refused', async () => (await page.locator('#scenario-state').textContent()).includes('line 1'));
  // The device's files: a file of a folder downloads as it is, larger than what one
  // answer of the page's socket may carry; an upload lands where chosen. The file is
  // the test's own, so its size is the same in every build.
  const kept = Buffer.alloc((9 << 20) + 7);
  for (let i = 0; i < kept.length; i++) kept[i] = (i * 7 + (i >> 12)) & 0xff;
  writeFileSync(join(root, 'ResidentFlash', 'Test', 'kept.bin'), kept);
  await page.locator('#files details[data-path="\\\\"] > summary').click();
  await page.locator('#files details[data-path="\\\\ResidentFlash"] > summary').click();
  await page.locator('#files details[data-path="\\\\ResidentFlash\\\\Test"] > summary').click();
  const keptFile = page.locator('#files .file[data-path="\\\\ResidentFlash\\\\Test\\\\kept.bin"]');
  await until('the file listed', async () => (await keptFile.count()) === 1);
  const [fileDownload] = await Promise.all([page.waitForEvent('download'), keptFile.locator('button').click()]);
  const fetched = join(base, 'kept.bin');
  await fileDownload.saveAs(fetched);
  if (!readFileSync(fetched).equals(kept))
    throw new Error('the downloaded file differs');
  const upload = join(base, 'notes.txt');
  const content = 'uploaded from the page\n'.repeat(5000);
  writeFileSync(upload, content);
  await page.locator('#file-upload').setInputFiles(upload);
  await page.locator('#file-send').click();
  await until('the upload on the board', () => zel('files', '\\ResidentFlash\\Test').includes('notes.txt ' + content.length));
  if (readFileSync(join(root, 'ResidentFlash', 'Test', 'notes.txt'), 'utf8') !== content) throw new Error('the upload differs');
  await until('the upload in the tree', async () => (await page.locator('#files .file', { hasText: 'notes.txt' }).count()) === 1);
});
