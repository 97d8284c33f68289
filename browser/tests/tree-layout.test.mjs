// The tree views: vis-network's hierarchical layout and its hierarchical solver, which the
// tree's library makes fast for family trees of thousands of people. The layout must place
// every node where vis-network places it, and each step move it as vis-network moves it,
// while looking at far fewer guesses and pairs; where the tree's library departs from
// vis-network on purpose (the levels of links without heads, the first view of a wide tree,
// the updates that lay a tree out again), the tests say what it does instead.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openWithReference, servedSuite } from '../lib/harness.mjs';

const SMALL = [
  '#CLASS', 'P red box', '#RELATION', 'parentOf null sequence 0', '#NODE', 'a P a', 'b P b',
  '#LINK', 'a b parentOf', '',
].join('\n');

// The list file of a family tree of `people` that familyTree() makes, as people write
// theirs: spouses linked by a `line`, children by a `sequence`.
function familyList(seed, people) {
  const { nodes, edges } = familyTree(seed, people, 'line');
  return [
    '#CLASS', 'Person steelblue box', '#RELATION', 'parentOf null sequence 0', 'spouse null line 1', '#NODE',
    ...nodes.map((n) => `${n.id} Person ${n.label.replace(' ', '_')}`),
    '#LINK', ...edges.map((e) => `${e.from} ${e.to} ${e.arrows === 'line' ? 'spouse' : 'parentOf'}`), '',
  ].join('\n');
}

const suite = servedSuite('tree-layout', {
  lists: [{ name: 'small.lst', content: SMALL }, { name: 'family.lst', content: familyList(73, 600) }],
});

function seeded(seed) {
  let s = seed;
  return () => {
    s = (s * 16807) % 2147483647;
    return s / 2147483647;
  };
}

// A family tree as the page draws one: couples, each child linked from both parents by an
// orange sequence, spouses (mostly from outside the family) by a link that has a head here
// (`spouseArrows`) or none, generation after generation up to `people`.
function familyTree(seed, people, spouseArrows = 'to') {
  const random = seeded(seed);
  const nodes = [];
  const edges = [];
  const person = () => {
    const id = `p${nodes.length}`;
    nodes.push({ id, label: `person ${nodes.length}`, shape: 'box' });
    return id;
  };
  const parentOf = (from, to) => edges.push({
    from, to, arrows: 'to', width: 8, color: { color: 'orange' },
    smooth: { type: 'cubicBezier', forceDirection: 'vertical', roundness: 0 },
  });
  let couples = [[person(), person()]];
  edges.push({ from: couples[0][0], to: couples[0][1], arrows: spouseArrows });
  while (nodes.length < people && couples.length > 0) {
    const children = [];
    for (const [a, b] of couples) {
      for (let n = 2 + Math.floor(random() * 3); n > 0 && nodes.length < people; n--) {
        const child = person();
        parentOf(a, child);
        parentOf(b, child);
        children.push(child);
      }
    }
    couples = [];
    for (const child of children) {
      if (nodes.length >= people || random() < 0.2) continue;
      const spouse = person();
      edges.push({ from: child, to: spouse, arrows: spouseArrows });
      couples.push([child, spouse]);
    }
  }
  return { nodes, edges };
}

// A formal tree (one parent each, which vis-network places branch by branch and shifts),
// beside a few small trees and nodes alone.
function forest(seed, count) {
  const random = seeded(seed);
  const nodes = Array.from({ length: count }, (_, i) => ({ id: `t${i}`, label: `t${i}` }));
  const edges = [];
  for (let i = 1; i < count; i++) {
    if (i % 37 === 0) continue;
    edges.push({ from: `t${Math.floor(random() * i)}`, to: `t${i}`, arrows: 'to' });
  }
  return { nodes, edges };
}

