// A network in view comes to rest by the steps of vis-network's own stabilize(), with its
// adaptive time step, wherever its ticks are taken: in the page's frames, or ahead of them
// on a worker, with or without helpers for the forces. Where it rests is the same to the
// bit in each case, what the page changes while it moves is taken in, and once at rest it
// costs nothing until it moves again.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { WAIT_MS, assertCleanLog, openPage, servedSuite } from '../lib/harness.mjs';

// A list file of people in families, somewhat like a family tree: each couple's children
// and links across, which moves for a few seconds after its first drawing.
function familyList(count) {
  const lines = ['#CLASS', 'P red box', 'Q blue ellipse', '#RELATION', 'parentOf null sequence 0', 'knows', '#NODE'];
  for (let i = 0; i < count; i++) lines.push(`n${i} ${i % 3 ? 'P' : 'Q'} person_${i}`);
  lines.push('#LINK');
  for (let i = 2; i < count; i++) lines.push(`n${2 * Math.floor((i - 2) / 6)} n${i} parentOf`);
  for (let i = 0; i + 31 < count; i += 5) lines.push(`n${i} n${i + 31} knows`);
  return lines.join('\n') + '\n';
}

const suite = servedSuite('rest', {
  lists: [{ name: 'family.lst', content: familyList(140) }],
});

// A graph at fixed starting places with no two bodies on one spot (no twins, no two edges
// between the same nodes, whose support nodes would start on one spot): where bodies meet,
// vis-network and the run draw their random numbers from generators of their own.
function spreadGraph(seed, count) {
  let s = seed;
  const random = () => {
    s = (s * 16807) % 2147483647;
    return s / 2147483647;
  };
  const nodes = [];
  for (let i = 0; i < count; i++) nodes.push({ id: `n${i}`, x: (i % 5) * 300 - 600 + random() * 200, y: random() * 400 });
  const edges = [];
  const pairs = new Set();
  const link = (a, b) => {
    const key = a < b ? `${a} ${b}` : `${b} ${a}`;
    if (a === b || pairs.has(key)) return;
    pairs.add(key);
    edges.push({ id: `e${edges.length}`, from: `n${a}`, to: `n${b}` });
  };
  for (let i = 1; i < count; i++) link(i, Math.floor(random() * i));
  for (let i = 0; i < count / 3; i++) link(Math.floor(random() * count), Math.floor(random() * count));
  return { nodes, edges };
}

// The same with what makes bodies meet: twins on the spot of other nodes, and edges twice
// between the same nodes.
function meetingGraph(seed, count) {
  const { nodes, edges } = spreadGraph(seed, count);
  for (let i = 0; i < 4; i++) nodes.push({ id: `twin${i}`, x: nodes[i].x, y: nodes[i].y });
  for (let i = 0; i < 4; i++) edges.push({ id: `again${i}`, from: edges[i].from, to: edges[i].to });
  edges.push({ id: 'twinned', from: 'twin0', to: 'n9' });
  return { nodes, edges };
}

// Each case: the network's options (beside the page's own stabilization: false) and how the
// graph is changed before the network is made.
const CASES = [
  { name: "the page's options", options: { edges: { smooth: { type: 'dynamic', roundness: 0.5 }, length: 300 } } },
  { name: 'straight edges, a wider theta, a stronger repulsion',
    options: { edges: { smooth: false }, physics: { barnesHut: { theta: 0.9, gravitationalConstant: -8000 } } } },
  { name: 'overlap avoided, which takes the radii',
    options: { edges: { smooth: { type: 'dynamic' } }, physics: { barnesHut: { avoidOverlap: 0.6 } } } },
  { name: 'a fixed node, one outside the physics, wind, other speeds and time step',
    options: {
      edges: { smooth: { type: 'continuous' } },
      physics: { wind: { x: 2, y: -1 }, maxVelocity: 20, minVelocity: 1.5, timestep: 0.3 },
    },
    change: (graph) => {
      graph.nodes[3].fixed = true;
      graph.nodes[4].physics = false;
    } },
  { name: 'no adaptive time step', options: { edges: { smooth: { type: 'dynamic' } }, physics: { adaptiveTimestep: false } } },
];

// Where the ticks of a network's runs are taken: in the page's frames (no Worker), on a
// worker from the first frame on, with so many helpers.
const WHERE = [
  { name: 'in the frames', worker: false },
  { name: 'on a worker', worker: true, helpers: 0 },
  { name: 'on a worker with three helpers', worker: true, helpers: 3 },
];

