// How the network comes up: the improved layout's clustering, the support nodes of
// the dynamic smooth edges, and the first drawing, which shows the nodes where the
// layout put them before the physics moves them. The library does these faster
// than it came; the tests hold what it did.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openWithReference, servedSuite } from '../lib/harness.mjs';

// A list file of `n` plain nodes and the links `links` gives as pairs of indices.
function listFile(n, links) {
  return [
    '#CLASS', 'P red box', '#RELATION', 'rel', '#NODE',
    ...Array.from({ length: n }, (_, i) => `n${i} P node${i}`),
    '#LINK', ...links.map(([a, b]) => `n${a} n${b} rel`), '',
  ].join('\n');
}

// A tree of 120 nodes, each hung on one of the nodes before it: few enough nodes for
// the improved layout to place them all at once.
const TREE = Array.from({ length: 119 }, (_, i) => [Math.floor(i / 2), i + 1]);

// A random graph of 400 nodes and 600 links: more nodes than the improved layout's
// clusterThreshold, where it gives up after clustering the outliers once.
function randomLinks(n, count) {
  let seed = 12345;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const links = [];
  while (links.length < count) {
    const a = Math.floor(next() * n);
    const b = Math.floor(next() * n);
    if (a !== b) links.push([a, b]);
  }
  return links;
}

const GAVE_UP = 'This network could not be positioned by this version of the improved layout algorithm';

const suite = servedSuite('startup', {
  lists: [
    { name: 'tree.lst', content: listFile(120, TREE) },
    { name: 'random.lst', content: listFile(400, randomLinks(400, 600)) },
  ],
  // What the network holds when it is drawn for the first time: the positions, the
  // physics steps taken, and how the page's options came through.
  init: (context) => context.addInitScript(() => {
    let value = null;
    Object.defineProperty(window, 'network', {
      configurable: true,
      get: () => value,
      set(network) {
        value = network;
        if (network === null || window.firstDrawing) return;
        network.once('afterDrawing', () => {
          window.firstDrawing = {
            positions: network.getPositions(),
            steps: network.physics.stabilizationIterations,
            stabilization: network.physics.options.stabilization.enabled,
            smooth: network.body.edges[network.body.edgeIndices[0]].options.smooth.type,
            supportNodes: Object.keys(network.body.nodes).filter((id) => id.startsWith('edgeId:')).length,
          };
        });
      },
    });
  }),
});

async function firstDrawing(page) {
  await page.waitForFunction(() => window.firstDrawing !== undefined);
  return page.evaluate(() => window.firstDrawing);
}

// How long the links are at the first drawing, against how far the nodes lie from
// their centre: small where the layout put linked nodes near each other, above 1
// where the nodes lie at random on a ring.
function linkShare(positions, links) {
  const points = Object.values(positions);
  const cx = points.reduce((s, p) => s + p.x, 0) / points.length;
  const cy = points.reduce((s, p) => s + p.y, 0) / points.length;
  const spread = Math.sqrt(points.reduce((s, p) => s + (p.x - cx) ** 2 + (p.y - cy) ** 2, 0) / points.length);
  const length = links.reduce((s, [a, b]) => {
    const p = positions[`n${a}`];
    const q = positions[`n${b}`];
    return s + Math.hypot(p.x - q.x, p.y - q.y);
  }, 0) / links.length;
  return length / spread;
}

// The nodes with one link, each with the node at its other end.
function outliers(links) {
  const ends = new Map();
  for (const [a, b] of links) for (const [p, q] of [[a, b], [b, a]]) ends.set(p, [...(ends.get(p) || []), q]);
  return [...ends].filter(([, others]) => others.length === 1).map(([p, [q]]) => [`n${p}`, `n${q}`]);
}

test('the improved layout places a small graph and gives up on a large one, before any physics step', async () => {
  const cases = [
    { list: 'tree.lst', links: TREE, nodes: 120, gaveUp: false, placed: true },
    { list: 'random.lst', links: randomLinks(400, 600), nodes: 400, gaveUp: true, placed: false },
  ];
  for (const { list, links, nodes, gaveUp, placed } of cases) {
    const { page, log } = await suite.open('tovrel2', list);
    try {
      const first = await firstDrawing(page);
      assert.equal(Object.keys(first.positions).length, nodes, list);
      assert.equal(first.steps, 0, `${list}: the physics stepped before the first drawing`);
      assert.deepEqual([first.stabilization, first.smooth, first.supportNodes], [false, 'dynamic', links.length],
        `${list}: the page's options`);
      assert.equal(log.console.some((m) => m.includes(GAVE_UP)), gaveUp, `${list}: ${log.console.join('\n')}`);
      const share = linkShare(first.positions, links);
      assert.equal(share < 0.5, placed, `${list}: links ${share.toFixed(2)} of the spread at the first drawing`);
      if (gaveUp) {
        // What the attempt leaves: each outlier where its cluster stood, on the node it
        // hangs on.
        const pairs = outliers(links);
        assert.ok(pairs.length > 20, `${list}: ${pairs.length} outliers`);
        for (const [leaf, other] of pairs) {
          assert.deepEqual(first.positions[leaf], first.positions[other], `${list}: ${leaf} and ${other}`);
        }
      }
      // The physics goes on from there.
      await page.waitForFunction(() => network.physics.stabilizationIterations > 0);
    } finally {
      await page.close();
    }
  }
});

