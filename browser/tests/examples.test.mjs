// The example list files of examples/, converted by both programs and opened
// beside their pictures: they draw cleanly, with no finding and every picture
// loaded, and each edition and layout leaves a screenshot in build/screenshots/
// to look at.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
  EDITIONS, EXAMPLES, WAIT_MS, assertCleanLog, drawnPixels, freeze, screenshotPath, servedSuite,
} from '../lib/harness.mjs';

const LISTS = fs.readdirSync(EXAMPLES).filter((f) => f.endsWith('.lst')).sort();
const LAYOUTS = {
  tovrel2: [['free', '#btn-Normal'], ['vertical', '#btn-Vertical'], ['horizontal', '#btn-Horizontal']],
  tovrel1: [['free', null]],
};

const EXTRAS = fs.readdirSync(EXAMPLES, { withFileTypes: true })
  .filter((e) => e.isDirectory()).map((e) => path.join(EXAMPLES, e.name));
const suite = servedSuite('examples', { lists: LISTS.map((f) => path.join(EXAMPLES, f)), extras: EXTRAS });

test('examples/ holds the showcase', () => assert.ok(LISTS.includes('showcase.lst')));

for (const program of EDITIONS) {
  describe(program, () => {
    for (const list of LISTS) {
      test(`${list} draws with its pictures in every layout`, async () => {
        const { page, log } = await suite.open(program, list);
        try {
          const count = await page.evaluate(() => [network.body.data.nodes.length, network.body.data.edges.length]);
          assert.ok(count[0] > 0 && count[1] > 0, 'an example without nodes or edges');
          // The hubs of the notice graph and the error graph: an example with a typo would
          // otherwise draw them just as cleanly.
          const hubs = await page.evaluate(() => nodesArray.map((n) => n.id)
            .filter((id) => id === 'Subject' || id === 'Error'));
          assert.deepEqual(hubs, [], `${list} converts with findings`);
          for (const [layout, button] of LAYOUTS[program]) {
            if (button && layout !== 'free') await page.click(button);
            await freeze(page);
            await page.waitForFunction(() => Object.values(network.body.nodes)
              .filter((n) => n.imageObj).every((n) => n.imageObj.image.complete), null, { timeout: WAIT_MS });
            const missing = await page.evaluate(() => Object.values(network.body.nodes)
              .filter((n) => n.imageObj && !n.imageObj.image.naturalWidth).map((n) => n.id));
            assert.deepEqual(missing, [], `pictures that did not load in the ${layout} layout`);
            assert.ok(await drawnPixels(page) > 1000, `blank canvas in the ${layout} layout`);
            await page.screenshot({ path: screenshotPath(`${path.basename(list, '.lst')}-${program}-${layout}`) });
          }
          // Pictures that are only tooltips (option 0) are fetched when shown;
          // ask for them here so that a wrong address shows up as a failure.
          const tooltipPictures = await page.evaluate(() => nodesArray
            .map((n) => /^<img src="([^"]*)"\/>$/.exec(n.title)).filter(Boolean).map((m) => m[1]));
          for (const src of tooltipPictures) {
            const ok = await page.evaluate((src) => new Promise((resolve) => {
              const img = new Image();
              img.onload = () => resolve(img.naturalWidth > 0);
              img.onerror = () => resolve(false);
              img.src = src;
            }), src);
            assert.ok(ok, `tooltip picture ${src} does not load`);
          }
          assertCleanLog(log);
        } finally {
          await page.close();
        }
      });
    }
  });
}
