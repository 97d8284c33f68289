// The Barnes-Hut forces of a step computed on a Web Worker while the frame is drawn: a
// network that takes them from the worker must take the very steps of one that computes
// them on the page, to the bit, and vis-network's own within rounding; an answer that
// anything may have made stale is not taken; and where workers are not to be had, or
// fail, the network moves on without them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { WAIT_MS, openWithReference, seededGraph, servedSuite } from '../lib/harness.mjs';

// A list file of some hundreds of nodes, a tree of them with a few links across, which
// moves for many seconds after its first drawing.
function movingList(count) {
  const lines = ['#CLASS', 'P red box', 'Q', '#RELATION', 'knows', '#NODE'];
  for (let i = 0; i < count; i++) lines.push(`n${i} ${i % 3 ? 'P' : 'Q'} node_${i}`);
  lines.push('#LINK');
  for (let i = 1; i < count; i++) lines.push(`n${i} n${Math.floor((i - 1) / 2)} knows`);
  for (let i = 0; i + 40 < count; i += 37) lines.push(`n${i} n${i + 40} knows`);
  return lines.join('\n') + '\n';
}

const suite = servedSuite('worker', {
  lists: [{ name: 'moving.lst', content: movingList(300) }],
});

// Runs two networks of the tree's library on the same graph, step for step: `a` steps in
// its own frames with the forces of every step sent to the worker (whatever their time),
// `b` is stepped by hand after each step of `a` and computes its forces on the page, and
// the published vis-network, where `reference` is set, takes each step from the state of
// `a`. The steps are counted from the first that takes the worker's forces (the worker
// may take a while to start): `events` (step number: name of one of the page-side EVENTS)
// change both networks after that step, "during" ones in the step itself, before `a`
// sends the bodies of the next, the others once `a` has drawn the step, after it has sent
// them, and the run ends after `steps` steps. Returns where the forces of each step from
// that first one came from, the bodies that differ between `a` and `b` in any step, the
// largest difference from the reference, and the steps taken before each drawing of `a`.
function lockstep(page, args) {
  return page.evaluate((args) => new Promise((resolve, reject) => {
    const EVENTS = {
      'bodies on one spot (during)': (n) => {
        const [p, q] = [n.network.body.nodes.n1, n.network.body.nodes.n2];
        q.x = p.x;
        q.y = p.y;
      },
      'a node dragged': (n) => {
        n.network.body.nodes.n4.x += 3;
      },
      'a node moved by moveNode': (n) => n.network.moveNode('n3', 10, 20),
      'a position set in the data set': (n) => n.nodes.update({ id: 'n5', x: 40, y: -30 }),
      'a node fixed': (n) => n.nodes.update({ id: 'n6', fixed: true }),
      'a node heavier': (n) => n.nodes.update({ id: 'n8', mass: 3 }),
      'a node added': (n) => n.nodes.add({ id: 'added', x: 5, y: 5 }),
      'a node removed': (n) => n.nodes.remove('n7'),
      'an edge added': (n) => n.edges.add({ id: 'extra', from: 'n8', to: 'n9' }),
      'the physics options changed': (n) => n.network.setOptions({ physics: { barnesHut: { gravitationalConstant: -3000 } } }),
      'the solver changed': (n) => n.network.setOptions({ physics: { solver: 'forceAtlas2Based' } }),
      'physics off and on': (n) => {
        n.network.setOptions({ physics: false });
        n.network.setOptions({ physics: true });
      },
    };
    const make = (lib) => {
      const container = document.createElement('div');
      container.style.cssText = 'width:600px;height:400px';
      document.body.append(container);
      const nodes = new lib.DataSet(args.data.nodes.map((n) => ({ ...n })));
      const edges = new lib.DataSet(args.data.edges.map((e) => ({ ...e })));
      const network = new lib.Network(container, { nodes, edges }, {
        edges: { smooth: args.smooth },
        physics: { stabilization: false, ...args.physics },
      });
      return { network, nodes, edges, container, physics: network.physics };
    };
    const a = make(window.vis);
    const b = make(window.vis);
    const r = args.reference ? make(window.reference) : undefined;
    a.physics.workerForcesTime = -1;
    // The engine's own steps in view, one a frame, which these tests are about: the page's
    // networks move by runs of stabilize()'s steps instead (rest.test.mjs).
    a.physics.runSteps = false;
    // b and the reference take no steps of their own
    for (const n of [b, r]) {
      if (n === undefined) continue;
      n.physics.stopSimulation(false);
      n.physics.simulationStep = () => {};
    }
    const state = (n, id) => ({
      node: n.network.body.nodes[id],
      force: n.physics.physicsBody.forces[id],
      velocity: n.physics.physicsBody.velocities[id],
    });
    const log = { from: [], differing: [], worst: 0, extent: 0, stepsPerDrawing: [] };
    let steps = 0;
    let first = null;
    let sinceDrawing = 0;
    let after = null;
    const finish = (error) => {
      clearTimeout(timer);
      a.physics.physicsTick = tick;
      setTimeout(() => {
        for (const n of [a, b, r]) {
          if (n === undefined) continue;
          n.network.destroy();
          n.container.remove();
        }
        if (error) reject(error);
        else resolve(log);
      }, 0);
    };
    const timer = setTimeout(() => finish(new Error(`${steps} steps of ${args.steps} in ${args.limit} ms`)), args.limit);
    a.network.on('afterDrawing', () => {
      if (steps > 0) log.stepsPerDrawing.push(sinceDrawing);
      sinceDrawing = 0;
      if (after !== null) {
        // a change may draw the network itself
        const change = after;
        after = null;
        change(a);
        change(b);
      }
    });
    const tick = a.physics.physicsTick.bind(a.physics);
    a.physics.physicsTick = () => {
      try {
        const ids = a.physics.physicsBody.physicsNodeIndices;
        if (r !== undefined) {
          for (const id of ids) {
            const p = state(a, id);
            const q = state(r, id);
            Object.assign(q.node, { x: p.node.x, y: p.node.y });
            Object.assign(q.velocity, p.velocity);
          }
          r.physics.stabilized = false;
          r.physics.physicsTick();
        }
        tick();
        b.physics.stabilized = false;
        b.physics.physicsTick();
        steps++;
        sinceDrawing++;
        if (first === null && a.physics.nodesSolver.forcesFrom === 'worker') first = steps;
        if (first !== null) log.from.push(a.physics.nodesSolver.forcesFrom);
        if (ids.join() !== b.physics.physicsBody.physicsNodeIndices.join()) log.differing.push(`step ${steps}: the bodies`);
        for (const id of ids) {
          const p = state(a, id);
          const q = state(b, id);
          const pairs = [[p.node.x, q.node.x], [p.node.y, q.node.y], [p.force.x, q.force.x], [p.force.y, q.force.y],
            [p.velocity.x, q.velocity.x], [p.velocity.y, q.velocity.y]];
          if (pairs.some(([u, v]) => !Object.is(u, v))) log.differing.push(`step ${steps}: ${id}`);
          if (r !== undefined) {
            const o = state(r, id);
            const scale = 1 + Math.abs(o.force.x) + Math.abs(o.force.y);
            log.worst = Math.max(log.worst, Math.abs(o.force.x - p.force.x) / scale,
              Math.abs(o.force.y - p.force.y) / scale, Math.abs(o.node.x - p.node.x), Math.abs(o.node.y - p.node.y));
            log.extent = Math.max(log.extent, Math.abs(o.node.x), Math.abs(o.node.y));
          }
        }
        const event = first === null ? undefined : args.events[steps - first];
        if (event !== undefined) {
          if (event.endsWith('(during)')) {
            EVENTS[event](a);
            EVENTS[event](b);
          } else {
            after = EVENTS[event];
          }
        }
        if (first !== null && steps - first === args.steps) finish();
      } catch (e) {
        finish(e);
      }
    };
  }), args);
}