// Clusters by edge count on small networks made in the page: the nodes each
// cluster gathers, as sorted lists of the ids that end up together.
const CLUSTERS = [
  { name: 'outliers of a path', nodes: 'abcde', edges: ['ab', 'bc', 'cd', 'de'], count: 1,
    groups: [['a', 'b'], ['c'], ['d', 'e']] },
  { name: 'the leaves of a star join one cluster', nodes: 'hwxyz', edges: ['hw', 'hx', 'hy', 'hz'], count: 1,
    groups: [['h', 'w', 'x', 'y', 'z']] },
  { name: 'bridges of a path chain into one cluster', nodes: 'abcde', edges: ['ab', 'bc', 'cd', 'de'], count: 2,
    groups: [['a', 'b', 'c', 'd', 'e']] },
  { name: 'two stars stay apart', nodes: 'fghmxy', edges: ['fx', 'fy', 'fm', 'mh', 'hg'], count: 1,
    groups: [['f', 'x', 'y'], ['g', 'h'], ['m']] },
  { name: 'a self-loop is no edge to count', nodes: 'abc', edges: ['aa', 'ab', 'bc', 'cb'], count: 1,
    groups: [['a', 'b'], ['c']] },
];

test('clustering by edge count gathers the same nodes', async () => {
  const { page } = await suite.open('tovrel2', 'tree.lst');
  try {
    for (const { name, nodes, edges, count, groups } of CLUSTERS) {
      const got = await page.evaluate(({ nodes, edges, count }) => {
        const div = document.createElement('div');
        div.style.cssText = 'width:400px;height:300px';
        document.body.appendChild(div);
        const net = new vis.Network(div, {
          nodes: new vis.DataSet([...nodes].map((id) => ({ id, label: id }))),
          edges: new vis.DataSet(edges.map(([from, to]) => ({ from, to }))),
        }, { physics: false, layout: { improvedLayout: false } });
        net.clustering.clusterByEdgeCount(count);
        const byCluster = {};
        for (const id of nodes) (byCluster[net.clustering.findNode(id)[0]] ??= []).push(id);
        net.destroy();
        div.remove();
        return Object.values(byCluster).map((g) => g.sort()).sort((p, q) => p[0].localeCompare(q[0]));
      }, { nodes, edges, count });
      assert.deepEqual(got, groups, name);
    }
  } finally {
    await page.close();
  }
});

// The physics of the support node of a dynamic smooth edge, as the edge and its ends
// change: on for an edge between two nodes, off for a self-loop or an edge without
// physics.
test('the support node of a smooth edge takes part in the physics while the edge does', async () => {
  const { page } = await suite.open('tovrel2', 'tree.lst');
  try {
    const steps = await page.evaluate(() => {
      const div = document.createElement('div');
      div.style.cssText = 'width:400px;height:300px';
      document.body.appendChild(div);
      const nodes = new vis.DataSet([{ id: 'a' }, { id: 'b' }, { id: 'c' }]);
      const edges = new vis.DataSet([
        { id: 'ab', from: 'a', to: 'b' },
        { id: 'aa', from: 'a', to: 'a' },
        { id: 'bc', from: 'b', to: 'c', physics: false },
        { id: 'ax', from: 'a', to: 'x' },
      ]);
      const net = new vis.Network(div, { nodes, edges }, {
        edges: { smooth: { enabled: true, type: 'dynamic', roundness: 0.5 } },
        layout: { improvedLayout: false },
      });
      const state = () => Object.fromEntries(['ab', 'aa', 'bc', 'ax'].map((id) => {
        const via = net.body.edges[id]?.edgeType.via;
        const inPhysics = net.physics.physicsBody.physicsNodeIndices.includes('edgeId:' + id);
        return [id, via === undefined ? null : [via.options.physics, inPhysics]];
      }));
      const out = [['created', state()]];
      edges.update([{ id: 'bc', physics: true }, { id: 'ab', physics: false }]);
      out.push(['physics switched', state()]);
      nodes.add({ id: 'x' });
      out.push(['missing end added', state()]);
      nodes.remove('b');
      edges.update({ id: 'ax', to: 'a' });
      out.push(['end removed, edge made a loop', state()]);
      net.destroy();
      div.remove();
      return out;
    });
    const on = [true, true];
    const off = [false, false];
    // null: the network holds no such edge (one to a node it lacks, or one whose
    // node was removed).
    assert.deepEqual(steps, [
      ['created', { ab: on, aa: off, bc: off, ax: null }],
      ['physics switched', { ab: off, aa: off, bc: on, ax: null }],
      ['missing end added', { ab: off, aa: off, bc: on, ax: on }],
      ['end removed, edge made a loop', { ab: null, aa: off, bc: null, ax: off }],
    ]);
  } finally {
    await page.close();
  }
});

