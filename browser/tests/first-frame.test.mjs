// The first frame of a network: what the library does once, before and in it, and what it
// leaves for later. The tree's library does less there than vis-network as npm ships it;
// the picture it draws is the same.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { FIXTURES, WAIT_MS, openWithReference, servedSuite } from '../lib/harness.mjs';

const SMALL = [
  '#CLASS', 'P red box', '#RELATION', 'rel', '#NODE', 'a P a', 'b P b', '#LINK', 'a b rel', '',
].join('\n');

const suite = servedSuite('first-frame', {
  lists: [{ name: 'small.lst', content: SMALL }],
  extras: [path.join(FIXTURES, 'pictures')],
});

// The tree's library as `vis` and the published one as `reference`, in one page.
const bothLibraries = () => openWithReference(suite, 'small.lst');

// A ring of 40 nodes with chords, so that the improved layout places them.
const RING = {
  nodes: Array.from({ length: 40 }, (_, i) => ({ id: `n${i}`, label: `node ${i}` })),
  edges: Array.from({ length: 40 }, (_, i) => ({ from: `n${i}`, to: `n${(i + 1) % 40}` }))
    .concat(Array.from({ length: 10 }, (_, i) => ({ from: `n${i * 4}`, to: `n${(i * 4 + 17) % 40}` }))),
};

const PAGE_OPTIONS = {
  edges: { smooth: { enabled: true, type: 'dynamic', roundness: 0.5 } },
  layout: { randomSeed: 100 },
  physics: { stabilization: false },
};

// Each case: a network's options, and what its first frames hold: the drawings of each of
// the first three animation frames, and whether the physics stepped in it.
const FRAME_CASES = [
  { name: "the page's options: moving from the first frame on", options: PAGE_OPTIONS,
    frames: [[1, false], [1, true], [1, true]] },
  { name: 'no physics: drawn once and left', options: { ...PAGE_OPTIONS, physics: false },
    frames: [[1, false], [0, false], [0, false]] },
];

test('the first frame draws the network once, where the layout put it, before any step', async () => {
  const page = await bothLibraries();
  try {
    for (const { name, options, frames } of FRAME_CASES) {
      const got = await page.evaluate(async ({ graph, options }) => {
        // The drawings and steps of the network made in `lib`, per animation frame: a frame
        // callback asked for before the network asks for its own runs first in each frame.
        const run = (lib) => new Promise((resolve) => {
          const div = document.createElement('div');
          div.style.cssText = 'width:600px;height:400px';
          document.body.appendChild(div);
          const counts = [];
          let drawings = 0;
          let firstDrawn = null;
          let net = null;
          let steps = 0;
          const tick = () => {
            const taken = net.physics.stabilizationIterations;
            counts.push([drawings, taken > steps]);
            steps = taken;
            drawings = 0;
            if (counts.length < 4) {
              requestAnimationFrame(tick);
              return;
            }
            net.destroy();
            div.remove();
            resolve({ counts: counts.slice(1), firstDrawn, laidOut });
          };
          requestAnimationFrame(tick);
          net = new lib.Network(div, {
            nodes: new lib.DataSet(graph.nodes), edges: new lib.DataSet(graph.edges),
          }, options);
          const laidOut = net.getPositions();
          net.on('afterDrawing', () => {
            drawings++;
            firstDrawn ??= net.getPositions();
          });
        });
        return { tree: await run(window.vis), reference: await run(window.reference) };
      }, { graph: RING, options });
      assert.deepEqual(got.tree.counts, frames, `${name}: [drawings, stepped] of the first frames`);
      // The layout is vis-network's, and the first drawing shows it.
      assert.deepEqual(got.tree.laidOut, got.reference.laidOut, `${name}: the layout`);
      assert.deepEqual(got.tree.firstDrawn, got.tree.laidOut, `${name}: the first drawing`);
    }
  } finally {
    await page.close();
  }
});

// Image nodes of both kinds beside a box, at fixed places; the pictures lie beside the page.
const PICTURES = {
  nodes: [
    { id: 'a', shape: 'image', image: 'pictures/round.jpg', label: 'round', x: 0, y: 0 },
    { id: 'b', shape: 'circularImage', image: 'pictures/square.jpg', label: 'square', x: 200, y: 0 },
    { id: 'c', shape: 'box', label: 'box', x: 100, y: 150 },
  ],
  edges: [{ from: 'a', to: 'b' }, { from: 'b', to: 'c' }],
};