// Makes the network in the page and waits for its rest. `where` says where its ticks go;
// `events` (frame number: name of one of the EVENTS) changes it after that many frames.
// Returns every body's place, the ticks the stabilized event counts, whether a worker took
// the ticks and how many helpers it had.
function restOf(page, args) {
  return page.evaluate((args) => new Promise((resolve, reject) => {
    const EVENTS = {
      'a node dragged': (net) => {
        const node = net.body.nodes.n0;
        node.options.fixed.x = true;
        node.options.fixed.y = true;
        node.x = 700;
        node.y = -500;
        net.body.emitter.emit('startSimulation');
      },
      'a node added': (net, data) => data.nodes.add({ id: 'added', x: 10, y: 10 }),
    };
    const Real = window.Worker;
    if (!args.where.worker) window.Worker = undefined;
    const container = document.createElement('div');
    container.style.cssText = 'width:600px;height:400px';
    document.body.append(container);
    const data = { nodes: new vis.DataSet(args.graph.nodes), edges: new vis.DataSet(args.graph.edges) };
    const net = new vis.Network(container, data, { ...args.options, physics: { stabilization: false, ...args.options.physics } });
    if (args.where.worker) {
      // The network waits for its worker, which then takes every tick.
      net.physics.stopSimulation(false);
      net.physics.runHelpers = args.where.helpers;
      net.physics._makeRunWorker();
      const started = () => {
        if (net.physics.runWorker.ready) net.startSimulation();
        else setTimeout(started, 10);
      };
      started();
    }
    let frames = 0;
    let onWorker = false;
    net.on('afterDrawing', () => {
      frames++;
      onWorker ||= net.physics.runOnWorker;
      const event = args.events?.[frames];
      if (event !== undefined) EVENTS[event](net, data);
    });
    const finish = (error, result) => {
      clearTimeout(timer);
      window.Worker = Real;
      net.destroy();
      container.remove();
      if (error) reject(error);
      else resolve(result);
    };
    const timer = setTimeout(() => finish(new Error(`no rest in ${args.limit} ms, ${frames} frames`)), args.limit);
    net.on('stabilized', ({ iterations }) => {
      if (args.events !== undefined && Object.keys(args.events).some((f) => Number(f) >= frames)) return;
      const places = {};
      for (const id of net.physics.physicsBody.physicsNodeIndices) places[id] = [net.body.nodes[id].x, net.body.nodes[id].y];
      const velocities = net.physics.physicsBody.velocities;
      const fastest = Math.max(...Object.values(velocities).map((v) => Math.hypot(v.x, v.y)));
      finish(null, { places, iterations, onWorker, helpers: net.physics.runWorker?.helpers ?? 0, fastest });
    });
  }), { ...args, limit: WAIT_MS });
}

// The steps of stabilize() on the same graph, taken by the tree's own engine: vis-network's
// physicsTick with its adaptive time step, tick after tick until it says the network rests.
function stabilizeOf(page, args) {
  return page.evaluate((args) => {
    const container = document.createElement('div');
    container.style.cssText = 'width:600px;height:400px';
    document.body.append(container);
    const net = new vis.Network(container, { nodes: new vis.DataSet(args.graph.nodes), edges: new vis.DataSet(args.graph.edges) },
      { ...args.options, physics: { stabilization: false, ...args.options.physics } });
    const physics = net.physics;
    physics.stopSimulation(false);
    physics.adaptiveTimestep = physics.options.adaptiveTimestep;
    physics.stabilized = false;
    let ticks = 0;
    do {
      physics.physicsTick();
      ticks++;
    } while (physics.stabilized === false && ticks < 20000);
    const places = {};
    for (const id of physics.physicsBody.physicsNodeIndices) places[id] = [net.body.nodes[id].x, net.body.nodes[id].y];
    net.destroy();
    container.remove();
    return { places, iterations: ticks };
  }, args);
}

// The bodies whose places differ in the last bit, and how far the farthest is from the origin.
function differing(a, b) {
  assert.deepEqual(Object.keys(a).sort(), Object.keys(b).sort(), 'the bodies');
  let extent = 0;
  const apart = [];
  for (const [id, [x, y]] of Object.entries(a)) {
    extent = Math.max(extent, Math.abs(x), Math.abs(y));
    if (!Object.is(x, b[id][0]) || !Object.is(y, b[id][1])) apart.push(id);
  }
  return { apart, extent };
}

