// A valid graph as both programs draw it: the DataSets and what vis makes of
// them, the tooltips, and the web addresses that selecting a node opens.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
  EDITIONS, FIXTURES, WAIT_MS, assertCleanLog, dataSets, drawnPixels, edgePoint, freeze, hoverAt,
  nodePoint, servedSuite,
} from '../lib/harness.mjs';

const look = (shape, border) => ({ shape, color: { background: 'white', border } });

// What fixtures/statements.lst gives, in file order.
const NODES = [
  { id: 'p1', label: '홍길동', title: '<u>홍길동</u>', ...look('box', 'red'), url: 'pages/안내.html' },
  { id: 'p2', label: '홍 판서', title: '<u>홍_판서</u>', ...look('box', 'red'), url: 'http://tovrel.test/문서?쪽=1&q=a%20b' },
  { id: 'p3', label: 'New York', title: 'New_York', ...look('box', 'red'), url: '' },
  { id: 'c1', label: '서울', title: '서울', shape: 'circularImage', image: 'pictures/round.jpg', url: '' },
  { id: 'c2', label: '한강', title: '<u>한강</u>', shape: 'image', image: 'pictures/square.jpg', url: 'http://tovrel.test/han' },
  // A picture with option 0 is the tooltip of a node in its class's look;
  // the first of the two classes named 장소 gives that look.
  { id: 'c3', label: '남산', title: '<img src="pictures/square.jpg"/>', ...look('ellipse', 'navy'), url: '' },
  { id: 'c4', label: '북한산', title: '북한산', ...look('ellipse', 'navy'), url: '' },
  // Picture option 7 is none of 0..2: an image node with the picture as tooltip.
  { id: 'c5', label: '다섯', title: '<img src="pictures/round.jpg"/>', shape: 'image', image: 'pictures/round.jpg', url: '' },
];

const SEQUENCE = {
  arrows: 'to', width: 8, color: { color: 'orange', highlight: 'gold', opacity: 1 },
  smooth: { type: 'cubicBezier', forceDirection: 'vertical', roundness: 0 },
};
const EDGES = [
  { from: 'p2', to: 'p1', label: 'r-seq', title: '차례', ...SEQUENCE },
  { from: 'p1', to: 'p3', label: 'r-line', title: '줄', arrows: '' },
  { from: 'p1', to: 'c1', label: '양쪽_끝', title: 'r-both', arrows: 'from,to' },
  { from: 'p3', to: 'c2', label: 'r-moving(흐름)', title: 'r-moving', arrows: 'middle,to' },
  { from: 'c1', to: 'c3', label: '', title: 'r-inverse', arrows: 'from' },
  { from: 'c1', to: 'c4', label: 'r-arrow(화살)', title: 'r-arrow', arrows: 'to' },
  { from: 'c2', to: 'c5', label: 'r-default', title: '', arrows: 'to' },
  // Relation option 9 is none of 0..3 and labels like option 1.
  { from: 'c3', to: 'c5', label: 'r-odd', title: '이상', arrows: 'to' },
];

const suite = servedSuite('graph', {
  lists: [path.join(FIXTURES, 'statements.lst')],
  extras: [path.join(FIXTURES, 'pictures'), path.join(FIXTURES, 'pages')],
  stubs: ['http://tovrel.test/'],
});

for (const program of EDITIONS) {
  describe(program, () => {
    const open = () => suite.open(program, 'statements.lst');

    test('draws every node and edge as the statements give them', async () => {
      const { page, log } = await open();
      try {
        const { nodes, edges } = await dataSets(page);
        assert.deepEqual(nodes, NODES);
        assert.deepEqual(edges, EDGES);
        assert.ok(await drawnPixels(page) > 1000, 'the canvas stays blank');

        // What vis made of the statements: shapes, arrow heads, widths,
        // colours, and pictures that really loaded.
        await page.waitForFunction(() => Object.values(network.body.nodes)
          .filter((n) => n.imageObj).every((n) => n.imageObj.image.complete), null, { timeout: WAIT_MS });
        const drawn = await page.evaluate(() => ({
          nodes: Object.fromEntries(network.body.nodeIndices.map((id) => {
            const n = network.body.nodes[id];
            return [id, { shape: n.options.shape, border: n.options.color.border,
              picture: n.imageObj ? n.imageObj.image.naturalWidth : 0 }];
          })),
          edges: network.body.edgeIndices.map((id) => {
            const e = network.body.edges[id];
            const heads = ['from', 'middle', 'to'].filter((a) => e.options.arrows[a].enabled).join(',');
            return { from: e.fromId, heads, width: e.options.width, color: e.options.color.color,
              smooth: e.options.smooth.type };
          }),
        }));
        for (const n of NODES) {
          assert.equal(drawn.nodes[n.id].shape, n.shape, n.id);
          if (n.color) assert.equal(drawn.nodes[n.id].border, n.color.border, n.id);
          assert.equal(drawn.nodes[n.id].picture > 0, Boolean(n.image), `${n.id} picture loaded`);
        }
        const heads = { '': '', 'from,to': 'from,to', 'middle,to': 'middle,to', from: 'from', to: 'to' };
        assert.deepEqual(drawn.edges, EDGES.map((e) => ({
          from: e.from, heads: heads[e.arrows], width: e.width ?? 1, color: e.color?.color ?? 'lightgray',
          smooth: e.smooth?.type ?? 'dynamic',
        })));
        assertCleanLog(log);
      } finally {
        await page.close();
      }
    });

    test('hovering shows the tooltip of a node or an edge', async () => {
      const { page } = await open();
      try {
        await freeze(page);
        const cases = [
          { node: 'p1', html: '<u>홍길동</u>' },
          { node: 'c2', html: '<u>한강</u>' },
          { node: 'p3', html: 'New_York' },
          { node: 'c3', html: '<img src="pictures/square.jpg">', picture: true },
          { edge: ['p1', 'c1'], html: 'r-both' },
        ];
        for (const c of cases) {
          const where = c.node ? await nodePoint(page, c.node) : await edgePoint(page, ...c.edge);
          const tooltip = await hoverAt(page, where);
          assert.equal(await tooltip.innerHTML(), c.html, String(c.node ?? c.edge));
          if (c.picture) {
            const width = await tooltip.locator('img').evaluate(async (img) => {
              await img.decode();
              return img.naturalWidth;
            });
            assert.ok(width > 0, 'the tooltip picture did not load');
          }
        }
      } finally {
        await page.close();
      }
    });

    test('selecting a node with a web address goes there in the same window', async () => {
      const cases = [
        { node: 'p1', to: `${suite.server.origin}/${program}/pages/%EC%95%88%EB%82%B4.html`, title: '안내' },
        { node: 'p2', to: 'http://tovrel.test/%EB%AC%B8%EC%84%9C?%EC%AA%BD=1&q=a%20b', title: 'stub' },
        { node: 'c2', to: 'http://tovrel.test/han', title: 'stub' },
        { node: 'p3', to: null },
        { node: 'c1', to: null },
      ];
      for (const c of cases) {
        const { page } = await open();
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
            assert.equal(page.context().pages().length, windows, 'a window was opened');
          } else {
            assert.deepEqual(await page.evaluate(() => network.getSelectedNodes()), [c.node]);
            await page.waitForTimeout(500);
            assert.equal(page.url(), start, c.node);
            assert.equal(navigations, 0, `${c.node} started a navigation`);
          }
        } finally {
          await page.close();
        }
      }
    });
  });
}
