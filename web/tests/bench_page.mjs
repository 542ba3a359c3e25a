// The page's speed in headless Chromium: start-up from navigation to the
// first drawn screen (target: under 1 s), and the cost of a keystroke
// against the native stakulus on the same keys (target: within 3 times).
import { execFileSync } from 'node:child_process';
import { nativeStakulus, openPage, startFixture } from './page_fixture.mjs';

const repetitions = 1000;
// Palmtop keys (English keyboard): 3 Enter 4 + and a drop, so the stack stays as it was.
const work = 'l{Enter}u+{Del}'.repeat(repetitions);
const keysOfWork = 5 * repetitions;
const information = 'xx';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function nativeSeconds(keys) {
  const started = process.hrtime.bigint();
  execFileSync(nativeStakulus, ['--headless', '--keys', keys]);
  return Number(process.hrtime.bigint() - started) / 1e9;
}

const fixture = await startFixture();
try {
  const startups = [];
  for (let run = 0; run < 7; ++run) {
    const page = await openPage(fixture);
    startups.push(await page.evaluate(() => Module.page.firstScreenMs));
    await page.close();
  }

  const page = await openPage(fixture);
  const browserMs = [];
  await page.evaluate(async (keys) => {
    const paused = Module.page.whenPaused();
    Module.page.type(keys, false);
    await paused;
  }, information);
  for (let run = 0; run < 5; ++run) {
    browserMs.push(await page.evaluate(async (keys) => {
      const started = performance.now();
      const paused = Module.page.whenPaused();
      Module.page.type(keys, false);
      await paused;
      return performance.now() - started;
    }, work));
  }
  // The browser took the same keys as the native command: both end on the same screen.
  const shown = await page.$eval('#screen-text', (element) => element.textContent);
  const native = execFileSync(nativeStakulus, ['--headless', '--keys', information + work.repeat(browserMs.length), '--screen', '-'], { encoding: 'utf8' });
  if (shown !== native) throw new Error(`the page ended on another screen than stakulus:\n${shown}\n${native}`);
  await page.close();

  const runs = [...Array(7).keys()];
  const nativeIdle = Math.min(...runs.map(() => nativeSeconds(information)));
  const nativeWork = Math.min(...runs.map(() => nativeSeconds(information + work)));
  const nativeKeyUs = ((nativeWork - nativeIdle) * 1e6) / keysOfWork;
  const browserKeyUs = (Math.min(...browserMs) * 1e3) / keysOfWork;
  const ratio = browserKeyUs / nativeKeyUs;

  const coldStart = startups[0];
  const warmStart = median(startups.slice(1));
  console.log(`start-up to the first screen: ${coldStart.toFixed(0)} ms on the first load, ${warmStart.toFixed(0)} ms (median) after`);
  console.log(`a keystroke: ${browserKeyUs.toFixed(1)} µs in the browser, ${nativeKeyUs.toFixed(1)} µs native (${ratio.toFixed(2)}×)`);
  const met = coldStart < 1000 && ratio <= 3;
  console.log(met ? 'targets met: start-up under 1 s, a keystroke within 3× native' : 'TARGETS MISSED');
  process.exitCode = met ? 0 : 1;
} finally {
  await fixture.stop();
}