// Labels too small on screen to be drawn are measured once they are drawn: the labels
// of an image node, of a node whose label goes below its shape, and of an edge, in a
// font of 2 px, drawn at scale 1 (too small), then at scale 3.
test('a label is measured and drawn once it is large enough to be drawn', async () => {
  const { page } = await suite.open('tovrel2', 'tree.lst');
  try {
    const steps = await page.evaluate(async () => {
      const DOT = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///ywAAAAAAQABAAACAUwAOw==';
      const div = document.createElement('div');
      div.style.cssText = 'width:600px;height:400px';
      document.body.appendChild(div);
      const net = new vis.Network(div, {
        nodes: new vis.DataSet([
          { id: 'a', shape: 'image', image: DOT, label: '홍길동', x: 0, y: 0 },
          { id: 'b', shape: 'diamond', label: '마름모', x: 120, y: 0 },
        ]),
        edges: new vis.DataSet([{ id: 'ab', from: 'a', to: 'b', label: '줄' }]),
      }, { physics: false, nodes: { font: { size: 2 } }, edges: { smooth: false, font: { size: 2 } } });
      const texts = [];
      const fillText = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
        texts.push(text);
        return fillText.call(this, text, ...rest);
      };
      const drawn = () => new Promise((resolve) => {
        texts.length = 0;
        net.once('afterDrawing', () => resolve());
        net.redraw();
      });
      const node = net.body.nodes.a;
      const picture = node.imageObj.image;
      if (!picture.complete) await new Promise((resolve) => picture.addEventListener('load', resolve));
      const edge = net.body.edges.ab;
      const state = () => {
        const label = node.labelModule.size;
        return {
          drawn: ['홍길동', '줄', '마름모'].filter((t) => texts.includes(t)),
          measured: [label.width > 0, edge.labelModule.size.width > 0, net.body.nodes.b.labelModule.size.width > 0],
          // the label hangs below the picture
          below: label.width > 0 ? label.top >= node.y + node.shape.height / 2 - 0.01 : null,
          offset: node.shape.labelOffset > node.shape.height / 2,
        };
      };
      const out = [];
      for (const scale of [1, 3, 1]) {
        net.moveTo({ position: { x: 60, y: 0 }, scale, animation: false });
        await drawn();
        out.push([scale, state()]);
      }
      CanvasRenderingContext2D.prototype.fillText = fillText;
      net.destroy();
      div.remove();
      return out;
    });
    assert.deepEqual(steps, [
      [1, { drawn: [], measured: [false, false, false], below: null, offset: false }],
      [3, { drawn: ['홍길동', '줄', '마름모'], measured: [true, true, true], below: true, offset: true }],
      // Measured once, a label keeps its size.
      [1, { drawn: [], measured: [true, true, true], below: true, offset: false }],
    ]);
  } finally {
    await page.close();
  }
});

// A network made in a div of its own, as `scratch(lib, data, options)` in the page, which
// `net.done()` takes away again.
async function addScratch(page) {
  await page.evaluate(() => {
    window.scratch = (lib, data, options) => {
      const div = document.createElement('div');
      div.style.cssText = 'width:600px;height:400px';
      document.body.appendChild(div);
      const net = new lib.Network(div, data, options);
      net.done = () => {
        net.destroy();
        div.remove();
      };
      return net;
    };
  });
  return page;
}

// The tree's page with a scratch network to make; the published vis-network beside the
// tree's (as `reference`) where the options of the two are compared.
const openScratch = async () => addScratch((await suite.open('tovrel2', 'tree.lst')).page);
const openScratchWithReference = async () => addScratch(await openWithReference(suite, 'tree.lst'));

