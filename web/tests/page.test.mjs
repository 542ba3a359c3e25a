// The built page in headless Chromium, used as a person would use it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { PNG } from 'pngjs';
import { nativeStakulus, openPage, screenText, site, stackLevel, startFixture, typeKeys, waitForScreen } from './page_fixture.mjs';

let fixture;
before(async () => { fixture = await startFixture(); });
after(async () => { await fixture.stop(); });

// The two information screens go on a key each.
const dismissInformation = ['x', 'x'];

test('keys typed at the PC reach the calculator through its PC keymap', async () => {
  // On the English keyboard the palmtop's 0 key reads as +: only the keymap makes a typed 0 a 0.
  const cases = [
    { keys: ['3', 'Enter', '4', '+'], last: '+', level1: '7' },
    { keys: ['2', '0', 'Enter', '5', '/'], last: '/', level1: '4' },
  ];
  for (const { keys, last, level1 } of cases) {
    const page = await openPage(fixture);
    await typeKeys(page, [...dismissInformation, ...keys]);
    const text = await waitForScreen(page, `LAST: ${last}`);
    assert.equal(stackLevel(text, 1), level1, `${keys.join(' ')}:\n${text}`);
    assert.deepEqual(page.failures, []);
    await page.close();
  }
});

test('the page works opened as a file, without a server', async () => {
  const page = await openPage(fixture, { url: pathToFileURL(join(site, 'index.html')).href });
  await typeKeys(page, [...dismissInformation, '3', 'Enter', '4', '+']);
  assert.equal(stackLevel(await waitForScreen(page, 'LAST: +'), 1), '7');
  assert.deepEqual(page.failures, []);
  await page.close();
});

test('the canvas shows the same dots as stakulus --png for the same keys', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'stakulus-png-'));
  try {
    // --keys are palmtop keys: on the English keyboard l is 3 and u is 4.
    execFileSync(nativeStakulus, ['--headless', '--keys', 'xxl{Enter}u+', '--png', join(folder, 'native.png')]);
    const native = PNG.sync.read(readFileSync(join(folder, 'native.png')));
    const page = await openPage(fixture);
    await typeKeys(page, [...dismissInformation, '3', 'Enter', '4', '+']);
    await waitForScreen(page, 'LAST: +');
    const canvas = await page.$('#lcd');
    const shot = PNG.sync.read(Buffer.from(await canvas.screenshot({ encoding: 'binary' })));
    const scale = shot.width / native.width;
    assert.ok(Number.isInteger(scale) && scale >= 2, `the canvas is ${shot.width} pixels wide, not a whole multiple of ${native.width}`);
    assert.equal(shot.height, native.height * scale);
    const centre = Math.floor(scale / 2);
    for (let y = 0; y < native.height; ++y) {
      for (let x = 0; x < native.width; ++x) {
        const at = (y * native.width + x) * 4;
        const shown = ((y * scale + centre) * shot.width + x * scale + centre) * 4;
        const expected = [...native.data.subarray(at, at + 3)];
        const seen = [...shot.data.subarray(shown, shown + 3)];
        if (seen.join() !== expected.join()) assert.fail(`pixel ${x},${y}: the canvas shows ${seen}, the PNG ${expected}`);
      }
    }
    await page.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the edition and keyboard switches start the chosen calculator', async () => {
  // One switch at a time, from 2.01 with the English keyboard.
  const cases = [
    { click: 'input[name=edition][value="1.1"]', shows: 'Stakulus 1.1' },
    { click: 'input[name=edition][value="2.01"]', shows: '--  English keyboard  --' },
    { click: 'input[name=keyboard][value="1"]', shows: '--  German keyboard  --' },
  ];
  const page = await openPage(fixture);
  for (const { click, shows } of cases) {
    await page.click(click);
    // Edition 2.01 names the keyboard on its second information screen.
    if (shows.includes('keyboard')) {
      await waitForScreen(page, 'digits and Enter enter numbers');
      await typeKeys(page, ['x']);
    }
    await waitForScreen(page, shows).catch((error) => assert.fail(`after ${click}: ${error.message}`));
  }
  await page.close();
});

test('the German keyboard takes the German digits and decimal comma', async () => {
  const page = await openPage(fixture);
  await page.click('input[name=keyboard][value="1"]');
  await waitForScreen(page, 'digits and Enter enter numbers');
  await typeKeys(page, [...dismissInformation, '1', '.', '5', 'Enter', '2', '*']);
  const text = await waitForScreen(page, 'LAST: *');
  assert.equal(stackLevel(text, 1), '3', text);
  await page.close();
});

test('the entry cursor blinks at the calculator rate while the page sleeps', async () => {
  const page = await openPage(fixture);
  await typeKeys(page, [...dismissInformation, '3']);
  await waitForScreen(page, '3');
  const before = await page.metrics();
  // 120 empty polls make the period: the cursor shows for half a second, then is blank for as long.
  const seen = new Set();
  const started = Date.now();
  while (Date.now() - started < 1500) {
    seen.add(stackLevel(await screenText(page), 1) === '3░' ? 'shown' : 'blank');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const after = await page.metrics();
  assert.deepEqual([...seen].sort(), ['blank', 'shown']);
  const busy = (after.TaskDuration - before.TaskDuration) / ((after.Timestamp - before.Timestamp));
  assert.ok(busy < 0.5, `the page was busy ${Math.round(busy * 100)}% of the time while the calculator waited`);
  await page.close();
});

test('the page works from the keyboard alone: Tab reaches the screen, Ctrl-] leaves it', async () => {
  const page = await openPage(fixture);
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.name);
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'screen');
  await page.keyboard.press('x');
  await page.keyboard.press('Tab');  // the calculator's own Tab, not a move of the focus
  assert.equal(await focused(), 'screen');
  await page.keyboard.down('Control');
  await page.keyboard.press(']');
  await page.keyboard.up('Control');
  assert.equal(await focused(), 'edition');
  await page.close();
});

test('after the calculator quits, a key starts it again', async () => {
  const page = await openPage(fixture);
  await typeKeys(page, [...dismissInformation, 'Escape', 'ArrowDown', 'Enter']);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('The calculator has ended'));
  await page.evaluate(() => { document.getElementById('screen-text').textContent = ''; });
  await typeKeys(page, ['x']);
  await waitForScreen(page, 'press a key to go on');
  assert.equal(await page.$eval('#status', (element) => element.textContent), '');
  await page.close();
});
