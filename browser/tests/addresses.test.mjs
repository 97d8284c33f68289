// Web addresses that would run script, in the disguises a copied list file may
// hold: selecting their nodes must neither navigate nor run anything, while
// an https: address and a relative one still open in the same window.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
  EDITIONS, FIXTURES, WAIT_MS, assertCleanLog, dataSets, freeze, nodePoint, servedSuite,
} from '../lib/harness.mjs';

const SCRIPTS = {
  s1: 'javascript:PWN()',
  s2: '%6Aavascript:PWN()',
  s3: 'JaVaScRiPt:PWN()',
  s4: '\x01javascript:PWN()',
  s5: 'java%09script:PWN()',
  s6: 'data:text/html,<script>PWN()</script>',
  s7: 'vbscript:PWN()',
};

const LIST = [
  '#CLASS', 'P red box', '#NODE',
  ...Object.entries(SCRIPTS).map(([id, address]) => `${id} P <b>${id}</b> ${address}`),
  'ok1 P https https://tovrel.test/ok',
  'ok2 P relative pages/안내.html',
  '',
].join('\n');

const suite = servedSuite('addresses', {
  lists: [{ name: 'addresses.lst', content: LIST }],
  extras: [path.join(FIXTURES, 'pages')],
  stubs: ['https://tovrel.test/'],
  // Whatever the page runs of the addresses calls this.
  init: (context) => context.addInitScript(() => {
    window.PWN = () => {
      window.pwned = (window.pwned || 0) + 1;
    };
  }),
});

for (const program of EDITIONS) {
  describe(program, () => {
    const open = () => suite.open(program, 'addresses.lst');

    test('a node whose address would run script has no address and a plain tooltip', async () => {
      const { page, log } = await open();
      try {
        const { nodes } = await dataSets(page);
        const shown = Object.fromEntries(nodes.map((n) => [n.id, [n.title, n.url]]));
        for (const id of Object.keys(SCRIPTS)) assert.deepEqual(shown[id], [`&lt;b&gt;${id}&lt;/b&gt;`, ''], id);
        assert.deepEqual(shown.ok1, ['<u>https</u>', 'https://tovrel.test/ok']);
        assert.deepEqual(shown.ok2, ['<u>relative</u>', 'pages/안내.html']);
        assertCleanLog(log);
      } finally {
        await page.close();
      }
    });

    test('selecting it neither navigates nor runs anything; https: and relative open', async () => {
      const cases = [
        ...Object.keys(SCRIPTS).map((node) => ({ node, to: null })),
        { node: 'ok1', to: 'https://tovrel.test/ok', title: 'stub' },
        { node: 'ok2', to: `${suite.server.origin}/${program}/pages/%EC%95%88%EB%82%B4.html`, title: '안내' },
      ];
      for (const c of cases) {
        const { page, log } = await open();
        try {
          const start = page.url();
          const windows = page.context().pages().length;
          let navigations = 0;
          page.on('request', (r) => {
            if (r.isNavigationRequest()) navigations++;
          });
          await freeze(page);
          const p = await nodePoint(page, c.node);
          await page.mouse.click(p.x, p.y);
          if (c.to) {
            await page.waitForURL(c.to, { timeout: WAIT_MS });
            assert.equal(await page.title(), c.title);
          } else {
            assert.deepEqual(await page.evaluate(() => network.getSelectedNodes()), [c.node]);
            await page.waitForTimeout(500);
            assert.equal(page.url(), start, c.node);
            assert.equal(navigations, 0, `${c.node} started a navigation`);
            assert.equal(await page.evaluate(() => window.pwned ?? 0), 0, `${c.node} ran script`);
            // Chromium would log a refused navigation to data: here.
            assertCleanLog(log);
          }
          assert.equal(page.context().pages().length, windows, `${c.node} opened a window`);
        } finally {
          await page.close();
        }
      }
    });
  });
}
