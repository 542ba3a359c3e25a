// What every page test needs: the built site served on 127.0.0.1, one
// headless Chromium, and a page opened on the calculator's first screen.
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './browser.mjs';
import { serveFolder } from './static_server.mjs';

export const repository = fileURLToPath(new URL('../..', import.meta.url));
export const site = process.env.STAKULUS_SITE ?? `${repository}build-web/site`;
export const nativeStakulus = process.env.STAKULUS ?? `${repository}build/apps/stakulus`;

export async function startFixture() {
  const { server, url } = await serveFolder(site);
  const chromium = await launchBrowser();
  return {
    url,
    browser: chromium.browser,
    async stop() {
      await chromium.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// A new page, large enough for the screen at twice its picture's size, once its first screen is drawn.
export async function openPage(fixture, { width = 2200, height = 1200, url = fixture.url } = {}) {
  const page = await fixture.browser.newPage();
  const failures = [];
  page.on('pageerror', (error) => failures.push(error.message));
  page.failures = failures;
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await page.goto(url);
  await page.waitForFunction(() => globalThis.Module?.page?.firstScreenMs != null, { timeout: 10000 });
  return page;
}

export const screenText = (page) => page.$eval('#screen-text', (element) => element.textContent);

// Waits until the screen's text contains `wanted`; the text as it then stands.
export async function waitForScreen(page, wanted, timeout = 5000) {
  try {
    await page.waitForFunction((text) => document.getElementById('screen-text').textContent.includes(text),
      { timeout }, wanted);
  } catch {
    throw new Error(`the screen never showed ${JSON.stringify(wanted)}; it shows:\n${await screenText(page)}`);
  }
  return screenText(page);
}

// The number in stack level `level` (1 to 5) of the calculator's screen text.
export function stackLevel(text, level) {
  const line = text.split('\n')[5 - level];
  const left = line.slice(0, line.indexOf(`│${level}│`));
  return left.slice(left.lastIndexOf('│') + 1).trim();
}

// Types PC keys (puppeteer key names) at the focused screen.
export async function typeKeys(page, keys) {
  await page.focus('#screen');
  for (const key of keys) await page.keyboard.press(key);
}
