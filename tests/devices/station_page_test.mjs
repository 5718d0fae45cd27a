// The model's station list on the simulator page in headless Chromium: a station
// renamed with a new PTY and TP, one added, a wrong one refused with the field at
// fault, one removed; each checked by `zel mcu stations` and, for the station under
// the tuner, in the model's panel. A scenario's progress as the model has it. With
// the board gone, a control fails at once.
//   node station_page_test.mjs   (ZEL_BUILD names the build folder)
import { runOnBoard, until } from '../../board/web/tests/page_support.mjs';

await runOnBoard('stations', { upArgs: ['--no-boot'] }, async ({ page, zel }) => {
  const stations = () => zel('mcu', 'stations').split('\n');
  const status = page.locator('#status');
  const psName = page.locator('#model-state tr[data-field="ps"]');
  const tuned = zel('mcu', 'get', 'frequency').trim().split(' ')[1];
  await until('the tuned station in the panel', async () => (await psName.textContent() || '').includes('RADIO 1'));

  // The station under the tuner renamed, with another PTY and without TP.
  const row = page.locator(`#station-list tr[data-frequency="${Number(tuned)}"]`);
  await until('the tuned station listed', async () => (await row.count()) === 1);
  await row.locator('.name').fill('NEWS 5');
  await row.locator('.pty').fill('3');
  await row.locator('.tp').uncheck();
  await row.locator('.save').click();
  await until('the station renamed on the board', () => stations().some((l) => l.startsWith(`${Number(tuned)} name="NEWS 5" pty=3 af=`)));
  await until('the new name in the panel', async () => (await psName.textContent() || '').includes('NEWS 5'));

  // Added, refused with its field named, removed.
  const cases = [
    ['99.9', 'NEW ONE', '5', true, 'add 99.9: done', (l) => l.includes('99.9 name="NEW ONE" pty=5 tp')],
    ['99.9', 'BAD', '40', false, 'add 99.9: station.pty: out of range 0..31', (l) => l.includes('99.9 name="NEW ONE" pty=5 tp')],
    ['120', 'NOWHERE', '0', false, 'add 120: station.frequency: not on the raster of any band of this area', (l) => l.includes('99.9 name="NEW ONE"')],
  ];
  for (const [frequency, name, pty, tp, said, onBoard] of cases) {
    await page.locator('#station-frequency').fill(frequency);
    await page.locator('#station-name').fill(name);
    await page.locator('#station-pty').fill(pty);
    await page.locator('#station-tp').setChecked(tp);
    await page.locator('#station-add').click();
    await until(said, async () => (await status.textContent()) === said);
    if (!stations().some(onBoard)) throw new Error('after "' + said + '" the board lists ' + stations().join(' | '));
  }
  const added = page.locator('#station-list tr[data-frequency="99.9"]');
  await until('the added station listed', async () => (await added.count()) === 1);
  await added.locator('.remove').click();
  await until('the station gone on the page', async () => (await added.count()) === 0);
  if (stations().some((l) => l.startsWith('99.9 '))) throw new Error('the removed station is still on the air');

  // A scenario's progress is the model's: one line run, the next one half a minute on.
  await page.locator('#scenario-text').fill('+0 set volume 7\n+30 set volume 9\n');
  await page.locator('#scenario-run').click();
  await until('the first line run', async () => (await page.locator('#scenario-state').textContent()) === '1 of 2 run');
  if (zel('mcu', 'script').trim() !== 'done 1 pending 1 dropped 0') throw new Error('zel mcu script: ' + zel('mcu', 'script'));
  if (zel('mcu', 'get', 'volume').trim() !== 'volume 7') throw new Error('the first line did not run');

  // With the board gone, a control says so at once instead of waiting for ever.
  zel('down');
  await until('the page disconnected', async () => (await status.textContent()).startsWith('disconnected'));
  const answer = await page.evaluate(() => window.zelControl({ cmd: 'mcu-stations' }));
  if (answer.ok || answer.error !== 'the page is not connected') throw new Error('without a board: ' + JSON.stringify(answer));
});