// Option sets as pages and people write them: the page's own (boxes and ellipses whose
// label gives their size, pictures, stars, edges with labels, arrows and their own
// smoothing), fonts as shorthand strings, groups with fonts and shapes, multi-fonts, and
// items that change their fonts and colours afterwards.
const PAGE_OPTIONS = {
  nodes: {
    size: 30, margin: 5,
    color: { background: 'white', highlight: { border: 'gold', background: '#D2E5FF' },
      hover: { border: 'gold', background: '#D2E5FF' } },
    font: { face: '함초롬바탕', color: 'black', size: 15 }, labelHighlightBold: true, shadow: false,
  },
  edges: {
    length: 300, width: 1, color: { color: 'lightgray', highlight: 'grey', opacity: 1.0 },
    font: { face: '맑은 고딕', align: 'bottom', size: 12, color: 'darkcyan', strokeWidth: 5, strokeColor: 'white' },
    smooth: { enabled: true, type: 'dynamic', roundness: 0.5 },
  },
  physics: { stabilization: false },
};
const DOT = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///ywAAAAAAQABAAACAUwAOw==';
const OPTION_CASES = [
  {
    name: "the page's options",
    options: PAGE_OPTIONS,
    nodes: [
      { id: 'a', label: 'Node number 0', shape: 'box', color: { background: 'white', border: 'red' } },
      { id: 'b', label: '뜊촞랎 6', shape: 'ellipse', color: { background: 'white', border: 'navy' } },
      { id: 'c', label: '헹튣콍 7', shape: 'star', color: { background: 'white', border: 'green' } },
      { id: 'd', label: 'Node number 2', shape: 'image', image: DOT },
      { id: 'e', label: '벏눉팧 9', shape: 'circularImage', image: DOT },
      { id: 'f', label: 'Node number 5', shape: 'diamond', color: { background: 'white', border: 'red' } },
    ],
    edges: [
      { id: 'ab', from: 'a', to: 'b', label: '소속', arrows: 'to' },
      { id: 'bc', from: 'b', to: 'c', label: 'near', arrows: 'middle,to' },
      { id: 'cd', from: 'c', to: 'd', label: '', arrows: '' },
      { id: 'de', from: 'd', to: 'e', label: 'follows', arrows: 'to', width: 8,
        color: { color: 'orange', highlight: 'gold', opacity: 1.0 },
        smooth: { type: 'cubicBezier', forceDirection: 'vertical', roundness: 0 } },
      { id: 'ee', from: 'e', to: 'e', label: 'self', arrows: 'from' },
    ],
    updates: {
      nodes: [{ id: 'a', font: { size: 30, color: 'blue' } }, { id: 'b', color: 'red', label: '다른 이름' }],
      edges: [{ id: 'ab', font: { align: 'middle' }, arrows: 'from' }, { id: 'cd', label: '나중에' }],
    },
  },
  {
    name: 'fonts as shorthand strings, multi-fonts and groups',
    options: {
      nodes: { font: '18px verdana red', shape: 'box' },
      edges: { font: '11px arial green', smooth: false },
      groups: { g: { shape: 'ellipse', color: 'orange', font: { size: 22, bold: { color: 'purple' } } } },
    },
    nodes: [
      { id: 'a', label: 'plain' },
      { id: 'b', label: '<b>bold</b> and <i>italic</i>', font: { multi: 'html', ital: { size: 9 } } },
      { id: 'c', label: 'in a group', group: 'g' },
      { id: 'd', label: 'group and own font', group: 'g', font: '12px courier blue' },
      { id: 'e', label: 'wide\nand tall', widthConstraint: { minimum: 120 }, heightConstraint: 60 },
      { id: 'f', shape: 'box', widthConstraint: 50 },
      { id: 'g' },
    ],
    edges: [
      { id: 'ab', from: 'a', to: 'b', label: '*bold* _ital_', font: { multi: 'markdown' } },
      { id: 'cd', from: 'c', to: 'd', label: 'to the group', font: { size: 16 } },
    ],
    updates: {
      nodes: [{ id: 'a', group: 'g' }, { id: 'c', font: { face: 'monospace' } }, { id: 'd', font: null },
        { id: 'f', label: 'later' }, { id: 'g', label: 'a label at last', font: { size: 30 } }],
      edges: [{ id: 'cd', font: '20px serif black' }],
    },
  },
];