// Links in circles and across levels: the directed sort's fallback for cycles.
function tangle(seed, count) {
  const random = seeded(seed);
  const nodes = Array.from({ length: count }, (_, i) => ({ id: `c${i}`, label: `c${i}` }));
  const edges = [];
  for (let i = 0; i < count * 1.5; i++) {
    edges.push({ from: `c${Math.floor(random() * count)}`, to: `c${Math.floor(random() * count)}`, arrows: 'to' });
  }
  return { nodes, edges };
}

// The page's options for the vertical and horizontal buttons, with `hierarchical` merged in.
function pageOptions(hierarchical, physics = {}) {
  return {
    nodes: { size: 30, margin: 5, font: { size: 15 }, shadow: false },
    edges: { length: 300, width: 1, smooth: { enabled: true, type: 'dynamic', roundness: 0.5 } },
    layout: { randomSeed: 100, hierarchical: { enabled: true, direction: 'UD', sortMethod: 'directed', ...hierarchical } },
    physics: { stabilization: false, ...physics },
  };
}

// The page with both libraries, the tree's as `vis` and the published one as `reference`,
// and `makeNetwork(lib, graph, options)`, which makes a network of copies of the graph's
// nodes and edges in a container of its own and returns it, with `drop()` to take it away.
async function bothLibraries() {
  const page = await openWithReference(suite, 'small.lst');
  await page.evaluate(() => {
    window.makeNetwork = (lib, graph, options) => {
      const container = document.createElement('div');
      container.style.cssText = 'width:800px;height:600px';
      document.body.append(container);
      const network = new lib.Network(container, {
        nodes: new lib.DataSet(graph.nodes.map((n) => ({ ...n }))),
        edges: new lib.DataSet(graph.edges.map((e) => ({ ...e }))),
      }, options);
      network.drop = () => {
        network.destroy();
        container.remove();
      };
      return network;
    };
  });
  return page;
}

// Makes the network of `graph` with `options` in both libraries, one after the other, and
// returns for each where the layout put the nodes before any step, with the work that
// making it took: the calls of Math.pow (Newton's steps of the edge minimization take one
// for each edge of the node moved) and the looks at the space around a node on its level.
async function laidOut(page, graph, options) {
  return page.evaluate(({ graph, options }) => {
    const make = (lib) => {
      const probe = makeNetwork(lib, { nodes: [], edges: [] }, {});
      const engine = Object.getPrototypeOf(probe.layoutEngine);
      probe.drop();
      const pow = Math.pow;
      const space = engine._getSpaceAroundNode;
      let pows = 0;
      let spaces = 0;
      Math.pow = (a, b) => {
        pows++;
        return pow(a, b);
      };
      engine._getSpaceAroundNode = function (...args) {
        spaces++;
        return space.apply(this, args);
      };
      let network;
      try {
        network = makeNetwork(lib, graph, options);
      } finally {
        Math.pow = pow;
        engine._getSpaceAroundNode = space;
      }
      const positions = network.getPositions();
      network.drop();
      return { positions, pows, spaces };
    };
    return { reference: make(window.reference), tree: make(window.vis) };
  }, { graph, options });
}

const LAYOUT_CASES = [
  { name: 'a family tree, vertical', graph: familyTree(3, 500), options: pageOptions({}), fewerGuesses: true },
  { name: 'a family tree, horizontal', graph: familyTree(3, 500), options: pageOptions({ direction: 'LR' }),
    fewerGuesses: true },
  { name: 'a family tree, upwards, wider apart', graph: familyTree(5, 300),
    options: pageOptions({ direction: 'DU', nodeSpacing: 140, levelSeparation: 120 }) },
  { name: 'a family tree, from the right, shaken towards the roots', graph: familyTree(9, 300),
    options: pageOptions({ direction: 'RL', shakeTowards: 'roots' }) },
  { name: 'a forest of formal trees', graph: forest(11, 400), options: pageOptions({}) },
  { name: 'a forest by hub size', graph: forest(13, 300), options: pageOptions({ sortMethod: 'hubsize' }) },
  { name: 'a forest without block shifting', graph: forest(17, 300),
    options: pageOptions({ blockShifting: false, parentCentralization: false }) },
  { name: 'links in circles', graph: tangle(19, 200), options: pageOptions({}) },
];