// Each case: the physics options and the edges' smoothing of both networks (the page's
// dynamic smooth edges add a body to the forces for every edge).
const CASES = [
  { name: "the page's Barnes-Hut with dynamic edges", physics: {}, smooth: { type: 'dynamic', roundness: 0.5 } },
  { name: 'Barnes-Hut with straight edges and a wider theta',
    physics: { barnesHut: { theta: 0.9, gravitationalConstant: -8000 } }, smooth: false },
  { name: 'Barnes-Hut avoiding overlap, which takes the radii', physics: { barnesHut: { avoidOverlap: 0.6 } },
    smooth: { type: 'dynamic' } },
  { name: 'ForceAtlas2, which takes the degrees', physics: { solver: 'forceAtlas2Based' }, smooth: { type: 'dynamic' } },
];

test("steps with the worker's forces are the steps computed on the page, to the bit, and vis-network's within rounding", async () => {
  const page = await openWithReference(suite, 'moving.lst');
  try {
    for (const c of CASES) {
      // Twice two bodies put on one spot before the bodies are sent: the worker leaves
      // such a step to the page, whose random numbers move them apart.
      const events = { 20: 'bodies on one spot (during)', 45: 'bodies on one spot (during)' };
      const log = await lockstep(page, {
        data: seededGraph(11, 300), physics: c.physics, smooth: c.smooth, steps: 70, events,
        reference: true, limit: WAIT_MS,
      });
      assert.deepEqual(log.differing.slice(0, 5), [], `${c.name}: a step with the worker differs from one without it`);
      assert.ok(log.extent > 1000, `${c.name}: the graph spans ${log.extent}`);
      assert.ok(log.worst < 1e-9, `${c.name}: a body ${log.worst} away from where vis-network puts it, or its force`);
      // The steps after the bodies met are computed on the page; every other takes the
      // worker's forces.
      const expected = log.from.map((f, k) => (k === 21 || k === 46 ? 'here' : 'worker'));
      assert.deepEqual(log.from, expected, `${c.name}: where the forces of each step came from`);
      // One drawing for each step, none without one.
      assert.deepEqual(log.stepsPerDrawing.filter((n) => n !== 1), [], `${c.name}: steps before each drawing`);
    }
  } finally {
    await page.close();
  }
});