// What a library makes of a case: every option of every node and edge, its own and
// those it inherits, the fonts of its label, and the sizes of labels and shapes once
// drawn; again after the updates.
async function optionsMade(page, library, { options, nodes, edges, updates }) {
  return page.evaluate(async ({ library, options, nodes, edges, updates }) => {
    const lib = window[library];
    const nodeSet = new lib.DataSet(nodes);
    const edgeSet = new lib.DataSet(edges);
    const net = scratch(lib, { nodes: nodeSet, edges: edgeSet }, { ...options, physics: false });
    const flat = (value, prefix, out) => {
      if (typeof value === 'function' || value instanceof Element) return out;
      if (value === null || typeof value !== 'object') {
        out[prefix] = value;
        return out;
      }
      // every enumerable property, inherited ones included: what the element reads
      for (const key in value) flat(value[key], prefix ? `${prefix}.${key}` : key, out);
      return out;
    };
    const state = async () => {
      // The pictures loaded, so that every label is drawn (an image node draws its
      // label once its picture is there).
      for (const node of Object.values(net.body.nodes)) {
        const picture = node.imageObj?.image;
        if (picture && !picture.complete) await new Promise((resolve) => picture.addEventListener('load', resolve));
      }
      await new Promise((resolve) => {
        net.once('afterDrawing', resolve);
        net.moveTo({ scale: 1, animation: false });
        net.redraw();
      });
      const item = (x) => ({
        options: flat(x.options, '', {}),
        // the fonts of a label without text are never read
        font: x.labelModule.elementOptions.label === undefined ? null : flat(x.labelModule.fontOptions, '', {}),
        label: [x.labelModule.size.width, x.labelModule.size.height],
      });
      return {
        nodes: Object.fromEntries(nodes.map(({ id }) => {
          const node = net.body.nodes[id];
          return [id, { ...item(node), shape: [node.shape.width, node.shape.height] }];
        })),
        edges: Object.fromEntries(edges.map(({ id }) => [id, item(net.body.edges[id])])),
      };
    };
    const out = [await state()];
    nodeSet.update(updates.nodes);
    edgeSet.update(updates.edges);
    out.push(await state());
    net.done();
    return out;
  }, { library, options, nodes, edges, updates });
}

test("the nodes' and edges' options, fonts and sizes are vis-network's", async () => {
  const page = await openScratchWithReference();
  try {
    for (const c of OPTION_CASES) {
      const [got, want] = [await optionsMade(page, 'vis', c), await optionsMade(page, 'reference', c)];
      for (const [when, i] of [['made', 0], ['updated', 1]]) {
        for (const kind of ['nodes', 'edges']) {
          for (const id of Object.keys(want[i][kind])) {
            assert.deepEqual(got[i][kind][id], want[i][kind][id], `${c.name}, ${when}: ${kind} ${id}`);
          }
        }
      }
    }
  } finally {
    await page.close();
  }
});

// A node's options inherit from the network's node options, which inherit from the
// defaults, and so for an edge: making an item bridges the network's options and reads
// its own fonts and colours, which need only the own properties of each object on the
// way. Counted here: how often the defaults' properties are listed while nodes and
// edges are added and changed (a for-in loop over an object that inherits them lists
// them every time).
test("the nodes' and edges' options are made without listing the defaults they inherit", async () => {
  const page = await openScratch();
  try {
    const listed = await page.evaluate(() => {
      const nodes = new vis.DataSet([{ id: 0, label: 'first', shape: 'box' }]);
      const edges = new vis.DataSet([]);
      const net = scratch(vis, { nodes, edges }, {
        nodes: { font: { face: 'serif', size: 15 }, color: { background: 'white' } },
        edges: { font: { align: 'bottom' }, smooth: { type: 'dynamic' } },
        layout: { improvedLayout: false },
      });
      const counts = { nodes: 0, edges: 0 };
      for (const [kind, handler] of [['nodes', net.nodesHandler], ['edges', net.edgesHandler]]) {
        const defaults = Object.getPrototypeOf(handler.options);
        Object.setPrototypeOf(handler.options, new Proxy(defaults, {
          ownKeys(target) {
            counts[kind]++;
            return Reflect.ownKeys(target);
          },
        }));
      }
      const ids = Array.from({ length: 20 }, (_, i) => i + 1);
      nodes.add(ids.map((id) => ({ id, label: `node ${id}`, shape: id % 2 ? 'box' : 'ellipse' })));
      edges.add(ids.map((id) => ({ id, from: id - 1, to: id, label: `edge ${id}`, arrows: 'to' })));
      nodes.update(ids.slice(0, 5).map((id) => ({ id, font: { size: 20 }, color: 'red' })));
      edges.update(ids.slice(0, 5).map((id) => ({ id, font: { size: 20 }, arrows: 'from' })));
      net.done();
      return counts;
    });
    assert.deepEqual(listed, { nodes: 0, edges: 0 });
  } finally {
    await page.close();
  }
});