test('the tree layouts place every node where vis-network does, guessing only where a node can move', async () => {
  const page = await bothLibraries();
  try {
    for (const { name, graph, options, fewerGuesses } of LAYOUT_CASES) {
      const got = await laidOut(page, graph, options);
      assert.equal(Object.keys(got.tree.positions).length, graph.nodes.length, name);
      assert.deepEqual(got.tree.positions, got.reference.positions, `${name}: the positions`);
      if (fewerGuesses) {
        // vis-network guesses for every node in every round of its edge minimization, where
        // the family's levels, packed side by side, leave most of them no room to move.
        assert.ok(got.reference.pows > 50 * graph.nodes.length, `${name}: vis-network took ${got.reference.pows}`);
        assert.ok(got.tree.pows * 10 < got.reference.pows,
          `${name}: the layout took ${got.tree.pows} powers, vis-network ${got.reference.pows}`);
        // and looks at the space around every node of a branch for each guess
        assert.ok(got.tree.spaces * 5 < got.reference.spaces,
          `${name}: the layout looked at the space around a node ${got.tree.spaces} times, vis-network ${got.reference.spaces}`);
      }
    }
  } finally {
    await page.close();
  }
});

// Each case: a graph and the options of its tree view; the bodies' radii count where
// overlap is avoided; a node far out (`far`: its x) spreads the cells beyond a grid over all
// of them, and one farther still beyond any grid of cells.
const STEP_CASES = [
  { name: "a family tree with the page's options", graph: familyTree(23, 400), options: pageOptions({}) },
  { name: 'a family tree, horizontal, avoiding overlap', graph: familyTree(29, 300),
    options: pageOptions({ direction: 'LR' }, { hierarchicalRepulsion: { avoidOverlap: 0.8, nodeDistance: 150 } }) },
  { name: 'a forest, close together', graph: forest(31, 300),
    options: pageOptions({ nodeSpacing: 40, levelSeparation: 60 }) },
  { name: 'a forest with a node far out', graph: forest(37, 200), options: pageOptions({}), far: 1e6 },
  { name: 'a forest with a node too far out for cells', graph: forest(37, 200), options: pageOptions({}), far: 3e8,
    everyPair: true },
];