test('the pictures are asked for after the first drawing, and sized and drawn as vis-network does', async () => {
  const page = await bothLibraries();
  try {
    const got = await page.evaluate(async ({ graph, wait }) => {
      const events = [];
      const src = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, 'src');
      Object.defineProperty(HTMLImageElement.prototype, 'src', {
        configurable: true,
        get: src.get,
        set(value) {
          events.push(`asked ${value.split('/').pop()}`);
          src.set.call(this, value);
        },
      });
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const until = async (done) => {
        for (const start = performance.now(); !done() && performance.now() - start < wait;) await frame();
      };
      const run = async (lib) => {
        events.length = 0;
        const div = document.createElement('div');
        div.style.cssText = 'width:600px;height:400px';
        document.body.appendChild(div);
        const nodes = new lib.DataSet(graph.nodes);
        const net = new lib.Network(div, { nodes, edges: new lib.DataSet(graph.edges) }, { physics: false });
        net.on('afterDrawing', () => events.push('drawn'));
        // loaded, and taken in by the library (which then asks for a drawing)
        const loaded = (id) => net.body.nodes[id].imageObj.width > 0;
        await until(() => ['a', 'b'].every(loaded));
        // a node added later gets its picture at once
        nodes.add({ id: 'd', shape: 'image', image: 'pictures/round.jpg?later', x: 0, y: 150 });
        events.push('added');
        await until(() => ['a', 'b', 'd'].every(loaded));
        net.redraw();
        const order = events.filter((e, i) => e !== 'drawn' || events[i - 1] !== 'drawn');
        const sizes = Object.fromEntries(['a', 'b', 'c', 'd'].map((id) => {
          const node = net.body.nodes[id];
          return [id, { loaded: id === 'c' || loaded(id), width: node.shape.width, height: node.shape.height,
            box: net.getBoundingBox(id) }];
        }));
        const picture = net.canvas.frame.canvas.toDataURL();
        net.destroy();
        div.remove();
        return { order, sizes, picture };
      };
      const tree = await run(window.vis);
      const reference = await run(window.reference);
      Object.defineProperty(HTMLImageElement.prototype, 'src', src);
      return { tree, reference };
    }, { graph: PICTURES, wait: WAIT_MS });
    // Drawn first, the pictures asked for after it; a node added later asks at once.
    const { order } = got.tree;
    assert.deepEqual(order.slice(0, 3), ['drawn', 'asked round.jpg', 'asked square.jpg'], order.join(', '));
    assert.ok(order.indexOf('asked round.jpg?later') > 0 && order.indexOf('asked round.jpg?later') < order.indexOf('added'),
      order.join(', '));
    assert.deepEqual(got.tree.sizes, got.reference.sizes, 'the nodes with their pictures');
    assert.ok(Object.values(got.tree.sizes).every((s) => s.loaded), 'every picture loaded');
    assert.equal(got.tree.picture, got.reference.picture, 'the picture of the network');
  } finally {
    await page.close();
  }
});

// A network made in a hidden container draws nothing until it is shown: its pictures come
// with its first drawing then.
test('a network made hidden gets its pictures once it is shown', async () => {
  const { page } = await suite.open('tovrel2', 'small.lst');
  try {
    await page.evaluate(() => window.network.destroy());
    const got = await page.evaluate(async ({ graph, wait }) => {
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const div = document.createElement('div');
      div.style.cssText = 'width:600px;height:400px;display:none';
      document.body.appendChild(div);
      const net = new vis.Network(div, {
        nodes: new vis.DataSet(graph.nodes), edges: new vis.DataSet(graph.edges),
      }, { physics: false });
      let drawn = 0;
      net.on('afterDrawing', () => drawn++);
      const loaded = () => ['a', 'b'].every((id) => net.body.nodes[id].imageObj.width > 0);
      for (let i = 0; i < 10; i++) await frame();
      const hidden = { drawn, loaded: loaded() };
      div.style.display = 'block';
      net.redraw();
      for (const start = performance.now(); !loaded() && performance.now() - start < wait;) await frame();
      const shown = { drawn: drawn > 0, loaded: loaded() };
      net.destroy();
      div.remove();
      return { hidden, shown };
    }, { graph: PICTURES, wait: WAIT_MS });
    assert.deepEqual(got, { hidden: { drawn: 0, loaded: false }, shown: { drawn: true, loaded: true } });
  } finally {
    await page.close();
  }
});