// Making or changing a node reads its own options: once to copy them into the node's
// options, and, for a node in a group, once more for the group's options to leave out
// what the node sets itself. A node in no group needs no more than the first. Counted
// here: how often the options given to a node are listed.
test("a node's own options are listed once, and again only for its group", async () => {
  const page = await openScratch();
  try {
    const listed = await page.evaluate(() => {
      const counts = {};
      const counted = (name, options) => new Proxy(options, {
        ownKeys(target) {
          counts[name] = (counts[name] ?? 0) + 1;
          return Reflect.ownKeys(target);
        },
      });
      const nodes = new vis.DataSet([
        counted('made', { id: 'a', label: 'alone', shape: 'box', color: 'red' }),
        counted('made in a group', { id: 'b', label: 'grouped', group: 'g' }),
      ]);
      const net = scratch(vis, { nodes, edges: new vis.DataSet([]) }, {
        groups: { g: { color: 'orange', shape: 'ellipse' } },
        layout: { improvedLayout: false },
      });
      net.body.nodes.a.setOptions(counted('changed', { font: { size: 20 }, color: 'blue' }));
      const grouped = [net.body.nodes.b.options.color.background, net.body.nodes.b.shape.constructor.name];
      net.done();
      return { counts, grouped };
    });
    assert.equal(listed.counts.made, 1, 'a node in no group, made');
    assert.equal(listed.counts.changed, 1, 'a node in no group, changed');
    assert.ok(listed.counts['made in a group'] > 1, 'a node in a group');
    assert.equal(listed.grouped[0], 'orange', "the group's colour");
  } finally {
    await page.close();
  }
});

// A label without text is neither measured nor drawn: the support node of every dynamic
// smooth edge, an edge or a node without a label. Its fonts, gathered from the pile of
// the element's, its group's, the network's and the default options, are built when it
// gets text (the options compared with vis-network's above include labels given later).
// Counted here: how many labels have their fonts built as elements are added.
test('a label gets its fonts built once it has text', async () => {
  const page = await openScratch();
  try {
    const built = await page.evaluate(() => {
      const nodes = new vis.DataSet([{ id: 0, label: 'first' }]);
      const edges = new vis.DataSet([]);
      const net = scratch(vis, { nodes, edges }, {
        edges: { smooth: { type: 'dynamic' } },
        layout: { improvedLayout: false },
      });
      const label = Object.getPrototypeOf(net.body.nodes[0].labelModule);
      const propagateFonts = label.propagateFonts;
      const counts = { added: 0, labelled: 0 };
      let counting = 'added';
      label.propagateFonts = function (...args) {
        counts[counting]++;
        return propagateFonts.apply(this, args);
      };
      // two nodes with text, one without, an edge with text and one without, each edge
      // with its support node
      nodes.add([{ id: 1, label: 'one' }, { id: 2, label: 'two' }, { id: 3 }]);
      edges.add([{ id: 'a', from: 1, to: 2, label: 'with text' }, { id: 'b', from: 2, to: 3, label: '' }]);
      counting = 'labelled';
      nodes.update({ id: 3, label: 'three' });
      edges.update({ id: 'b', label: 'now with text' });
      label.propagateFonts = propagateFonts;
      const sizes = [net.body.nodes[3].labelModule.fontOptions.size, net.body.edges.b.labelModule.fontOptions.size];
      net.done();
      return { counts, sizes };
    });
    assert.deepEqual(built, { counts: { added: 3, labelled: 2 }, sizes: [14, 14] });
  } finally {
    await page.close();
  }
});

// A label's multi-fonts (bold, ital, boldital, mono) take each of their five options from
// the first font of the pile that sets it, else from the label's plain font. Counted
// here: how often a font is read (as a shorthand string or not) for a node added to a
// network of the default options with a font of its own, whose pile holds four fonts (the
// one given, the node's, the network's and the defaults'; the first with two
// multi-fonts, the others with four): once each for the plain font, once for every
// multi-font, and once each time the node's own font is set (made, then updated), not
// once for every option of every multi-font.
test("a label's multi-fonts are read from the pile of fonts once each", async () => {
  const page = await openScratch();
  try {
    const read = await page.evaluate(() => {
      const nodes = new vis.DataSet([{ id: 0, label: 'first' }]);
      const net = scratch(vis, { nodes, edges: new vis.DataSet([]) }, { layout: { improvedLayout: false } });
      const Label = net.body.nodes[0].labelModule.constructor;
      const parseFontString = Label.parseFontString;
      let count = 0;
      Label.parseFontString = function (...args) {
        count++;
        return parseFontString.apply(this, args);
      };
      nodes.add({ id: 1, label: 'second', font: { bold: { color: 'red' }, ital: '9px serif blue' } });
      Label.parseFontString = parseFontString;
      const { bold, ital } = net.body.nodes[1].labelModule.fontOptions;
      net.done();
      return { count, bold, ital };
    });
    assert.deepEqual(read, {
      count: 4 + (2 + 3 * 4) + 2,
      bold: { color: 'red', size: 14, face: 'arial', mod: 'bold', vadjust: 0 },
      ital: { color: 'blue', size: 9, face: 'serif', mod: 'italic', vadjust: 0 },
    });
  } finally {
    await page.close();
  }
});