test("the hierarchical solver moves every node as vis-network's does, looking only at pairs within reach", async () => {
  const page = await bothLibraries();
  try {
    for (const { name, graph, options, far, everyPair } of STEP_CASES) {
      const got = await page.evaluate(({ graph, options, far }) => {
        // Both networks are made and stepped in one task, so that no frame of theirs runs
        // a step of its own in between.
        const make = (lib) => {
          const network = makeNetwork(lib, graph, options);
          if (far) network.body.nodes.t5.x = far;
          return network;
        };
        const a = make(window.reference);
        const b = make(window.vis);
        const bodies = a.physics.physicsBody.physicsNodeIndices;
        const state = (network, id) => ({
          node: network.body.nodes[id],
          force: network.physics.physicsBody.forces[id],
        });
        // The pairs a solver looks at: one square root each.
        const pairs = (network) => {
          const sqrt = Math.sqrt;
          let calls = 0;
          Math.sqrt = (x) => {
            calls++;
            return sqrt(x);
          };
          try {
            network.physics.nodesSolver.solve();
          } finally {
            Math.sqrt = sqrt;
          }
          return calls;
        };
        // the pairs nearer than the force's reach, which the pairs left out must not miss
        const reach = a.physics.options.hierarchicalRepulsion.nodeDistance;
        let within = 0;
        for (let i = 0; i < bodies.length; i++) {
          for (let j = i + 1; j < bodies.length; j++) {
            const p = a.body.nodes[bodies[i]];
            const q = a.body.nodes[bodies[j]];
            if ((p.x - q.x) ** 2 + (p.y - q.y) ** 2 < reach * reach) within++;
          }
        }
        const differ = [];
        for (let step = 0; step < 40; step++) {
          a.physics.physicsTick();
          b.physics.physicsTick();
          for (const id of bodies) {
            const p = state(a, id);
            const q = state(b, id);
            if (p.force.x !== q.force.x || p.force.y !== q.force.y || p.node.x !== q.node.x || p.node.y !== q.node.y) {
              differ.push({ step, id, reference: [p.force.x, p.force.y, p.node.x, p.node.y],
                tree: [q.force.x, q.force.y, q.node.x, q.node.y] });
            }
          }
        }
        const looked = { reference: pairs(a), tree: pairs(b) };
        a.drop();
        b.drop();
        return { bodies: bodies.length, differ: differ.slice(0, 3), within, looked };
      }, { graph, options, far });
      const n = got.bodies;
      assert.equal(n, graph.nodes.length, name);
      assert.ok(got.within > n / 4, `${name}: ${got.within} pairs within reach`);
      assert.deepEqual(got.differ, [], `${name}: forces or places that are not vis-network's`);
      assert.equal(got.looked.reference, n * (n - 1) / 2, `${name}: vis-network's pairs`);
      if (everyPair) assert.equal(got.looked.tree, got.looked.reference, `${name}: the pairs looked at`);
      else assert.ok(got.looked.tree < 10 * n, `${name}: ${got.looked.tree} pairs looked at`);
    }
  } finally {
    await page.close();
  }
});

test('laying a tree out again looks each visible edge and each node of a level up once', async () => {
  const page = await bothLibraries();
  try {
    const graph = familyTree(41, 400);
    const got = await page.evaluate(({ graph, options }) => {
      // The reads of the list of visible edges, and of a level's list of nodes while a node
      // is added to it, in a layout of the network made again.
      const work = (lib) => {
        const network = makeNetwork(lib, graph, options);
        const engine = network.layoutEngine;
        const status = Object.getPrototypeOf(engine.hierarchical);
        const isIndex = (key) => typeof key === 'string' && /^[0-9]+$/.test(key);
        const reads = { edges: 0, levels: 0 };
        let adding = false;
        const edgeIndices = network.body.edgeIndices;
        network.body.edgeIndices = new Proxy(edgeIndices, {
          get(target, key, receiver) {
            if (isIndex(key)) reads.edges++;
            return Reflect.get(target, key, receiver);
          },
        });
        const watched = new WeakSet();
        const add = status.addToOrdering;
        status.addToOrdering = function (node, level) {
          const list = this.distributionOrdering[level];
          if (list !== undefined && !watched.has(list)) {
            const proxy = new Proxy(list, {
              get(target, key, receiver) {
                if (adding && isIndex(key)) reads.levels++;
                return Reflect.get(target, key, receiver);
              },
            });
            watched.add(proxy);
            this.distributionOrdering[level] = proxy;
          }
          adding = true;
          try {
            return add.call(this, node, level);
          } finally {
            adding = false;
          }
        };
        try {
          engine.setupHierarchicalLayout();
        } finally {
          status.addToOrdering = add;
          network.body.edgeIndices = edgeIndices;
        }
        const positions = network.getPositions();
        network.drop();
        return { reads, positions, edges: edgeIndices.length };
      };
      return { reference: work(window.reference), tree: work(window.vis) };
    }, { graph, options: pageOptions({}) });
    assert.deepEqual(got.tree.positions, got.reference.positions, 'the positions');
    const { edges } = got.tree;
    const nodes = graph.nodes.length;
    // vis-network searched the list for each edge of each node it crawled, and the level's
    // list for each node it placed.
    assert.ok(got.reference.reads.edges > edges * edges / 4, `vis-network read ${got.reference.reads.edges} edges`);
    assert.ok(got.reference.reads.levels > nodes * 10, `vis-network read ${got.reference.reads.levels} nodes of levels`);
    assert.ok(got.tree.reads.edges <= 2 * edges, `the layout read ${got.tree.reads.edges} of ${edges} edges`);
    assert.equal(got.tree.reads.levels, 0, 'nodes of levels read');
  } finally {
    await page.close();
  }
});

