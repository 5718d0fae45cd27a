// The whole unit on the simulator page in headless Chromium, with the shell booted as
// on the device: what the page shows is the board's composed screen, pixel for pixel;
// a tap on a touch screen's RADIO tile starts the radio, H on the PC keyboard (HOME)
// brings the home screen back, the knob turns the volume, and the disc ejected and
// inserted from the model's controls shows on the board; each checked on the screen
// image and in the model's panel or by `zel`.
//   node home_page_test.mjs   (ZEL_BUILD names the build folder)
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { kPatienceMs, runOnBoard, until } from '../../board/web/tests/page_support.mjs';

const kRadioTile = { x: 400, y: 80 };

await runOnBoard('home', { prepare: ({ zel }) => zel('image'), upArgs: ['--msgbox', 'auto'], pageOptions: { hasTouch: true } },
                 async ({ page, zel, base }) => {
  const wait = (...args) => zel('wait', ...args, '--timeout', String(kPatienceMs));
  const screen = page.locator('#screen');

  // True when the page's screen holds the board's screenshot exactly.
  const shot = join(base, 'shot.png');
  async function pageShowsTheBoard() {
    zel('screenshot', shot);
    const png = 'data:image/png;base64,' + readFileSync(shot).toString('base64');
    return page.evaluate(async (src) => {
      const picture = new Image();
      picture.src = src;
      await picture.decode();
      const c = new OffscreenCanvas(480, 272);
      const g = c.getContext('2d');
      g.drawImage(picture, 0, 0);
      const want = g.getImageData(0, 0, 480, 272).data;
      const have = document.getElementById('screen').getContext('2d').getImageData(0, 0, 480, 272).data;
      return want.every((v, i) => v === have[i]);
    }, png);
  }
  wait('--window', 'ZEV_OZUZMENU');
  wait('--tx', '710601003D');  // the shell's last start-up poll: it takes touches now
  await until('the home screen on the page', pageShowsTheBoard);
  const home = readFileSync(shot);

  // A finger on a touch screen is the finger, where it lands at any scale of the
  // screen: the RADIO tile starts the radio.
  const box = await screen.boundingBox();
  await page.touchscreen.tap(box.x + (kRadioTile.x + 0.5) * box.width / 480, box.y + (kRadioTile.y + 0.5) * box.height / 272);
  wait('--window', 'ZEL_RADIO/ZEL_RADIO');
  await until('the radio on the page', async () => (await pageShowsTheBoard()) && !readFileSync(shot).equals(home));

  // H is HOME: the radio goes, the home screen is back.
  await screen.focus();
  await page.keyboard.press('h');
  wait('--gone', 'ZEL_RADIO');
  await until('the home screen back on the page', async () => (await pageShowsTheBoard()) && readFileSync(shot).equals(home));

  // The knob turns the volume: in the model's panel and on the board.
  const panelValue = async (field) =>
    (await page.locator(`#model-state tr[data-field="${field}"] td:last-child`).textContent() || '').trim();
  const before = Number(zel('mcu', 'get', 'volume').trim().split(' ')[1]);
  await page.hover('#volume-knob');
  await page.mouse.wheel(0, -100);
  await until('the volume up on the board', () => zel('mcu', 'get', 'volume').trim() === `volume ${before + 1}`);
  await until('the volume up in the panel', async () => (await panelValue('volume')) === String(before + 1));

  // The disc out and in again from the model's controls.
  for (const [label, value] of [['eject disc', 'off'], ['insert disc', 'on']]) {
    await page.locator(`#model-controls button[data-control="${label}"]`).click();
    await until(label + ' on the board', () => zel('mcu', 'get', 'disc').trim() === `disc ${value}`);
  }
});