test('a network comes to rest where the steps of stabilize() bring it, to the bit, wherever its ticks are taken', async () => {
  const { page, log } = await suite.open('tovrel2', 'family.lst');
  try {
    await page.evaluate(() => network.destroy());
    for (const c of CASES) {
      const graph = spreadGraph(17, 70);
      c.change?.(graph);
      const expected = await stabilizeOf(page, { graph, options: c.options });
      assert.ok(expected.iterations > 50 && expected.iterations < 20000, `${c.name}: ${expected.iterations} ticks of stabilize()`);
      for (const where of WHERE) {
        const name = `${c.name}, ${where.name}`;
        const got = await restOf(page, { graph, options: c.options, where });
        const { apart, extent } = differing(got.places, expected.places);
        assert.ok(extent > 300, `${name}: the graph spans ${extent}`);
        assert.deepEqual(apart.slice(0, 5), [], `${name}: bodies resting elsewhere than stabilize() puts them`);
        assert.equal(got.iterations, expected.iterations, `${name}: the ticks`);
        assert.equal(got.onWorker, where.worker, `${name}: whether a worker took the ticks`);
        assert.equal(got.helpers, where.worker ? where.helpers : 0, `${name}: the worker's helpers`);
      }
    }
    assertCleanLog(log);
  } finally {
    await page.close();
  }
});

test('where bodies meet, the network rests where it would in the frames, whichever threads take the ticks', async () => {
  const { page, log } = await suite.open('tovrel2', 'family.lst');
  try {
    await page.evaluate(() => network.destroy());
    const graph = meetingGraph(23, 70);
    const options = CASES[0].options;
    const results = [];
    for (const where of WHERE) results.push(await restOf(page, { graph, options, where }));
    for (let k = 1; k < WHERE.length; k++) {
      const { apart } = differing(results[k].places, results[0].places);
      assert.deepEqual(apart.slice(0, 5), [], `${WHERE[k].name}: bodies resting elsewhere than in the frames`);
      assert.equal(results[k].iterations, results[0].iterations, `${WHERE[k].name}: the ticks`);
    }
    assertCleanLog(log);
  } finally {
    await page.close();
  }
});

test('a network whose bodies never all slow down rests once its motion stops changing, alike wherever its ticks are taken', async () => {
  const { page, log } = await suite.open('tovrel2', 'family.lst');
  try {
    await page.evaluate(() => network.destroy());
    // A time step too long for the pull of the springs on bodies this close: some swing
    // about their places for good, faster than minVelocity.
    const graph = spreadGraph(29, 60);
    const options = { edges: { smooth: false }, physics: { timestep: 2.2, barnesHut: { springConstant: 0.3 } } };
    const results = [];
    for (const where of WHERE) results.push(await restOf(page, { graph, options, where }));
    const [first] = results;
    assert.ok(first.fastest > 0.75, `the fastest body at rest moves at ${first.fastest}: the network came to rest by itself`);
    assert.equal(first.iterations % 500, 0, `${first.iterations} ticks: not at the end of a window of ticks`);
    for (let k = 1; k < WHERE.length; k++) {
      const { apart } = differing(results[k].places, first.places);
      assert.deepEqual(apart.slice(0, 5), [], `${WHERE[k].name}: bodies resting elsewhere than in the frames`);
      assert.equal(results[k].iterations, first.iterations, `${WHERE[k].name}: the ticks`);
    }
    assertCleanLog(log);
  } finally {
    await page.close();
  }
});

test('what the page changes while the network moves is taken in, and the network rests again', async () => {
  const { page, log } = await suite.open('tovrel2', 'family.lst');
  try {
    await page.evaluate(() => network.destroy());
    const options = CASES[0].options;
    for (const where of WHERE.slice(0, 2)) {
      const dragged = await restOf(page, { graph: spreadGraph(5, 70), options, where, events: { 4: 'a node dragged' } });
      // The node stays where the page put it; the worker's states of the ticks before it
      // came do not move it back.
      assert.deepEqual(dragged.places.n0, [700, -500], `${where.name}: the dragged node`);
      const added = await restOf(page, { graph: spreadGraph(5, 70), options, where, events: { 4: 'a node added' } });
      assert.ok(added.places.added, `${where.name}: the added node is not among the bodies`);
      assert.notDeepEqual(added.places.added, [10, 10], `${where.name}: the added node did not move`);
      assert.equal(added.onWorker, where.worker, `${where.name}: whether a worker took the ticks`);
    }
    assertCleanLog(log);
  } finally {
    await page.close();
  }
});