// The level of each node, counted from the first (levelSeparation apart on the axis the
// direction fixes).
function levelsOf(positions, options) {
  const { direction = 'UD', levelSeparation = 150 } = options.layout.hierarchical;
  const axis = direction === 'UD' || direction === 'DU' ? 'y' : 'x';
  const values = Object.values(positions).map((p) => p[axis]);
  const first = direction === 'UD' || direction === 'LR' ? Math.min(...values) : Math.max(...values);
  return Object.fromEntries(Object.entries(positions).map(([id, p]) => [id, Math.abs(p[axis] - first) / levelSeparation]));
}

const isSpouse = (edge) => edge.arrows === 'line';

// A family tree whose spouses are linked without heads, and a "knows" without heads from a
// founder to a great-grandchild, which one level cannot hold.
function familyWithKnows(seed, people) {
  const graph = familyTree(seed, people, 'line');
  const last = graph.nodes[graph.nodes.length - 1].id;
  graph.edges.push({ from: 'p0', to: last, arrows: '', label: 'knows' });
  return graph;
}

// A graph of nodes linked without heads only, as people keep acquaintances.
function acquaintances(seed, count) {
  const random = seeded(seed);
  const nodes = Array.from({ length: count }, (_, i) => ({ id: `k${i}`, label: `k${i}` }));
  const edges = [];
  for (let i = 1; i < count; i++) edges.push({ from: `k${Math.floor(random() * i)}`, to: `k${i}`, arrows: 'line' });
  return { nodes, edges };
}

test('in the tree views a couple stands on one level and their children one level below', async () => {
  const page = await bothLibraries();
  try {
    const cases = [
      { name: 'a family tree, vertical', graph: familyTree(43, 300, 'line'), options: pageOptions({}) },
      { name: 'a family tree, horizontal', graph: familyTree(47, 300, 'line'), options: pageOptions({ direction: 'LR' }) },
      { name: 'a family tree, upwards', graph: familyTree(53, 200, 'line'), options: pageOptions({ direction: 'DU' }) },
      { name: 'a family tree with a far "knows"', graph: familyWithKnows(59, 200), options: pageOptions({}), knows: true },
      { name: 'a family tree shaken towards the leaves', graph: familyTree(79, 200, 'line'),
        options: pageOptions({ shakeTowards: 'leaves' }), below: true },
    ];
    for (const { name, graph, options, knows, below } of cases) {
      const { tree } = await laidOut(page, graph, options);
      const level = levelsOf(tree.positions, options);
      for (const edge of graph.edges) {
        const [from, to] = [level[edge.from], level[edge.to]];
        if (isSpouse(edge)) assert.equal(from, to, `${name}: the couple ${edge.from} and ${edge.to}`);
        else if (edge.arrows === 'to' && below) assert.ok(to > from, `${name}: ${edge.from}'s child ${edge.to}`);
        else if (edge.arrows === 'to') assert.equal(to, from + 1, `${name}: ${edge.from}'s child ${edge.to}`);
      }
      const generations = new Set(Object.values(level)).size;
      assert.ok(generations >= 4, `${name}: ${generations} levels`);
      if (knows) {
        const edge = graph.edges[graph.edges.length - 1];
        assert.ok(level[edge.to] - level[edge.from] >= 3, `${name}: the "knows" across ${level[edge.to] - level[edge.from]} levels`);
      }
    }

    // Where the links without heads do not meet one with a head, they keep their direction
    // as vis-network's directed sort takes it, and the layout is vis-network's.
    const unchanged = [
      { name: 'acquaintances alone', graph: acquaintances(61, 150) },
      { name: 'acquaintances beside a family', graph: (() => {
        const family = familyTree(67, 100);
        const others = acquaintances(71, 60);
        return { nodes: [...family.nodes, ...others.nodes], edges: [...family.edges, ...others.edges] };
      })() },
    ];
    for (const { name, graph } of unchanged) {
      const got = await laidOut(page, graph, pageOptions({}));
      assert.deepEqual(got.tree.positions, got.reference.positions, `${name}: the positions`);
    }
  } finally {
    await page.close();
  }
});

