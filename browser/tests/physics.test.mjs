// The asset tree's vis-network against vis-network as npm ships it: the tree's solvers and
// drawing are rewritten for speed, and must still move every node where the library's own
// would, step for step, within the rounding of a sum taken in another order, and draw the
// same picture of the same places.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  PUBLISHED_VIS_NETWORK as REFERENCE, WAIT_MS, openWithReference, seededGraph as graph, servedSuite,
} from '../lib/harness.mjs';

// A small graph as people write them: a chain, a triangle, a star, two nodes apart and
// one alone.
const SMALL = [
  '#CLASS', 'P red box', 'Q', '#RELATION', 'knows', 'owns 소유 arrow 2', '#NODE',
  ...'abcdefghijklmnop'.split('').map((id, i) => `${id} ${i % 3 ? 'P' : 'Q'} node_${id}`),
  '#LINK',
  'a b knows', 'b c knows', 'c d owns', 'd e knows', 'f g owns', 'g h knows', 'h f knows',
  'i j owns', 'i k owns', 'i l owns', 'i m knows', 'n o knows', '',
].join('\n');

const suite = servedSuite('physics', {
  lists: [{ name: 'small.lst', content: SMALL }],
});

// Opens a page that holds both libraries: the tree's as `vis` (the page's own) and the
// reference as `reference`.
const bothLibraries = () => openWithReference(suite, 'small.lst');

// Each case: the physics options given to both networks and the edges' smoothing (the
// page's dynamic smooth edges add a body to the forces for every edge).
const CASES = [
  { name: "the page's Barnes-Hut with dynamic edges", physics: {}, smooth: { type: 'dynamic', roundness: 0.5 } },
  { name: 'Barnes-Hut with straight edges and a wider theta',
    physics: { barnesHut: { theta: 0.9, gravitationalConstant: -8000 } }, smooth: false },
  { name: 'Barnes-Hut avoiding overlap', physics: { barnesHut: { avoidOverlap: 0.6 } },
    smooth: { type: 'dynamic' } },
  { name: 'ForceAtlas2, which shares the tree', physics: { solver: 'forceAtlas2Based' },
    smooth: { type: 'dynamic' } },
];

test('each physics step gives every body the force and the place that vis-network gives it, within rounding', async () => {
  const page = await bothLibraries();
  try {
    for (const c of CASES) {
      const result = await page.evaluate(({ data, c }) => {
        // Both networks are made and stepped in one task, so that no frame of theirs runs
        // a step of its own in between.
        const make = (lib) => {
          const container = document.createElement('div');
          container.style.cssText = 'width:600px;height:400px';
          document.body.append(container);
          const network = new lib.Network(container, {
            nodes: new lib.DataSet(data.nodes.map((n) => ({ ...n }))),
            edges: new lib.DataSet(data.edges.map((e) => ({ ...e }))),
          }, {
            edges: { smooth: c.smooth },
            physics: { stabilization: false, ...c.physics },
          });
          return { network, container };
        };
        const a = make(window.reference);
        const b = make(window.vis);
        const bodies = a.network.physics.physicsBody.physicsNodeIndices;
        const state = (n, id) => ({
          node: n.network.body.nodes[id],
          force: n.network.physics.physicsBody.forces[id],
          velocity: n.network.physics.physicsBody.velocities[id],
        });
        let worst = 0;
        let extent = 0;
        let steps = 0;
        for (; steps < 60; steps++) {
          // Each step starts from the reference's state, so that what is compared is one
          // step: the trajectories themselves part after a few dozen steps, as a sum's
          // last bit grows where two bodies nearly meet.
          for (const id of bodies) {
            const p = state(a, id);
            const q = state(b, id);
            Object.assign(q.node, { x: p.node.x, y: p.node.y });
            Object.assign(q.velocity, p.velocity);
          }
          a.network.physics.physicsTick();
          b.network.physics.physicsTick();
          for (const id of bodies) {
            const p = state(a, id);
            const q = state(b, id);
            const scale = 1 + Math.abs(p.force.x) + Math.abs(p.force.y);
            worst = Math.max(worst, Math.abs(p.force.x - q.force.x) / scale, Math.abs(p.force.y - q.force.y) / scale,
              Math.abs(p.node.x - q.node.x), Math.abs(p.node.y - q.node.y));
            extent = Math.max(extent, Math.abs(p.node.x), Math.abs(p.node.y));
          }
        }
        const sameBodies = bodies.join() === b.network.physics.physicsBody.physicsNodeIndices.join();
        for (const n of [a, b]) {
          n.network.destroy();
          n.container.remove();
        }
        return { bodies: bodies.length, sameBodies, worst, extent, steps };
      }, { data: graph(7, 300), c });
      assert.ok(result.sameBodies, `${c.name}: the two networks have other bodies`);
      assert.ok(result.bodies > 300, `${c.name}: ${result.bodies} bodies`);
      // The bodies move hundreds of pixels over the steps, under forces in the thousands; a
      // fault in the tree or the forces is off by far more than the last bits of those.
      assert.ok(result.extent > 1000, `${c.name}: the graph spans ${result.extent}`);
      assert.ok(result.worst < 1e-9,
        `${c.name}: a step puts a body ${result.worst} away from where vis-network puts it, or its force that far off`);
    }
  } finally {
    await page.close();
  }
});

