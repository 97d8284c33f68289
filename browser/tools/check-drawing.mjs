// Opens one page in headless Chromium and checks that it draws: the network made, ink on
// its canvas, every request answered and none failed, no script error. For the test scripts
// that run a packaged tovrel-serve (scripts/test-windows.sh):
//
//   node tools/check-drawing.mjs PAGE_URL_OR_FILE [ASSET_ORIGIN]
//
// With ASSET_ORIGIN, requests to the page's asset base go there instead (when the asset
// port of this machine is taken); without it, nothing is rerouted.
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { assertCleanLog, assetBase, confine, drawnPixels, freeze, launchBrowser, openPage } from '../lib/harness.mjs';

const [target, assetOrigin] = process.argv.slice(2);
const url = /^[a-z]+:\/\//.test(target) ? target : pathToFileURL(path.resolve(target)).href;
const browser = await launchBrowser(['--allow-file-access-from-files']);
try {
  if (assetOrigin) {
    await confine(browser.context, { origin: assetOrigin, base: assetBase(target) });
  }
  const { page, log } = await openPage(browser.context, url);
  await freeze(page);
  const inked = await drawnPixels(page);
  if (inked < 1000) throw new Error(`the canvas of ${url} stays blank`);
  assertCleanLog(log);
  const served = log.responses.filter((r) => r.includes('/Graph/vis/dist/')).length;
  if (served < 3) throw new Error(`vis.js and its style sheets were not loaded: ${log.responses.join(', ')}`);
  console.log(`drawn: ${url} (${inked} pixels, ${log.responses.length} responses)`);
} finally {
  await browser.close();
}