// Counts, in the page, what its network does from now on: drawings, ticks, and the messages
// to and from its workers (the Worker is wrapped before the page's scripts run).
// Its rests are listed, with when they came, and when the mouse was last let go.
async function watchWork(page) {
  await page.evaluate(() => {
    window.work = { drawings: 0, sent: 0, received: 0, rests: [], up: 0 };
    network.on('afterDrawing', () => window.work.drawings++);
    network.on('stabilized', () => window.work.rests.push(performance.now()));
    document.addEventListener('pointerup', () => {
      window.work.up = performance.now();
    }, true);
    window.work.ticks = () => network.physics.stabilizationIterations;
  });
}

const COUNT_WORKERS = () => {
  const Real = window.Worker;
  window.workersMade = 0;
  window.Worker = function Worker(url) {
    window.workersMade++;
    const worker = new Real(url);
    const post = worker.postMessage.bind(worker);
    worker.postMessage = (...args) => {
      if (window.work) window.work.sent++;
      post(...args);
    };
    worker.addEventListener('message', () => {
      if (window.work) window.work.received++;
    });
    return worker;
  };
};

// Waits for the page's network to come to rest: its next stabilized event. Returns where its
// bodies rest (the support nodes of its edges, whose ids are made anew in each page, by
// their order), the ticks, and whether a worker took them.
function nextRest(page) {
  return page.evaluate((limit) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no rest in ${limit} ms`)), limit);
    network.once('stabilized', ({ iterations }) => {
      clearTimeout(timer);
      const places = {};
      let support = 0;
      for (const id of network.physics.physicsBody.physicsNodeIndices) {
        const key = network.body.nodes[id].parentEdgeId !== undefined ? `support node ${support++}` : id;
        places[key] = [network.body.nodes[id].x, network.body.nodes[id].y];
      }
      resolve({ iterations, places, onWorker: network.physics.runWorker !== undefined && network.physics.runWorker.ready });
    });
  }), WAIT_MS);
}

// Waits for a rest that came after the mouse was last let go.
function restAfterDrag(page) {
  return page.waitForFunction(() => window.work.rests.some((t) => t > window.work.up), null, { timeout: WAIT_MS });
}

test('a network at rest draws nothing, takes no step and keeps its worker idle until it moves again', async () => {
  const page = await suite.browser.context.newPage();
  try {
    await page.addInitScript(COUNT_WORKERS);
    await page.goto(suite.server.origin + suite.tree.url('tovrel2', 'family.lst'), { waitUntil: 'load' });
    await watchWork(page);
    const first = await nextRest(page);
    assert.ok(first.onWorker, 'the page took its ticks without a worker');
    const still = async (what) => {
      const before = await page.evaluate(() => ({ ...window.work, ticks: window.work.ticks() }));
      await page.waitForTimeout(1500);
      const after = await page.evaluate(() => ({ ...window.work, ticks: window.work.ticks() }));
      for (const key of ['drawings', 'ticks', 'sent', 'received']) {
        assert.equal(after[key], before[key], `${what}: ${key} at rest (before ${JSON.stringify(before)}, after ${JSON.stringify(after)})`);
      }
    };
    await still('the first rest');
    // A node moved by the page's script, and one dragged with the mouse.
    const rests = await page.evaluate(() => {
      network.moveNode('n1', 900, 900);
      return window.work.rests.length;
    });
    await page.waitForFunction((rests) => window.work.rests.length > rests, rests, { timeout: WAIT_MS });
    await still('after moveNode');
    const at = await page.evaluate(() => {
      const c = network.canvasToDOM({ x: network.body.nodes.n5.x, y: network.body.nodes.n5.y });
      const r = document.querySelector('#mynetwork canvas').getBoundingClientRect();
      return { x: r.left + c.x, y: r.top + c.y, id: network.getNodeAt(c) };
    });
    assert.equal(at.id, 'n5', 'another node covers n5');
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    for (let k = 1; k <= 10; k++) await page.mouse.move(at.x + 12 * k, at.y + 8 * k);
    await page.mouse.up();
    await page.mouse.move(1, 1);
    await restAfterDrag(page);
    await still('after a drag');
    assert.equal(await page.evaluate(() => window.workersMade), 1, 'workers made');
  } finally {
    await page.close();
  }
});

test('a hidden page takes no steps until it is shown, and its network rests where it would have', async () => {
  const run = async (hide) => {
    const page = await suite.browser.context.newPage();
    try {
      await page.addInitScript(COUNT_WORKERS);
      await page.addInitScript(() => {
        window.shown = 'visible';
        Object.defineProperty(document, 'visibilityState', { get: () => window.shown });
        Object.defineProperty(document, 'hidden', { get: () => window.shown === 'hidden' });
      });
      await page.goto(suite.server.origin + suite.tree.url('tovrel2', 'family.lst'), { waitUntil: 'load' });
      await watchWork(page);
      const rest = nextRest(page);
      let hidden;
      if (hide) {
        // Hidden once the worker takes the ticks, for as long as the whole rest took.
        await page.waitForFunction(() => network.physics.runOnWorker === true, null, { timeout: WAIT_MS });
        const before = await page.evaluate(() => {
          const counts = { ...window.work };
          window.shown = 'hidden';
          document.dispatchEvent(new Event('visibilitychange'));
          return counts;
        });
        await page.waitForTimeout(hide);
        const after = await page.evaluate(() => ({ ...window.work, stabilized: network.physics.stabilized }));
        hidden = { sent: after.sent - before.sent, received: after.received - before.received, stabilized: after.stabilized };
        await page.evaluate(() => {
          window.shown = 'visible';
          document.dispatchEvent(new Event('visibilitychange'));
        });
      }
      const started = Date.now();
      const result = await rest;
      return { ...result, hidden, took: Date.now() - started };
    } finally {
      await page.close();
    }
  };
  const shown = await run(0);
  const interrupted = await run(Math.max(1000, 2 * shown.took));
  // One message to the worker, to pause, and from it at most the state it had sent before
  // it took that message: it takes no tick while hidden, and does not come to rest.
  assert.equal(interrupted.hidden.sent, 1, 'messages to the worker while hidden');
  assert.ok(interrupted.hidden.received <= 1, `${interrupted.hidden.received} messages from the worker while hidden`);
  assert.equal(interrupted.hidden.stabilized, false, 'the network came to rest while hidden');
  assert.equal(interrupted.iterations, shown.iterations, 'the ticks');
  const { apart } = differing(interrupted.places, shown.places);
  assert.deepEqual(apart.slice(0, 5), [], 'bodies resting elsewhere after the page was hidden');
});

test('without workers, with a worker that fails, and from its file, the page comes to rest where it does with the worker', async () => {
  const url = () => suite.server.origin + suite.tree.url('tovrel2', 'family.lst');
  const cases = [
    { name: 'from the server', url, onWorker: true },
    { name: 'from its file', url: () => 'file://' + suite.tree.file('tovrel2', 'family.lst'), onWorker: true },
    { name: 'without Worker', url, onWorker: false, init: () => { window.Worker = undefined; } },
    { name: 'under a policy against blob: workers', url, onWorker: false, policy: "worker-src 'none'" },
    { name: 'with a worker that fails', url, onWorker: false,
      init: () => {
        const Real = window.Worker;
        window.Worker = function Worker() {
          return new Real(URL.createObjectURL(new Blob(['onmessage = () => { throw new Error("no run here"); };'])));
        };
      } },
  ];
  let expected;
  for (const c of cases) {
    const page = await suite.browser.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    try {
      if (c.init) await page.addInitScript(c.init);
      if (c.policy) {
        await page.route(c.url(), async (route) => {
          const response = await route.fetch();
          await route.fulfill({ response, headers: { ...response.headers(), 'content-security-policy': c.policy } });
        });
      }
      await page.goto(c.url(), { waitUntil: 'load' });
      const got = await nextRest(page);
      assert.deepEqual(errors, [], `${c.name}: script errors`);
      assert.equal(got.onWorker, c.onWorker, `${c.name}: whether a worker took the ticks`);
      expected ??= got;
      const { apart } = differing(got.places, expected.places);
      assert.deepEqual(apart.slice(0, 5), [], `${c.name}: bodies resting elsewhere than from the server`);
      assert.equal(got.iterations, expected.iterations, `${c.name}: the ticks`);
    } finally {
      await page.close();
    }
  }
});
