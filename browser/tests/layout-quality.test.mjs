// The figures of a resting layout that the browser tests and the viewer benchmark share: the
// overlapping pairs of node boxes, found without looking at every pair, and the spread of
// the edges' lengths; and both taken from a page's network, labels included.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { layoutQuality, lengthSpread, overlappingPairs } from '../lib/layout-quality.mjs';
import { servedSuite } from '../lib/harness.mjs';

const box = (left, top, right, bottom) => ({ left, top, right, bottom });

function bruteForce(boxes) {
  let overlaps = 0;
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++) {
      const [a, b] = [boxes[i], boxes[j]];
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) overlaps++;
    }
  }
  return overlaps;
}

test('overlapping pairs: each case of two or more boxes', () => {
  const cases = [
    { name: 'apart', boxes: [box(0, 0, 10, 10), box(20, 0, 30, 10)], overlaps: 0 },
    { name: 'touching at an edge', boxes: [box(0, 0, 10, 10), box(10, 0, 20, 10)], overlaps: 0 },
    { name: 'touching at a corner', boxes: [box(0, 0, 10, 10), box(10, 10, 20, 20)], overlaps: 0 },
    { name: 'over a corner', boxes: [box(0, 0, 10, 10), box(5, 5, 15, 15)], overlaps: 1 },
    { name: 'one inside the other', boxes: [box(0, 0, 100, 100), box(40, 40, 50, 50)], overlaps: 1 },
    { name: 'the same box twice', boxes: [box(3, 3, 9, 9), box(3, 3, 9, 9)], overlaps: 1 },
    { name: 'beside in x, apart in y', boxes: [box(0, 0, 10, 10), box(5, 20, 15, 30)], overlaps: 0 },
    { name: 'at negative coordinates', boxes: [box(-15, -15, -5, -5), box(-8, -8, 2, 2)], overlaps: 1 },
    {
      name: 'a long label across many cells of small boxes',
      boxes: [box(0, 0, 1000, 10), box(100, 0, 110, 10), box(500, 2, 510, 8), box(2000, 0, 2010, 10),
        box(990, 9, 1000, 19)],
      overlaps: 3,
    },
    { name: 'three on one spot', boxes: [box(0, 0, 10, 10), box(0, 0, 10, 10), box(1, 1, 9, 9)], overlaps: 3 },
    { name: 'one box', boxes: [box(0, 0, 10, 10)], overlaps: 0 },
    { name: 'a box that is not there', boxes: [box(0, 0, 10, 10), box(NaN, 0, 10, 10), box(0, 0, 0, 0)], overlaps: 0 },
  ];
  for (const { name, boxes, overlaps } of cases) {
    assert.equal(overlappingPairs(boxes).overlaps, overlaps, name);
  }
});

test('overlapping pairs: the same count as every pair, with few pairs looked at in a spread layout', () => {
  let s = 7;
  const random = () => {
    s = (s * 16807) % 2147483647;
    return s / 2147483647;
  };
  const sized = (x, y) => {
    const w = 40 + random() * 120;
    const h = 20 + random() * 20;
    return box(x - w / 2, y - h / 2, x + w / 2, y + h / 2);
  };
  const count = 3000;
  const layouts = [
    { name: 'spread out', at: () => [random() * 20000, random() * 20000], spread: true },
    { name: 'rows of a tree', at: (i) => [(i % 300) * 90, Math.floor(i / 300) * 150], spread: true },
    { name: 'columns of a tree', at: (i) => [Math.floor(i / 300) * 250, (i % 300) * 35], spread: true },
    { name: 'crowded', at: () => [random() * 1500, random() * 1500], spread: false },
    { name: 'all on one spot', at: () => [0, 0], spread: false },
  ];
  for (const { name, at, spread } of layouts) {
    const boxes = Array.from({ length: count }, (_, i) => sized(...at(i)));
    const { overlaps, looked } = overlappingPairs(boxes);
    assert.equal(overlaps, bruteForce(boxes), name);
    if (spread) assert.ok(looked < 10 * count, `${name}: ${looked} pairs looked at for ${count} boxes`);
  }
});

test('the spread of edge lengths', () => {
  const cases = [
    { lengths: [], spread: null },
    { lengths: [0, 0], spread: null },
    { lengths: [5, 5, 5], spread: 0 },
    { lengths: [1, 3], spread: 0.5 },
    { lengths: [2, 4, 4, 4, 5, 5, 7, 9], spread: 0.4 },
  ];
  for (const { lengths, spread } of cases) assert.equal(lengthSpread(lengths), spread, JSON.stringify(lengths));
});

// Dots draw their labels below them, outside the dot: two dots apart whose labels meet overlap.
const LIST = [
  '#CLASS', 'Dot navy dot', 'Box red box', '#RELATION', 'rel', '#NODE',
  'd1 Dot A_rather_long_label_below_a_dot', 'd2 Dot another_long_label_below_a_dot',
  'b1 Box one', 'b2 Box two', '#LINK', 'd1 d2 rel', 'b1 b2 rel', 'd1 b1 rel', 'd1 d1 rel', '',
].join('\n');

const suite = servedSuite('layout-quality', { lists: [{ name: 'quality.lst', content: LIST }] });

test("a page's network: its boxes with their labels, and its edges' lengths between centres", async () => {
  const { page } = await suite.open('tovrel2', 'quality.lst');
  try {
    // Without physics, so that the nodes stay where they are put.
    await page.evaluate(() => network.setOptions({ physics: false }));
    const place = (at) => page.evaluate((at) => {
      for (const [id, [x, y]] of Object.entries(at)) network.moveNode(id, x, y);
    }, at);
    // A network that holds its drawings back, as one does in the midst of stabilize().
    const holdDrawings = (held) => page.evaluate((held) => network.body.emitter.emit(held ? '_blockRedraw' : '_allowRedraw'), held);
    const cases = [
      { name: 'labels meet below dots that are apart', d2: [100, 0], overlaps: 1, redrawn: true },
      { name: 'labels apart', d2: [0, 300], overlaps: 0, redrawn: true },
      { name: 'labels meet, not drawn', d2: [100, 0], overlaps: 1, redrawn: false },
      { name: 'labels apart, not drawn', d2: [0, 300], overlaps: 0, redrawn: false },
    ];
    for (const { name, d2, overlaps, redrawn } of cases) {
      await holdDrawings(!redrawn);
      await place({ d1: [0, 0], d2, b1: [1000, 0], b2: [1000, 600] });
      const dots = await page.evaluate(() => {
        const [a, b] = ['d1', 'd2'].map((id) => network.body.nodes[id]);
        return { apart: Math.hypot(a.x - b.x, a.y - b.y), radius: a.shape.options.size };
      });
      assert.ok(dots.apart > 2 * dots.radius, `${name}: the dots themselves overlap`);
      const quality = await layoutQuality(page, 'network', { wait: 1000 });
      const lengths = [Math.hypot(...d2), 600, 1000];
      assert.deepEqual({ ...quality, spread: quality.spread.toFixed(9) }, {
        nodes: 4, overlaps, looked: quality.looked, edges: 3, spread: lengthSpread(lengths).toFixed(9), redrawn,
      }, name);
    }
  } finally {
    await page.close();
  }
});
