// What the page tests share: headless Chromium through playwright-core (installed
// beside this file by scripts/setup), a wait on a condition with a time-out, a plain
// HTTP request, and a board of a test's own with the page open on it.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const kSkip = 77;
export const kPatienceMs = 20000;

// playwright's chromium and the system browser, or the process ends with kSkip.
export async function chromiumOrSkip() {
  let chromium;
  try {
    ({ chromium } = await import('playwright-core'));
  } catch {
    console.error('playwright-core is not installed here (scripts/setup installs it)');
    process.exit(kSkip);
  }
  const browserPath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(existsSync);
  if (!browserPath) {
    console.error('no system Chromium');
    process.exit(kSkip);
  }
  return { chromium, browserPath };
}

export async function until(what, condition, patienceMs = kPatienceMs) {
  const deadline = Date.now() + patienceMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 25));
  }
}

// One request to the page's server at `url` (any path of it): resolves with the
// status, the headers and the body's bytes.
export function fetchRaw(url, path, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const u = new URL(url);
    const r = httpRequest({ host: u.hostname, port: u.port, path, method, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    r.on('error', reject);
    r.end();
  });
}

// Runs `body({page, zel, root, base, build, url, output})` on a board of its own:
// `prepare` lays out the fresh root first, `zel up` runs on it with `upArgs` and the
// page on a free port (`url`, with its key), and the page is open at 1280 x 800
// (`pageOptions` adds to that); `output()` is what the board has printed so far.
// Everything is torn down afterwards and the process ends with the outcome.
export async function runOnBoard(name, { prepare, upArgs = [], pageOptions = {} }, body) {
  const { chromium, browserPath } = await chromiumOrSkip();
  const build = process.env.ZEL_BUILD;
  if (!build) throw new Error('ZEL_BUILD is not set');
  const zelPath = join(build, 'bin', 'zel');
  const base = mkdtempSync(join(tmpdir(), 'zel-' + name + '-'));
  const root = join(base, 'root');
  const zel = (...args) => execFileSync(zelPath, [...args, '--root', root], { encoding: 'utf8', timeout: kPatienceMs });
  if (prepare) prepare({ root, build, zel });
  const board = spawn(zelPath, ['up', '--root', root, '--headless', ...upArgs, '--http', '127.0.0.1:0'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  board.stdout.on('data', (d) => { output += d; });
  let browser;
  let failed = false;
  try {
    const url = await until('the board', () => output.match(/board ready: .* http=(\S+)/)?.[1]);
    if (url === 'none') throw new Error('the board serves no page');
    browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox'] });
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 }, ...pageOptions });
    await page.goto(url);
    await body({ page, zel, root, base, build, url, output: () => output });
    console.log(name + ' page test passed');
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
}