// The library as it loads: vis-network's module carries core-js, which sets itself up
// when the script runs (each copy adds itself to the store it shares with the others).
// vis-data comes from its build for browsers with the features core-js stands in for.
test('the library sets up one copy of core-js as it loads', async () => {
  const { page } = await suite.open('tovrel2', 'tree.lst');
  try {
    const copies = await page.evaluate(() => window['__core-js_shared__'].versions.map((v) => v.mode));
    assert.deepEqual(copies, ['pure']);
  } finally {
    await page.close();
  }
});

// Under the DevTools protocol (automated browsers, open DevTools) V8 takes a stack trace
// with the source position of every frame for each exception thrown, and the first one
// thrown while the library's script runs has it parse the whole script again for them:
// core-js's feature tests threw and caught errors on purpose. Up to the first drawing the
// library throws nothing.
test('the library throws no exception as it loads and draws the network', async () => {
  const page = await suite.browser.context.newPage();
  try {
    const cdp = await page.context().newCDPSession(page);
    const thrown = [];
    cdp.on('Debugger.paused', (event) => {
      const [top] = event.callFrames;
      thrown.push(`${event.data?.description?.split('\n')[0]} in ${top?.functionName || '(anonymous)'}`);
      cdp.send('Debugger.resume').catch(() => {});
    });
    await cdp.send('Debugger.enable');
    await cdp.send('Debugger.setPauseOnExceptions', { state: 'all' });
    await page.goto(suite.server.origin + suite.tree.url('tovrel2', 'random.lst'), { waitUntil: 'load' });
    await firstDrawing(page);
    await cdp.send('Debugger.setPauseOnExceptions', { state: 'none' });
    assert.deepEqual(thrown, []);
  } finally {
    await page.close();
  }
});

// Options the validator finds fault with, as pages and people write them: the page's own
// direction (the free layout's), a value of the wrong type, a misspelt name, an option
// in the wrong place, several faults at once; options without a fault; and a graph of 400
// nodes, on which the improved layout gives up with a message of its own. Each case: its
// options and its links between nodes numbered from 0.
const MESSAGE_CASES = [
  ["the page's free layout", { layout: { hierarchical: { enabled: false, direction: 'Normal' } } }, [[0, 1]]],
  ['a value of the wrong type', { nodes: { size: 'big' }, edges: { smooth: 3 } }, [[0, 1]]],
  ['a misspelt name', { nodes: { colour: 'red' } }, [[0, 1]]],
  ['an option in the wrong place', { edges: { shape: 'box' } }, [[0, 1]]],
  ['several faults', { layout: { hierarchical: { direction: 'Normal', sortMethod: 'size' } }, physics: { solver: 'magic' },
    nodez: {} }, [[0, 1]]],
  ['no fault', { physics: { stabilization: false }, layout: { randomSeed: 1 } }, [[0, 1]]],
  ['the layout gives up, with a fault', { layout: { hierarchical: { enabled: false, direction: 'Normal' } } },
    randomLinks(400, 600)],
];

// The library's messages on the console (`error` and `info`), with their arguments and
// whether the caller's frames were on the stack, for a network made with each case's
// options and given them again with `setOptions`; and the options the network was left
// with (its functions left out: the two libraries are minified apart).
async function consoleMessages(page, library) {
  return page.evaluate(async ({ library, cases }) => {
    const lib = window[library];
    const out = [];
    for (const [name, options, links] of cases) {
      const seen = [];
      let inCaller = false;
      const real = { error: console.error, info: console.info };
      for (const level of Object.keys(real)) console[level] = (...args) => seen.push({ level, args, inCaller });
      let left;
      try {
        const nodes = Array.from({ length: Math.max(...links.flat()) + 1 }, (_, i) => ({ id: i }));
        const edges = links.map(([from, to]) => ({ from, to }));
        inCaller = true;
        const net = scratch(lib, { nodes: new lib.DataSet(nodes), edges: new lib.DataSet(edges) }, structuredClone(options));
        net.setOptions(structuredClone(options));
        inCaller = false;
        await new Promise((resolve) => setTimeout(resolve, 0));
        const { layoutEngine, nodesHandler, edgesHandler, physics } = net;
        left = JSON.stringify({ layout: layoutEngine.options, nodes: nodesHandler.options, edges: edgesHandler.options,
          physics: physics.options }, (key, value) => (typeof value === 'function' ? undefined : value));
        net.done();
      } finally {
        inCaller = false;
        Object.assign(console, real);
      }
      out.push({ name, seen, left });
    }
    return out;
  }, { library, cases: MESSAGE_CASES });
}

