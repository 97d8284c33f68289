// Opens a page from disk (file://) in Chromium and checks that it drew its network with
// everything it loads coming from the asset server at ORIGIN: vis.js and both style sheets
// (which hold the button pictures), with no request routed elsewhere and none failed.
// Usage: node tests/nginx/draw.mjs PAGE.htm ORIGIN
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import {
  WAIT_MS, assertCleanLog, assetBase, confine, freeze, launchBrowser, openPage, screenshotPath,
} from '../../browser/lib/harness.mjs';

const [pageFile, origin] = process.argv.slice(2);
const ASSETS = ['dist/vis.js', 'dist/vis.css', 'dist/vis-network.min.css'];

assert.equal(assetBase(pageFile), origin, 'the page loads its assets from elsewhere');
const browser = await launchBrowser();
try {
  // Every address but the server's own is answered 404 by the test, which would show as a
  // failed request; the server's addresses go to it untouched.
  await confine(browser.context, { origin });
  const { page, log } = await openPage(browser.context, pathToFileURL(pageFile).href);
  await freeze(page);
  await page.waitForFunction(() => Object.values(network.body.nodes)
    .filter((n) => n.imageObj).every((n) => n.imageObj.image.complete && n.imageObj.image.naturalWidth > 0),
  null, { timeout: WAIT_MS });
  // Pictures from disk taint the canvas, so that its pixels cannot be read back: the canvas
  // as drawn is compared with the canvas of the network emptied instead.
  const canvas = page.locator('#mynetwork canvas');
  const drawn = await canvas.screenshot();
  await page.screenshot({ path: screenshotPath('nginx-showcase-tovrel2') });
  const nodes = await page.evaluate(() => new Promise((resolve) => {
    const count = Object.keys(network.getPositions()).length;
    network.once('afterDrawing', () => resolve(count));
    network.setData({ nodes: [], edges: [] });
  }));
  assert.ok(nodes > 0, 'no nodes');
  assert.ok(!drawn.equals(await canvas.screenshot()), 'the canvas looks as if the network were empty');
  for (const asset of ASSETS) {
    assert.ok(log.responses.includes(`200 ${origin}/Graph/vis/${asset}`), `${asset} was not served: ${log.responses}`);
  }
  const elsewhere = log.responses.filter((r) => !/^\d+ file:/.test(r) && !r.includes(` ${origin}/Graph/vis/`));
  assert.deepEqual(elsewhere, [], 'responses from elsewhere');
  assertCleanLog(log);
} finally {
  await browser.close();
}