test('a wide tree is first shown where the names of its first generation can be read', async () => {
  // The page's own buttons, on a family far wider than the window.
  const { page } = await suite.open('tovrel2', 'family.lst');
  try {
    for (const button of ['#btn-Vertical', '#btn-Horizontal']) {
      await page.click(button);
      const view = await page.evaluate(() => {
        const levels = network.layoutEngine.hierarchical.levels;
        const first = Object.keys(levels).filter((id) => levels[id] === 0);
        const canvas = document.querySelector('#mynetwork canvas');
        const points = Object.values(network.getPositions(first)).map((p) => network.canvasToDOM(p));
        return {
          scale: network.getScale(), points, width: canvas.clientWidth, height: canvas.clientHeight,
          all: network.body.nodeIndices.length,
        };
      });
      // the page's labels are 15 pixels at a zoom of 1
      assert.equal(view.scale, 0.8, `${button}: the zoom`);
      assert.ok(view.points.length > 0 && view.points.length < view.all / 10, `${button}: ${view.points.length} first nodes`);
      for (const p of view.points) {
        assert.ok(p.x > 0 && p.x < view.width && p.y > 0 && p.y < view.height, `${button}: a first node at ${p.x}, ${p.y}`);
        if (button === '#btn-Vertical') assert.ok(p.y < view.height / 4, `${button}: a first node ${p.y} from the top`);
        else assert.ok(p.x < view.width / 4, `${button}: a first node ${p.x} from the left`);
      }
    }
  } finally {
    await page.close();
  }

  // A tree that fits is shown whole, as vis-network shows it.
  const both = await bothLibraries();
  try {
    const got = await both.evaluate(({ graph, options }) => {
      const view = (lib) => {
        const network = makeNetwork(lib, graph, options);
        const seen = { scale: network.getScale(), position: network.getViewPosition() };
        network.drop();
        return seen;
      };
      return { reference: view(window.reference), tree: view(window.vis) };
    }, { graph: familyTree(83, 8), options: pageOptions({}) });
    assert.ok(got.reference.scale > 0.8, `vis-network's zoom ${got.reference.scale}`);
    assert.deepEqual(got.tree, got.reference, 'the first view of a small tree');
  } finally {
    await both.close();
  }
});

test("a node's update lays a tree out again only where it shows or hides the node or frees it of the physics", async () => {
  const page = await bothLibraries();
  try {
    const got = await page.evaluate(({ graph, options }) => {
      // The layouts that each update makes, and whether the others' places stayed.
      const run = (lib) => {
        const network = makeNetwork(lib, graph, options);
        const engine = Object.getPrototypeOf(network.layoutEngine);
        const setup = engine.setupHierarchicalLayout;
        let layouts = 0;
        engine.setupHierarchicalLayout = function (...args) {
          layouts++;
          return setup.apply(this, args);
        };
        const updates = [
          { id: 'p3', label: 'renamed', hidden: false, physics: true },
          { id: 'p4', label: 'renamed too' },
          { id: 'p5', hidden: true },
          { id: 'p5', hidden: false },
          { id: 'p6', physics: false },
        ];
        const seen = [];
        try {
          for (const update of updates) {
            network.stopSimulation();
            network.body.nodes.p0.x += 1000;
            const before = network.getPositions();
            layouts = 0;
            network.body.data.nodes.update(update);
            seen.push({ layouts, stayed: JSON.stringify(network.getPositions()) === JSON.stringify(before) });
          }
        } finally {
          engine.setupHierarchicalLayout = setup;
          network.drop();
        }
        return seen;
      };
      return { reference: run(window.reference), tree: run(window.vis) };
    }, { graph: familyTree(89, 60, 'line'), options: pageOptions({}) });
    // vis-network lays the tree out again for any update that gives `hidden` or `physics`, even
    // as they were, as the live page's updates do, and moves every node back to its level.
    assert.deepEqual(got.reference.map((s) => s.layouts), [1, 0, 1, 1, 1], "vis-network's layouts");
    assert.deepEqual(got.tree, [
      { layouts: 0, stayed: true }, { layouts: 0, stayed: true },
      { layouts: 1, stayed: false }, { layouts: 1, stayed: false }, { layouts: 1, stayed: false },
    ]);
  } finally {
    await page.close();
  }
});