// Where DevTools listen, each console message takes a stack trace with the source position
// of every frame, and V8 parses the functions on the stack again for them: the page builds
// its network in one function of megabytes. The option validator and the improved layout
// print what vis-network prints, in its order, after the caller's script has run, and
// leave the same options.
test("the library's messages are vis-network's, printed after the caller has run", async () => {
  const page = await openScratchWithReference();
  try {
    const [got, want] = [await consoleMessages(page, 'vis'), await consoleMessages(page, 'reference')];
    for (const [i, { name, seen, left }] of want.entries()) {
      const printed = (messages) => messages.map(({ level, args }) => ({ level, args }));
      assert.deepEqual(printed(got[i].seen), printed(seen), `${name}: the messages`);
      assert.equal(seen.length > 0, name !== 'no fault', `${name}: printed by vis-network`);
      assert.ok(seen.every((m) => m.inCaller), `${name}: vis-network prints in the caller's stack`);
      assert.deepEqual(got[i].seen.filter((m) => m.inCaller), [], `${name}: printed in the caller's stack`);
      assert.equal(got[i].left, left, `${name}: the options left`);
    }
    assert.ok(want.at(-1).seen.some((m) => m.level === 'info' && m.args[0].startsWith(GAVE_UP)), 'the layout gave up');
  } finally {
    await page.close();
  }
});

// What a script that reads or changes the DataSets sees, against the published library's
// DataSet and DataView: each case runs on `lib` and returns what it saw, the events
// included.
const DATA_CASES = [
  ['add, get by id, ids, and their order', (lib) => {
    const d = new lib.DataSet([{ id: 'b', v: 2 }, { id: 1, v: 1 }, { id: 'a', v: 3, deep: { x: [1, 2] } }]);
    return { all: d.get(), one: d.get('a'), some: d.get(['b', 'zz', 1]), ids: d.getIds(), length: d.length };
  }],
  ['ids made for items without one', (lib) => {
    const d = new lib.DataSet([{ v: 1 }, { v: 2 }]);
    const ids = d.getIds();
    return { count: new Set(ids).size, uuid: ids.every((id) => /^[0-9a-f-]{36}$/.test(id)), items: d.get().map(({ v }) => v) };
  }],
  ['filter, order, fields and distinct', (lib) => {
    const d = new lib.DataSet([{ id: 1, g: 'x', n: 3 }, { id: 2, g: 'y', n: 1 }, { id: 3, g: 'x', n: 2 }]);
    return {
      filtered: d.get({ filter: (i) => i.g === 'x', order: 'n' }),
      fields: d.get({ fields: ['id', 'n'], order: (a, b) => b.n - a.n }),
      ids: d.getIds({ filter: (i) => i.n > 1 }),
      distinct: d.distinct('g'),
      min: d.min('n'),
      max: d.max('n'),
      mapped: d.map((i) => i.id * 10, { order: 'n' }),
    };
  }],
  ['events of add, update, updateOnly and remove', (lib) => {
    const d = new lib.DataSet([{ id: 1, a: { b: 1, c: 2 } }]);
    const seen = [];
    d.on('*', (event, props) => seen.push([event, props]));
    d.add({ id: 2, a: { b: 5 } });
    d.update([{ id: 1, a: { b: 3 } }, { id: 3, x: 1 }]);
    d.updateOnly({ id: 2, a: { c: 4 } });
    d.remove([3, 'missing']);
    return { seen, items: d.get() };
  }],
  ['updateOnly takes a property away with DELETE', (lib) => {
    const d = new lib.DataSet([{ id: 1, keep: 1, drop: 2 }]);
    d.updateOnly({ id: 1, drop: lib.DELETE });
    return d.get(1);
  }],
  ['a DataView follows its DataSet and its filter', (lib) => {
    const d = new lib.DataSet([{ id: 1, on: true }, { id: 2, on: false }]);
    const view = new lib.DataView(d, { filter: (i) => i.on });
    const seen = [];
    view.on('*', (event, props) => seen.push([event, props.items]));
    d.add({ id: 3, on: true });
    d.update({ id: 2, on: true });
    d.update({ id: 1, on: false });
    return { ids: view.getIds(), seen, length: view.length };
  }],
  ['clear, and the errors of a repeated id and an unknown update', (lib) => {
    const d = new lib.DataSet([{ id: 1 }]);
    const errors = [];
    for (const act of [() => d.add({ id: 1 }), () => d.updateOnly({ id: 9 })]) {
      try { act(); } catch (e) { errors.push(e.message); }
    }
    const removed = d.clear();
    return { errors, removed, length: d.length };
  }],
];

test("the DataSets and DataViews answer as the published vis-network's", async () => {
  const page = await openWithReference(suite, 'tree.lst');
  try {
    for (const [name, run] of DATA_CASES) {
      const [got, want] = await page.evaluate(
        (source) => [window.vis, window.reference].map((lib) => JSON.parse(JSON.stringify((0, eval)(`(${source})`)(lib)))),
        run.toString());
      assert.deepEqual(got, want, name);
    }
  } finally {
    await page.close();
  }
});