test('a step after a change computes its forces on the page, and stays the step without the worker', async () => {
  const page = await openWithReference(suite, 'moving.lst');
  try {
    const changes = ['a node dragged', 'a node moved by moveNode', 'a position set in the data set', 'a node fixed',
      'a node heavier', 'a node added', 'a node removed', 'an edge added', 'the physics options changed',
      'the solver changed', 'physics off and on'];
    for (const change of changes) {
      const log = await lockstep(page, {
        data: seededGraph(5, 200), physics: {}, smooth: { type: 'dynamic' }, steps: 16, events: { 8: change },
        reference: false, limit: WAIT_MS,
      });
      assert.deepEqual(log.differing.slice(0, 5), [], `${change}: a step with the worker differs from one without it`);
      assert.equal(log.from[9], 'here', `${change}: the step after it took the worker's forces (${log.from})`);
      assert.equal(log.from[8], 'worker', `${change}: the step before it did not take the worker's forces (${log.from})`);
      assert.equal(log.from[16], 'worker', `${change}: the worker is not used again after it (${log.from})`);
    }
  } finally {
    await page.close();
  }
});

// Draws the page's network again with its own draw(), its forces sent to the worker from
// its first step (`early`: its worker made after its first drawing, as for a network of
// many bodies), and runs it for `steps` steps, counted from the first that takes the
// worker's forces unless `broken` names how the page's workers are broken first. Returns
// the order of the first drawing, the first step and the making of a worker, where the
// forces of each step came from, and whether the workers made were terminated once the
// network was destroyed.
function runWithWorkers(page, { steps, broken, early = false }) {
  return page.evaluate(({ steps, broken, early, limit }) => new Promise((resolve, reject) => {
    const Real = window.Worker;
    const scripts = {
      'failing script': 'throw new Error("no forces here")',
      'failing on a message': 'onmessage = () => { throw new Error("no forces here"); };',
      'answering once, then never': `let answered = false;
        onmessage = (event) => {
          if (!answered) postMessage({ id: event.data.id, random: true });
          answered = true;
        };`,
    };
    const order = [];
    const workers = [];
    if (broken === 'no Worker') {
      window.Worker = undefined;
    } else if (Real !== undefined) {
      window.Worker = function Worker(url) {
        order.push('worker made');
        const source = scripts[broken];
        const worker = new Real(source === undefined ? url : URL.createObjectURL(new Blob([source])));
        const terminate = worker.terminate.bind(worker);
        const record = { terminated: false };
        workers.push(record);
        worker.terminate = () => {
          record.terminated = true;
          terminate();
        };
        return worker;
      };
    }
    draw();
    const made = network;
    made.physics.workerForcesTime = -1;
    made.physics.runSteps = false;
    if (early) made.physics.workerBodies = 0;
    const from = [];
    let counted = 0;
    made.on('afterDrawing', () => {
      if (!order.includes('drawing')) order.push('drawing');
    });
    const tick = made.physics.physicsTick.bind(made.physics);
    const timer = setTimeout(() => done(new Error(`${from.length} steps of ${steps} in ${limit} ms`)), limit);
    const done = (error) => {
      clearTimeout(timer);
      made.physics.physicsTick = tick;
      setTimeout(() => {
        made.destroy();
        window.Worker = Real;
        if (error) reject(error);
        else resolve({ order, from, terminated: workers.map((w) => w.terminated) });
      }, 0);
    };
    made.physics.physicsTick = () => {
      tick();
      if (!order.includes('step')) order.push('step');
      from.push(made.physics.nodesSolver.forcesFrom);
      if (counted > 0 || broken !== undefined || from[from.length - 1] === 'worker') counted++;
      if (counted === steps) done();
    };
  }), { steps, broken, early, limit: WAIT_MS });
}