// Opens the small graph's page with the tree's library or the reference in its place,
// waits until the network stops moving, and returns where its nodes came to rest.
async function restingPlaces(library) {
  const page = await suite.browser.context.newPage();
  try {
    if (library === 'reference') {
      await page.route((u) => u.pathname.endsWith('/Graph/vis/dist/vis.js'),
        (route) => route.fulfill({ contentType: 'text/javascript', path: REFERENCE }));
    }
    await page.goto(suite.server.origin + suite.tree.url('tovrel2', 'small.lst'), { waitUntil: 'load' });
    return await page.evaluate((limit) => new Promise((resolve, reject) => {
      const done = () => resolve({ positions: network.getPositions(), moving: network.physics.stabilized !== true });
      // A network this small may have come to rest before the page's load event.
      if (network.physics.ready === true && network.physics.stabilized === true) {
        done();
        return;
      }
      const timer = setTimeout(() => reject(new Error(`no stabilized event in ${limit} ms`)), limit);
      network.once('stabilized', () => {
        clearTimeout(timer);
        done();
      });
    }), WAIT_MS);
  } finally {
    await page.close();
  }
}

test("the page's network stops moving where vis-network's own stops", async () => {
  const tree = await restingPlaces('tree');
  const reference = await restingPlaces('reference');
  assert.equal(tree.moving, false);
  assert.deepEqual(Object.keys(tree.positions).sort(), Object.keys(reference.positions).sort());
  let worst = 0;
  let extent = 0;
  for (const [id, p] of Object.entries(reference.positions)) {
    const q = tree.positions[id];
    worst = Math.max(worst, Math.hypot(p.x - q.x, p.y - q.y));
    extent = Math.max(extent, Math.abs(p.x), Math.abs(p.y));
  }
  // The nodes spread hundreds of pixels apart; a network that stops early, late or
  // elsewhere puts some node far more than a pixel away.
  assert.ok(extent > 200, `the graph spans ${extent}`);
  assert.ok(worst < 1, `a node rests ${worst} away from where vis-network rests it`);
});

test('a network at rest is drawn as vis-network draws it, its arrow heads where vis-network puts them', async () => {
  const page = await bothLibraries();
  try {
    const result = await page.evaluate(() => {
      const shapes = ['box', 'ellipse', 'circle', 'database', 'dot', 'star', 'diamond', 'text'];
      const nodes = [];
      for (let i = 0; i < 24; i++) {
        nodes.push({ id: `n${i}`, label: i % 4 ? `node ${i}` : `마디 ${i}`, shape: shapes[i % shapes.length],
          x: (i % 6) * 170 - 420 + (i % 3) * 13, y: Math.floor(i / 6) * 150 - 220 + (i % 5) * 11 });
      }
      const arrows = ['to', 'from', 'to, from', 'middle, to', ''];
      const edges = [];
      for (let i = 0; i < 30; i++) {
        edges.push({ id: `e${i}`, from: `n${i % 24}`, to: `n${(i * 7 + 3) % 24}`, arrows: arrows[i % arrows.length],
          label: i % 3 ? '' : `edge ${i}` });
      }
      const draw = (lib) => {
        const container = document.createElement('div');
        container.style.cssText = 'width:900px;height:600px;position:absolute;left:0;top:0;background:white';
        document.body.append(container);
        const network = new lib.Network(container, { nodes: new lib.DataSet(nodes), edges: new lib.DataSet(edges) }, {
          physics: false,
          edges: { smooth: { type: 'dynamic', roundness: 0.5 }, font: { align: 'bottom', strokeWidth: 5 } },
        });
        network.moveTo({ position: { x: 0, y: 0 }, scale: 1 });
        network.redraw();
        const canvas = container.querySelector('canvas');
        const ctx = canvas.getContext('2d');
        const pixels = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
        // Where each arrow head is, on the canvas, and how far it reaches.
        const heads = [];
        for (const id of network.body.edgeIndices) {
          const edge = network.body.edges[id];
          const values = edge.getFormattingValues();
          for (const end of ['from', 'middle', 'to']) {
            if (!values[end + 'Arrow']) continue;
            const data = edge.edgeType.getArrowData(ctx, end, edge.edgeType.getViaNode(), false, false, values);
            const at = network.canvasToDOM(data.point);
            heads.push({ id, end, x: at.x, y: at.y, angle: data.angle, length: data.length });
          }
        }
        network.destroy();
        container.remove();
        return { pixels, heads, width: canvas.width };
      };
      const a = draw(window.reference);
      const b = draw(window.vis);
      const headsApart = a.heads.length === b.heads.length && a.heads.every((h, i) => {
        const k = b.heads[i];
        return h.id === k.id && h.end === k.end && Math.abs(h.x - k.x) < 1e-9 && Math.abs(h.y - k.y) < 1e-9 &&
          Math.abs(h.angle - k.angle) < 1e-9 && h.length === k.length;
      }) ? 0 : 1;
      // The arrow heads of one colour are filled at once, so that where two of them
      // overlap or touch their anti-aliased edge pixels may differ; every other pixel is
      // vis-network's.
      const inHead = (x, y) => a.heads.some((h) => Math.hypot(x - h.x, y - h.y) <= h.length + 2);
      let elsewhere = 0;
      let inHeads = 0;
      for (let i = 0; i < a.pixels.length; i += 4) {
        if (a.pixels[i] === b.pixels[i] && a.pixels[i + 1] === b.pixels[i + 1] && a.pixels[i + 2] === b.pixels[i + 2] &&
          a.pixels[i + 3] === b.pixels[i + 3]) continue;
        const p = i / 4;
        if (inHead(p % a.width, Math.floor(p / a.width))) inHeads++;
        else elsewhere++;
      }
      return { size: a.pixels.length / 4, heads: a.heads.length, headsApart, elsewhere, inHeads };
    });
    assert.ok(result.size > 500000, `a canvas of ${result.size} pixels`);
    assert.ok(result.heads > 20, `${result.heads} arrow heads`);
    assert.equal(result.headsApart, 0, 'an arrow head stands elsewhere than vis-network puts it');
    assert.equal(result.elsewhere, 0, `${result.elsewhere} pixels outside the arrow heads differ from vis-network's picture`);
    // The heads' own pixels: only their edges may differ.
    assert.ok(result.inHeads < 1000, `${result.inHeads} pixels of the arrow heads differ from vis-network's picture`);
  } finally {
    await page.close();
  }
});

