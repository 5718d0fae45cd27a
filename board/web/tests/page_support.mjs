// What the page tests share: headless Chromium through playwright-core (installed
// beside this file by scripts/setup), and a wait on a condition with a time-out.
import { existsSync } from 'node:fs';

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