test('a page without workers, with a broken worker or forbidding blob: workers moves its network on the page', async () => {
  const cases = [
    { broken: 'no Worker', made: 0 },
    { broken: 'failing script', made: 1 },
    { broken: 'failing on a message', made: 1 },
    { broken: 'answering once, then never', made: 1 },
    { broken: 'a policy against blob: workers', made: 1, policy: "worker-src 'none'" },
  ];
  for (const c of cases) {
    const page = await suite.browser.context.newPage();
    try {
      const url = suite.server.origin + suite.tree.url('tovrel2', 'moving.lst');
      if (c.policy !== undefined) {
        await page.route(url, async (route) => {
          const response = await route.fetch();
          await route.fulfill({ response, headers: { ...response.headers(), 'content-security-policy': c.policy } });
        });
      }
      await page.goto(url, { waitUntil: 'load' });
      const run = await runWithWorkers(page, { steps: 60, broken: c.broken });
      assert.equal(run.from.length, 60, `${c.broken}: the network stopped`);
      assert.deepEqual(run.from.slice(-20), Array(20).fill('here'), `${c.broken}: where the last steps' forces came from`);
      assert.equal(run.terminated.length, c.made, `${c.broken}: workers made`);
      assert.ok(run.terminated.every((t) => t), `${c.broken}: a worker left running`);
    } finally {
      await page.close();
    }
  }
});

test('a page opened from the server or from its file uses the worker after its first drawing, and ends it with the network', async () => {
  const cases = [
    { opened: 'http', early: false }, { opened: 'file', early: false },
    { opened: 'http', early: true }, { opened: 'file', early: true },
  ];
  for (const { opened, early } of cases) {
    const name = `${opened}${early ? ', the worker made after the first drawing' : ''}`;
    const page = await suite.browser.context.newPage();
    try {
      const url = opened === 'http' ? suite.server.origin + suite.tree.url('tovrel2', 'moving.lst')
        : 'file://' + suite.tree.file('tovrel2', 'moving.lst');
      await page.goto(url, { waitUntil: 'load' });
      const run = await runWithWorkers(page, { steps: 30, early });
      if (early) assert.deepEqual(run.order.slice(0, 2), ['drawing', 'worker made'], `${name}: what came first`);
      else assert.deepEqual(run.order, ['drawing', 'step', 'worker made'], `${name}: what came first`);
      // A worker made after the first drawing is sent the bodies of the first step, and
      // may answer in time for it.
      if (!early) assert.equal(run.from[0], 'here', `${name}: the first step`);
      assert.deepEqual(run.from.slice(-29), Array(29).fill('worker'), `${name}: where the last steps' forces came from`);
      assert.deepEqual(run.terminated, [true], `${name}: the worker is not ended with its network`);
    } finally {
      await page.close();
    }
  }
});

test('a network whose steps are short takes them on the page and makes no worker', async () => {
  const page = await openWithReference(suite, 'moving.lst');
  try {
    const run = await page.evaluate(({ data, limit }) => new Promise((resolve, reject) => {
      const Real = window.Worker;
      let made = 0;
      window.Worker = function Worker(url) {
        made++;
        return new Real(url);
      };
      const container = document.createElement('div');
      container.style.cssText = 'width:600px;height:400px';
      document.body.append(container);
      const network = new vis.Network(container, { nodes: new vis.DataSet(data.nodes), edges: new vis.DataSet(data.edges) },
        { physics: { stabilization: false } });
      network.physics.runSteps = false;
      const from = [];
      const tick = network.physics.physicsTick.bind(network.physics);
      const timer = setTimeout(() => done(new Error(`${from.length} steps in ${limit} ms`)), limit);
      const done = (error) => {
        clearTimeout(timer);
        network.physics.physicsTick = tick;
        setTimeout(() => {
          network.destroy();
          container.remove();
          window.Worker = Real;
          if (error) reject(error);
          else resolve({ from, made });
        }, 0);
      };
      network.physics.physicsTick = () => {
        tick();
        from.push(network.physics.nodesSolver.forcesFrom);
        if (from.length === 100) done();
      };
    }), { data: seededGraph(3, 12), limit: WAIT_MS });
    assert.deepEqual(run.from, Array(100).fill('here'), 'where the forces of each step came from');
    assert.equal(run.made, 0, 'workers made');
  } finally {
    await page.close();
  }
});