test("the arrow heads of a tree's links are filled as one path without closing each, to the same picture", async () => {
  const page = await bothLibraries();
  try {
    const got = await page.evaluate(({ graph, options }) => {
      const proto = CanvasRenderingContext2D.prototype;
      // Draws the tree of `lib` seen whole, counting the closePath() calls while the heads
      // are drawn; with `closing`, each shape of the heads but the last is closed before the
      // next begins, as closePath() closed it.
      const draw = (lib, closing) => {
        const network = makeNetwork(lib, graph, { ...options, physics: false });
        network.moveTo({ position: { x: 0, y: 0 }, scale: 0.15 });
        const renderer = network.renderer;
        const drawArrows = renderer._drawArrows;
        const { closePath, moveTo } = proto;
        let heads = false;
        let closed = 0;
        renderer._drawArrows = function (...args) {
          heads = true;
          try {
            return drawArrows.apply(this, args);
          } finally {
            heads = false;
          }
        };
        proto.closePath = function () {
          if (heads) closed++;
          return closePath.call(this);
        };
        proto.moveTo = function (...args) {
          if (heads && closing) closePath.call(this);
          return moveTo.apply(this, args);
        };
        try {
          network.redraw();
        } finally {
          Object.assign(proto, { closePath, moveTo });
          renderer._drawArrows = drawArrows;
        }
        const canvas = network.body.container.querySelector('canvas');
        const pixels = Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
        network.drop();
        return { closed, pixels };
      };
      const plain = draw(window.vis, false);
      const closed = draw(window.vis, true);
      let differ = 0;
      let ink = 0;
      for (let i = 0; i < plain.pixels.length; i++) {
        if (plain.pixels[i] !== closed.pixels[i]) differ++;
        if (i % 4 === 3 && plain.pixels[i] !== 0) ink++;
      }
      return { reference: draw(window.reference, false).closed, tree: plain.closed, differ, ink };
    }, { graph: familyTree(97, 300, 'line'), options: pageOptions({}) });
    assert.ok(got.reference > 200, `vis-network closed ${got.reference} heads`);
    assert.equal(got.tree, 0, 'heads closed');
    assert.ok(got.ink > 10000, `${got.ink} pixels of ink`);
    assert.equal(got.differ, 0, 'pixels that closing the heads changes');
  } finally {
    await page.close();
  }
});

test('a network destroyed right after its first drawing leaves nothing to run', async () => {
  const page = await bothLibraries();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  try {
    // as a layout button clicked twice in a row destroys the tree drawn a moment before
    for (const lib of ['reference', 'vis']) {
      await page.evaluate(({ lib, graph }) => new Promise((resolve) => {
        const network = makeNetwork(window[lib], graph, { physics: false });
        network.redraw();
        network.drop();
        setTimeout(resolve, 50);
      }), { lib, graph: familyTree(101, 20) });
    }
  } finally {
    await page.close();
  }
  assert.deepEqual(errors, []);
});