// Draws one graph at rest with each library in a 900 × 600 canvas at the given scale, once
// the nodes' pictures have loaded or failed to, with the edges of `selected` selected, and
// compares the pictures in the page. Returns the canvas's size, how many pixels hold ink in
// vis-network's picture, the places (x, y) of the pixels that differ, and how many times
// each library's second drawing called each of the context's methods that `counted` names, or
// where the context has no such method, that method of the edges' types (and, as `formatted`,
// the edges' getFormattingValues, and as `paths`, the Path2D objects made).
async function drawnByBoth(page, { nodes, edges = [], options = {}, scale = 1, selected = [] }, counted = []) {
  return page.evaluate(async ({ nodes, edges, options, scale, selected, counted, limit }) => {
    const proto = CanvasRenderingContext2D.prototype;
    const draw = async (lib) => {
      const container = document.createElement('div');
      container.style.cssText = 'width:900px;height:600px;position:absolute;left:0;top:0;background:white';
      document.body.append(container);
      const network = new lib.Network(container, { nodes: new lib.DataSet(nodes), edges: new lib.DataSet(edges) },
        { physics: false, ...options });
      network.moveTo({ position: { x: 0, y: 0 }, scale });
      network.redraw();
      const images = Object.values(network.images.images).map((cached) => cached.image);
      for (const started = performance.now(); !images.every((image) => image.src !== '' && image.complete);) {
        if (performance.now() - started > limit) throw new Error(`the pictures did not load in ${limit} ms`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      network.setSelection({ edges: selected }, { highlightEdges: false });
      network.redraw();
      // how many times the edges' formatting values are made for one drawing
      const edgeClass = Object.getPrototypeOf(network.body.edges[network.body.edgeIndices[0]] ?? {});
      const formatting = edgeClass.getFormattingValues;
      let formatted = 0;
      if (formatting) {
        edgeClass.getFormattingValues = function () {
          formatted++;
          return formatting.call(this);
        };
      }
      const RealPath2D = window.Path2D;
      let paths = 0;
      window.Path2D = class extends RealPath2D {
        constructor(...args) {
          super(...args);
          paths++;
        }
      };
      const calls = Object.fromEntries(counted.map((name) => [name, 0]));
      const onEdges = counted.filter((name) => !(name in proto));
      const edgeTypes = network.body.edgeIndices.map((id) => network.body.edges[id].edgeType);
      for (const type of edgeTypes) {
        for (const name of onEdges) {
          const method = type[name];
          type[name] = function (...args) {
            calls[name]++;
            return method.apply(this, args);
          };
        }
      }
      const real = Object.fromEntries(counted.filter((name) => name in proto).map((name) => [name, proto[name]]));
      for (const name of Object.keys(real)) {
        proto[name] = function (...args) {
          calls[name]++;
          return real[name].apply(this, args);
        };
      }
      try {
        network.redraw();
      } finally {
        Object.assign(proto, real);
        if (formatting) edgeClass.getFormattingValues = formatting;
        window.Path2D = RealPath2D;
        for (const type of edgeTypes) for (const name of onEdges) delete type[name];
      }
      calls.formatted = formatted;
      calls.paths = paths;
      const canvas = container.querySelector('canvas');
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      network.destroy();
      container.remove();
      return { pixels, calls, width: canvas.width };
    };
    const a = await draw(window.reference);
    const b = await draw(window.vis);
    const differing = [];
    let ink = 0;
    for (let i = 0; i < a.pixels.length; i += 4) {
      if (a.pixels[i + 3] !== 0) ink++;
      if (a.pixels[i] !== b.pixels[i] || a.pixels[i + 1] !== b.pixels[i + 1] || a.pixels[i + 2] !== b.pixels[i + 2] ||
        a.pixels[i + 3] !== b.pixels[i + 3]) {
        differing.push([(i / 4) % a.width, Math.floor(i / 4 / a.width)]);
      }
    }
    return { size: a.pixels.length / 4, ink, differing, reference: a.calls, tree: b.calls };
  }, { nodes, edges, options, scale, selected, counted, limit: WAIT_MS });
}

test('nodes of every shape are drawn as vis-network draws them, a plain one without saving the context', async () => {
  const page = await bothLibraries();
  try {
    // The shapes whose fill and border vis-network draws with its own save and restore,
    // each plain, with a shadow and with a dashed border, labelled or not.
    const shapes = ['box', 'ellipse', 'circle', 'database', 'dot', 'star', 'diamond', 'square', 'triangle',
      'triangleDown', 'hexagon'];
    const variants = [{}, { shadow: true }, { shapeProperties: { borderDashes: [4, 3] } }, { borderWidth: 0 }];
    const nodes = [];
    shapes.forEach((shape, i) => variants.forEach((variant, j) => nodes.push({
      id: `${shape}-${j}`, shape, label: j % 2 ? `마디 ${i}` : undefined, ...variant,
      x: i * 75 - 400, y: j * 130 - 200, color: j === 3 ? { background: 'gold' } : undefined,
    })));
    const plain = shapes.length;
    const result = await drawnByBoth(page, { nodes }, ['save', 'fill', 'stroke']);
    assert.ok(result.ink > 20000, `${result.ink} pixels of ink`);
    assert.deepEqual(result.differing.slice(0, 10), [], `${result.differing.length} pixels differ from vis-network's picture`);
    assert.deepEqual([result.tree.fill, result.tree.stroke], [result.reference.fill, result.reference.stroke],
      'the nodes are filled or stroked other times than vis-network fills and strokes them');
    // vis-network saves the context twice for each node of these shapes, for its fill and
    // its border; a plain node (no shadow, no dashes) needs neither.
    assert.ok(result.tree.save <= result.reference.save - 2 * plain,
      `the drawing saved the context ${result.tree.save} times, vis-network ${result.reference.save}`);
  } finally {
    await page.close();
  }
});

test('edges are drawn as vis-network draws them, the plain opaque lines of one style with one stroke', async () => {
  const page = await bothLibraries();
  try {
    const nodes = [];
    for (let i = 0; i < 30; i++) {
      nodes.push({ id: `n${i}`, shape: 'dot', size: 6, x: (i % 6) * 150 - 380 + (i % 4) * 9, y: Math.floor(i / 6) * 110 - 230 });
    }
    // Thirty plain lines in a row, then every kind of line by turns: plain, wide, dashed,
    // translucent, shadowed, of a gradient and of other widths, curved in all the ways, some
    // labelled (a label lies above the lines drawn before it and below those after it), some
    // looping back to their node.
    const styles = [{}, { smooth: false, width: 3 },
      { width: 8, color: { color: 'orange' }, smooth: { type: 'cubicBezier', forceDirection: 'vertical' } }, {},
      { dashes: true }, { color: { color: 'rgba(200, 0, 0, 0.5)' } }, { shadow: true }, { color: { inherit: 'both' } },
      { smooth: { type: 'continuous' } }, { color: { color: '#3a7' } }];
    const edges = [];
    for (let i = 0; i < 30; i++) edges.push({ id: `plain${i}`, from: `n${i}`, to: `n${(i * 7 + 5) % 30}` });
    for (let i = 0; i < 70; i++) {
      edges.push({ id: `e${i}`, from: `n${(i * 11) % 30}`, to: `n${i % 9 === 0 ? (i * 11) % 30 : (i * 13 + 4) % 30}`,
        label: i % 3 ? undefined : `이음 ${i}`, ...styles[i % styles.length] });
    }
    const plainLines = 30;
    const result = await drawnByBoth(page, { nodes, edges, options: {
      edges: { smooth: { type: 'dynamic', roundness: 0.5 }, font: { align: 'bottom', strokeWidth: 5 } },
    } }, ['stroke', 'fillText']);
    assert.ok(result.ink > 30000, `${result.ink} pixels of ink`);
    assert.equal(result.tree.fillText, result.reference.fillText, 'other labels drawn');
    assert.ok(result.tree.stroke <= result.reference.stroke - (plainLines - 1),
      `the drawing stroked ${result.tree.stroke} times, vis-network ${result.reference.stroke}`);
    // Where two lines of one stroke cross, their anti-aliased pixels may differ; a pixel
    // that differs elsewhere (away from every crossing of two lines) is a fault: a line
    // drawn above a label, a line of another colour, width or dash, or one left out.
    const lonely = await page.evaluate(({ nodes, edges, differing }) => {
      const container = document.createElement('div');
      container.style.cssText = 'width:900px;height:600px;position:absolute;left:0;top:0';
      document.body.append(container);
      const network = new window.vis.Network(container, { nodes: new window.vis.DataSet(nodes), edges: new window.vis.DataSet(edges) }, {
        physics: false, edges: { smooth: { type: 'dynamic', roundness: 0.5 } },
      });
      network.moveTo({ position: { x: 0, y: 0 }, scale: 1 });
      network.redraw();
      const lines = network.body.edgeIndices.map((id) => {
        const edge = network.body.edges[id];
        const points = [];
        for (let t = 0; t <= 1.0001; t += 0.01) points.push(network.canvasToDOM(edge.edgeType.getPoint(t)));
        return { points, reach: edge.options.width / 2 + 2 };
      });
      network.destroy();
      container.remove();
      const near = (x, y, { points, reach }) => points.some((p, i) => {
        const q = points[i + 1] ?? p;
        const dx = q.x - p.x;
        const dy = q.y - p.y;
        const t = dx || dy ? Math.max(0, Math.min(1, ((x - p.x) * dx + (y - p.y) * dy) / (dx * dx + dy * dy))) : 0;
        return Math.hypot(x - p.x - t * dx, y - p.y - t * dy) <= reach;
      });
      return differing.filter(([x, y]) => lines.filter((line) => near(x + 0.5, y + 0.5, line)).length < 2);
    }, { nodes, edges, differing: result.differing });
    assert.deepEqual(lonely.slice(0, 10), [], `${lonely.length} pixels away from any crossing differ from vis-network's picture`);
    assert.ok(result.differing.length < 2000, `${result.differing.length} pixels differ from vis-network's picture`);

    // Two translucent lines that cross are darker where they cross, drawn one by one:
    // pairs of them, of each way to give a colour an alpha, are drawn to the pixel as
    // vis-network draws them.
    const translucent = [{ color: 'rgba(200, 0, 0, 0.5)' }, { color: '#0000ff', opacity: 0.4 }, { color: '#00aa0080' },
      { color: 'hsla(40, 90%, 50%, 0.6)' }, { color: 'rgb(0 0 0 / 50%)' }, { color: 'transparent' }];
    const corners = [];
    const crossing = [];
    translucent.forEach((color, i) => {
      const x = i * 140 - 400;
      corners.push({ id: `a${i}`, x, y: -100 }, { id: `b${i}`, x: x + 100, y: 100 }, { id: `c${i}`, x: x + 100, y: -100 },
        { id: `d${i}`, x, y: 100 });
      crossing.push({ from: `a${i}`, to: `b${i}`, width: 6, color }, { from: `c${i}`, to: `d${i}`, width: 6, color });
    });
    const crossed = await drawnByBoth(page, { nodes: corners.map((n) => ({ ...n, shape: 'dot', size: 4 })), edges: crossing });
    assert.ok(crossed.ink > 5000, `${crossed.ink} pixels of ink`);
    assert.deepEqual(crossed.differing.slice(0, 10), [],
      `${crossed.differing.length} pixels of crossing translucent lines differ from vis-network's picture`);
  } finally {
    await page.close();
  }
});

test('circular images are drawn as vis-network draws them, clipped only where a picture has loaded', async () => {
  const page = await bothLibraries();
  try {
    // A picture made in the page, and one that the server does not have.
    const picture = await page.evaluate(() => {
      const canvas = document.createElement('canvas');
      canvas.width = 40;
      canvas.height = 30;
      const ctx = canvas.getContext('2d');
      ctx.fillStyle = 'teal';
      ctx.fillRect(0, 0, 40, 30);
      ctx.fillStyle = 'orange';
      ctx.fillRect(10, 5, 12, 20);
      return canvas.toDataURL('image/png');
    });
    const nodes = [];
    for (let i = 0; i < 12; i++) {
      nodes.push({ id: `p${i}`, shape: 'circularImage', image: i % 3 ? 'pictures/missing.png' : picture,
        label: i % 2 ? `그림 ${i}` : undefined, shadow: i % 4 === 1, x: (i % 6) * 140 - 360, y: Math.floor(i / 6) * 200 - 100 });
    }
    const loaded = nodes.filter((n) => n.image === picture).length;
    const result = await drawnByBoth(page, { nodes }, ['clip', 'drawImage']);
    assert.ok(result.ink > 10000, `${result.ink} pixels of ink`);
    assert.deepEqual(result.differing.slice(0, 10), [], `${result.differing.length} pixels differ from vis-network's picture`);
    assert.ok(result.reference.drawImage >= loaded, `vis-network drew ${result.reference.drawImage} pictures`);
    assert.equal(result.tree.drawImage, result.reference.drawImage, 'other pictures drawn');
    assert.ok(result.reference.clip >= nodes.length, `vis-network clipped ${result.reference.clip} times`);
    assert.equal(result.tree.clip, loaded, 'the drawing clipped where no picture is drawn');
  } finally {
    await page.close();
  }
});

test("an edge's arrows are drawn with the values of its line, made once a drawing", async () => {
  const page = await bothLibraries();
  try {
    const nodes = [];
    for (let i = 0; i < 12; i++) nodes.push({ id: `n${i}`, shape: 'box', label: `n${i}`, x: (i % 4) * 220 - 330, y: Math.floor(i / 4) * 180 - 180 });
    // Heads that are drawn one by one (not the plain arrow), on lines plain, dashed, hidden
    // and selected, whose selection widens the line and its heads.
    const types = ['bar', 'circle', 'diamond', 'box', 'crow', 'inv_triangle'];
    const edges = [];
    for (let i = 0; i < 18; i++) {
      const type = types[i % types.length];
      edges.push({ id: `e${i}`, from: `n${i % 12}`, to: `n${(i * 5 + 3) % 12}`, dashes: i % 5 === 2, hidden: i === 7,
        arrows: { to: { enabled: true, type }, from: { enabled: i % 3 === 0, type: 'bar' }, middle: { enabled: i % 4 === 1, type: 'circle' } },
        color: { color: i % 2 ? 'teal' : 'sienna', highlight: 'crimson' }, width: 1 + (i % 3) });
    }
    const result = await drawnByBoth(page, { nodes, edges, selected: ['e1', 'e4', 'e9'] });
    assert.ok(result.ink > 15000, `${result.ink} pixels of ink`);
    assert.deepEqual(result.differing.slice(0, 10), [], `${result.differing.length} pixels differ from vis-network's picture`);
    // vis-network makes them for the line and again for the arrows of every edge it draws
    assert.ok(result.reference.formatted >= 2 * (edges.length - 1), `vis-network made ${result.reference.formatted}`);
    assert.equal(2 * result.tree.formatted, result.reference.formatted,
      'the formatting values of an edge made more than once a drawing');
  } finally {
    await page.close();
  }
});

// Where the arrow heads of a graph at rest stand, drawn by one library ('vis', the tree's, or
// 'reference') as drawnByBoth draws it: for each head its edge, its end, its point on the
// canvas, its angle and its length.
async function arrowHeads(page, { nodes, edges, options = {} }, library = 'vis') {
  return page.evaluate(({ nodes, edges, options, library }) => {
    const lib = window[library];
    const container = document.createElement('div');
    container.style.cssText = 'width:900px;height:600px;position:absolute;left:0;top:0';
    document.body.append(container);
    const network = new lib.Network(container, { nodes: new lib.DataSet(nodes), edges: new lib.DataSet(edges) },
      { physics: false, ...options });
    network.moveTo({ position: { x: 0, y: 0 }, scale: 1 });
    network.redraw();
    const ctx = container.querySelector('canvas').getContext('2d');
    const heads = [];
    for (const id of network.body.edgeIndices) {
      const edge = network.body.edges[id];
      const values = edge.getFormattingValues();
      for (const end of ['from', 'middle', 'to']) {
        if (!values[end + 'Arrow']) continue;
        const data = edge.edgeType.getArrowData(ctx, end, edge.edgeType.getViaNode(), false, false, values);
        heads.push({ id, end, ...network.canvasToDOM(data.point), angle: data.angle, length: data.length });
      }
    }
    network.destroy();
    container.remove();
    return heads;
  }, { nodes, edges, options, library });
}

test("edge lines and arrow heads are gathered in the context's own path, without a Path2D for a batch", async () => {
  const page = await bothLibraries();
  try {
    // Two rows of nodes, each joined to the next: runs of three edges of one colour and width
    // by turns, with heads at one end or both, and between them what paints the batch before
    // it: a dashed line, a label, a head of another type.
    const nodes = [];
    for (let i = 0; i < 24; i++) {
      nodes.push({ id: `n${i}`, shape: i % 3 ? 'dot' : 'box', size: 8, label: i % 3 ? undefined : `마디 ${i}`,
        x: (i % 12) * 75 - 420, y: Math.floor(i / 12) * 260 - 130 });
    }
    const edges = [];
    for (let i = 0; i < 23; i++) {
      if (i === 11) continue;
      const orange = Math.floor(i / 3) % 2 === 1;
      edges.push({ id: `e${i}`, from: `n${i}`, to: `n${i + 1}`, color: { color: orange ? 'orange' : 'gray' },
        width: orange ? 4 : 1, dashes: i === 7, label: i % 5 === 2 ? `이음 ${i}` : undefined,
        arrows: i % 9 === 5 ? { to: { enabled: true, type: 'bar' } } : i % 4 === 0 ? 'to, from' : 'to' });
    }
    const options = { edges: { smooth: { type: 'dynamic', roundness: 0.5 }, font: { align: 'bottom', strokeWidth: 5 } } };
    const result = await drawnByBoth(page, { nodes, edges, options }, ['stroke', 'fill']);
    assert.ok(result.ink > 8000, `${result.ink} pixels of ink`);
    assert.equal(result.tree.paths, 0, `the drawing made ${result.tree.paths} Path2D objects`);
    assert.ok(result.tree.stroke < result.reference.stroke && result.tree.fill < result.reference.fill,
      `the drawing stroked ${result.tree.stroke} and filled ${result.tree.fill} times, ` +
      `vis-network ${result.reference.stroke} and ${result.reference.fill}`);
    // The heads of one batch are filled at once, so that their anti-aliased pixels may differ
    // from vis-network's; every other pixel is its own: no line lost, doubled or drawn out of
    // its place among the labels and the other lines.
    const heads = await arrowHeads(page, { nodes, edges, options });
    assert.ok(heads.length > 25, `${heads.length} arrow heads`);
    const outside = result.differing.filter(([x, y]) => !heads.some((h) => Math.hypot(x + 0.5 - h.x, y + 0.5 - h.y) <= h.length + 2));
    assert.deepEqual(outside.slice(0, 10), [], `${outside.length} pixels away from the arrow heads differ from vis-network's picture`);
  } finally {
    await page.close();
  }
});

test("the border search of every kind of curve finds vis-network's points, the curve's points made in place", async () => {
  const page = await bothLibraries();
  try {
    // Nodes of every shape with a border of its own, joined by edges of every smoothing:
    // dynamic (through a support node), the static curves, cubic curves both ways, straight
    // lines and loops, with heads that are drawn one by one (so that the picture is
    // vis-network's to the pixel) at one end or both, some off their node's border.
    const shapes = ['box', 'ellipse', 'circle', 'database', 'dot', 'star', 'diamond', 'text', 'hexagon'];
    const nodes = [];
    for (let i = 0; i < 18; i++) {
      nodes.push({ id: `n${i}`, shape: shapes[i % shapes.length], label: `마디 ${i}`,
        x: (i % 6) * 150 - 380 + (i % 4) * 11, y: Math.floor(i / 6) * 190 - 200 + (i % 3) * 17 });
    }
    const smooth = [{ type: 'dynamic' }, { type: 'continuous' }, { type: 'curvedCW', roundness: 0.3 },
      { type: 'cubicBezier', forceDirection: 'vertical', roundness: 0 }, { type: 'cubicBezier', forceDirection: 'horizontal', roundness: 0.6 },
      { type: 'discrete' }, { type: 'diagonalCross' }, false];
    const heads = ['bar', 'circle', 'diamond', 'box', 'vee', 'crow', 'inv_triangle'];
    const edges = [];
    for (let i = 0; i < 30; i++) {
      edges.push({ id: `e${i}`, from: `n${i % 18}`, to: `n${i % 11 === 4 ? i % 18 : (i * 5 + 3) % 18}`,
        smooth: smooth[i % smooth.length], arrowStrikethrough: i % 4 !== 1,
        ...(i % 5 === 2 ? { endPointOffset: { from: 3, to: -4 } } : {}),
        arrows: { to: { enabled: true, type: heads[i % heads.length] }, from: { enabled: i % 3 === 0, type: 'bar' } } });
    }
    const result = await drawnByBoth(page, { nodes, edges }, ['getPoint']);
    assert.ok(result.ink > 15000, `${result.ink} pixels of ink`);
    assert.deepEqual(result.differing.slice(0, 10), [], `${result.differing.length} pixels differ from vis-network's picture`);
    const [reference, tree] = [await arrowHeads(page, { nodes, edges }, 'reference'), await arrowHeads(page, { nodes, edges })];
    assert.equal(tree.length, reference.length, 'other arrow heads');
    assert.ok(reference.length > 35, `${reference.length} arrow heads`);
    const apart = tree.filter((h, i) => {
      const r = reference[i];
      return h.id !== r.id || h.end !== r.end || !(Math.abs(h.x - r.x) < 1e-9 && Math.abs(h.y - r.y) < 1e-9 &&
        Math.abs(h.angle - r.angle) < 1e-9) || h.length !== r.length;
    });
    assert.deepEqual(apart, [], 'arrow heads elsewhere than vis-network puts them');
    // vis-network's search asks the curve for a new point in each of its steps (up to ten a
    // head); the tree's asks once a head, for the point that gives the head its angle.
    assert.ok(result.reference.getPoint >= 5 * reference.length, `vis-network took ${result.reference.getPoint} points`);
    assert.ok(result.tree.getPoint <= 2 * tree.length, `the drawing took ${result.tree.getPoint} points of the curves`);
  } finally {
    await page.close();
  }
});

test("the border search skips finding the border's distance far from the node and finds vis-network's points", async () => {
  const page = await bothLibraries();
  try {
    // A ring of nodes of every shape, some with a picture that is missing, joined across the
    // ring by long edges of every smoothing, with heads drawn one by one at one end or both,
    // some moved off the border, some with a shorter or longer reach than their node's.
    const shapes = ['box', 'ellipse', 'circle', 'database', 'dot', 'star', 'diamond', 'text', 'square',
      'triangle', 'triangleDown', 'hexagon', 'circularImage', 'image'];
    const nodes = shapes.map((shape, i) => ({
      id: `n${i}`, shape, label: i % 3 ? `마디 ${i}` : `node ${i}`, image: 'pictures/missing.png', size: 10 + (i % 4) * 8,
      x: Math.round(900 * Math.cos((2 * Math.PI * i) / shapes.length)), y: Math.round(900 * Math.sin((2 * Math.PI * i) / shapes.length)),
    }));
    const smooth = [{ type: 'dynamic' }, { type: 'continuous' }, { type: 'cubicBezier', forceDirection: 'vertical', roundness: 0.4 },
      { type: 'curvedCCW', roundness: 0.2 }, false];
    const edges = [];
    for (let i = 0; i < 28; i++) {
      edges.push({ id: `e${i}`, from: `n${i % 14}`, to: `n${(i * 3 + 5 + Math.floor(i / 14)) % 14}`, smooth: smooth[i % smooth.length],
        arrows: { to: { enabled: true, type: i % 2 ? 'circle' : 'bar' }, from: { enabled: i % 3 === 0, type: 'diamond' } },
        ...(i % 4 === 2 ? { endPointOffset: { from: -6, to: 9 } } : {}), arrowStrikethrough: i % 5 !== 3 });
    }
    const result = await drawnByBoth(page, { nodes, edges, scale: 0.3 });
    assert.ok(result.ink > 5000, `${result.ink} pixels of ink`);
    assert.deepEqual(result.differing.slice(0, 10), [], `${result.differing.length} pixels differ from vis-network's picture`);
    const [reference, tree] = [await arrowHeads(page, { nodes, edges }, 'reference'), await arrowHeads(page, { nodes, edges })];
    assert.ok(reference.length > 35, `${reference.length} arrow heads`);
    assert.deepEqual(tree.map((h) => [h.id, h.end, h.x, h.y, h.angle, h.length]),
      reference.map((h) => [h.id, h.end, h.x, h.y, h.angle, h.length]), 'arrow heads elsewhere than vis-network puts them');
    // How many times one drawing of each library asks a node for the distance of its border.
    const asked = await page.evaluate(({ nodes, edges }) => Object.fromEntries(['reference', 'vis'].map((library) => {
      const lib = window[library];
      const container = document.createElement('div');
      container.style.cssText = 'width:900px;height:600px;position:absolute;left:0;top:0';
      document.body.append(container);
      const network = new lib.Network(container, { nodes: new lib.DataSet(nodes), edges: new lib.DataSet(edges) }, { physics: false });
      network.moveTo({ position: { x: 0, y: 0 }, scale: 0.3 });
      network.redraw();
      const nodeClass = Object.getPrototypeOf(network.body.nodes.n0);
      const distance = nodeClass.distanceToBorder;
      let calls = 0;
      nodeClass.distanceToBorder = function (...args) {
        calls++;
        return distance.apply(this, args);
      };
      try {
        network.redraw();
      } finally {
        nodeClass.distanceToBorder = distance;
      }
      network.destroy();
      container.remove();
      return [library, calls];
    })), { nodes, edges });
    assert.ok(asked.reference >= 6 * reference.length, `vis-network asked ${asked.reference} times`);
    assert.ok(asked.vis <= 0.75 * asked.reference, `the drawing asked ${asked.vis} times, vis-network ${asked.reference}`);
  } finally {
    await page.close();
  }
});