// Pictures that fail to load: each is named in the console, vis-network's own error, and a
// node falls back to the network's broken image where it has one. That no broken image is
// defined is said once a network, not once a picture: under the DevTools protocol every
// console call is sent with its stack, and a page of thousands of missing pictures paid for
// a warning each.
const MISSING = ['pictures/gone-1.png', 'pictures/gone-2.jpg', 'pictures/gone-3.png'];
const FAILING = {
  nodes: MISSING.map((image, i) => ({ id: `m${i}`, shape: i % 2 ? 'circularImage' : 'image', image, x: 120 * i, y: 0 }))
    .concat([{ id: 'ok', shape: 'image', image: 'pictures/round.jpg', x: 0, y: 150 }]),
  edges: [{ from: 'm0', to: 'ok' }, { from: 'm1', to: 'm2' }],
};
const BROKEN_CASES = [
  { name: 'no broken image', options: {}, warnings: 1, fallback: false },
  { name: 'a broken image', options: { nodes: { brokenImage: 'pictures/square.jpg' } }, warnings: 0, fallback: true },
];

for (const { name, options, warnings, fallback } of BROKEN_CASES) {
  test(`missing pictures, ${name}: each named once, the broken image shown where given`, async () => {
    const page = await bothLibraries();
    try {
      const got = await page.evaluate(async ({ graph, options, fallback, wait }) => {
        const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        const real = { error: console.error, warn: console.warn };
        const run = async (lib) => {
          const told = [];
          console.error = (...args) => told.push(['error', ...args.map(String)]);
          console.warn = (...args) => told.push(['warn', ...args.map(String)]);
          const div = document.createElement('div');
          div.style.cssText = 'width:600px;height:400px';
          document.body.appendChild(div);
          const net = new lib.Network(div, {
            nodes: new lib.DataSet(graph.nodes), edges: new lib.DataSet(graph.edges),
          }, { ...options, physics: false });
          const loaded = (id) => net.body.nodes[id].imageObj.width > 0;
          const named = () => told.filter((t) => t[1] === 'Could not load image:').length;
          const ids = graph.nodes.map((n) => n.id);
          const done = () => named() >= 3 && loaded('ok') && (!fallback || ids.every(loaded));
          for (const start = performance.now(); !done() && performance.now() - start < wait;) await frame();
          // anything said late, after the last picture's answer
          for (let i = 0; i < 10; i++) await frame();
          net.redraw();
          const sizes = Object.fromEntries(ids.map((id) => [id, { loaded: loaded(id), box: net.getBoundingBox(id) }]));
          const picture = net.canvas.frame.canvas.toDataURL();
          net.destroy();
          div.remove();
          Object.assign(console, real);
          const base = location.href.replace(/[^/]*$/, '');
          return { told: told.map((t) => t.map((s) => s.replace(base, ''))), sizes, picture };
        };
        try {
          return { tree: await run(window.vis), reference: await run(window.reference) };
        } finally {
          Object.assign(console, real);
        }
      }, { graph: FAILING, options, fallback, wait: WAIT_MS });
      const errors = (r) => r.told.filter((t) => t[0] === 'error').sort();
      const named = MISSING.map((image) => ['error', 'Could not load image:', image]);
      assert.deepEqual(errors(got.tree), named, 'each missing picture named once');
      assert.deepEqual(errors(got.tree), errors(got.reference), "vis-network's errors");
      const warned = got.tree.told.filter((t) => t[0] === 'warn');
      assert.deepEqual(warned, Array(warnings).fill(['warn', 'No broken url image defined']));
      assert.equal(got.reference.told.filter((t) => t[0] === 'warn').length, warnings * MISSING.length,
        'vis-network warns for each picture');
      assert.deepEqual(got.tree.sizes, got.reference.sizes, 'the nodes, with their pictures or without');
      assert.equal(Object.values(got.tree.sizes).every((s) => s.loaded), fallback, 'the broken image in place');
      assert.equal(got.tree.picture, got.reference.picture, 'the picture of the network');
    } finally {
      await page.close();
    }
  });
}
