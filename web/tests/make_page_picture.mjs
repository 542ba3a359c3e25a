// Makes docs/pictures/web-page.png, the README's picture of the page:
//   node web/tests/make_page_picture.mjs   (after make web)
import { openPage, repository, startFixture, typeKeys, waitForScreen } from './page_fixture.mjs';

const fixture = await startFixture();
try {
  const page = await openPage(fixture, { width: 1100, height: 820 });
  await typeKeys(page, ['x', 'x', '2', 'Enter', '1', '0', 'H']);
  await waitForScreen(page, '1024');
  await page.screenshot({ path: `${repository}docs/pictures/web-page.png` });
  await page.close();
} finally {
  await fixture.stop();
}
