// The page around the graph: tovrel2's three layout buttons, which rebuild
// the network in the free, vertical and horizontal layout, and tovrel1's page
// without buttons whose canvas takes the whole height.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import {
  FIXTURES, assertCleanLog, drawnPixels, servedSuite,
} from '../lib/harness.mjs';

const NODE_COUNT = 8;
const EDGE_COUNT = 8;

const suite = servedSuite('layout', {
  lists: [path.join(FIXTURES, 'statements.lst')],
  extras: [path.join(FIXTURES, 'pictures')],
});

// The network as it stands: its layout settings, how many nodes and edges it
// and the page's arrays hold, how many canvases the page has, and the axis
// on which the nodes line up: vis puts hierarchical levels levelSeparation
// apart on the y axis for UD and on the x axis for LR, while the free layout
// leaves the nodes where the physics puts them.
function state(page) {
  return page.evaluate(() => {
    const h = network.layoutEngine.options.hierarchical;
    network.stopSimulation();
    const positions = Object.values(network.getPositions());
    const onGrid = (axis) => positions.every((p) => {
      const level = p[axis] / h.levelSeparation;
      return Math.abs(level - Math.round(level)) < 1e-6;
    });
    return {
      direction: document.getElementById('direction').value,
      hierarchical: h.enabled ? h.direction : false,
      nodes: network.body.data.nodes.length,
      edges: network.body.data.edges.length,
      arrays: [nodesArray.length, edgesArray.length],
      shown: network.body.nodeIndices.length,
      canvases: document.querySelectorAll('canvas').length,
      levelAxis: onGrid('y') === onGrid('x') ? null : onGrid('y') ? 'y' : 'x',
    };
  });
}

// The canvas frame's height, less its border, as a share of the window's
// height inside the body's margins: the page has no doctype, so the browser
// is in quirks mode and the body fills the window.
function heightShare(page) {
  return page.evaluate(() => {
    const frame = document.getElementById('mynetwork');
    const body = getComputedStyle(document.body);
    const room = innerHeight - parseFloat(body.marginTop) - parseFloat(body.marginBottom);
    return (frame.getBoundingClientRect().height - 2) / room;
  });
}

test('tovrel2: the buttons switch the layout and rebuild the network without doubling it', async () => {
  const { page, log } = await suite.open('tovrel2', 'statements.lst');
  try {
    const captions = await page.locator('input[type=button]').evaluateAll((bs) => bs.map((b) => [b.id, b.value]));
    assert.deepEqual(captions, [['btn-Normal', '\u2FF4'], ['btn-Vertical', '\u2FF3'], ['btn-Horizontal', '\u2FF2']]);
    const bar = await page.locator('#layout-selection').boundingBox();
    assert.ok(bar.y + bar.height <= page.viewportSize().height, 'the buttons lie below the window');
    assert.ok(Math.abs(await heightShare(page) - 0.9) < 0.01, 'canvas height is not 90 %');

    const same = {
      nodes: NODE_COUNT, edges: EDGE_COUNT, arrays: [NODE_COUNT, EDGE_COUNT], shown: NODE_COUNT, canvases: 1,
    };
    const steps = [
      { button: null, direction: 'Normal', hierarchical: false, levelAxis: null },
      { button: '#btn-Vertical', direction: 'UD', hierarchical: 'UD', levelAxis: 'y' },
      { button: '#btn-Horizontal', direction: 'LR', hierarchical: 'LR', levelAxis: 'x' },
      { button: '#btn-Vertical', direction: 'UD', hierarchical: 'UD', levelAxis: 'y' },
      { button: '#btn-Normal', direction: 'Normal', hierarchical: false, levelAxis: null },
      { button: '#btn-Normal', direction: 'Normal', hierarchical: false, levelAxis: null },
    ];
    let freeDraws = 0;
    for (const { button, ...want } of steps) {
      if (button) await page.click(button);
      if (!want.hierarchical) freeDraws++;
      assert.deepEqual(await state(page), { ...same, ...want }, `after ${button}`);
      assert.ok(await drawnPixels(page) > 1000, `blank canvas after ${button}`);
    }
    assertCleanLog(log, { freeDraws });
  } finally {
    await page.close();
  }
});

test('tovrel1: no buttons, the free layout only, a canvas of the whole height', async () => {
  const { page, log } = await suite.open('tovrel1', 'statements.lst');
  try {
    assert.equal(await page.locator('input[type=button]').count(), 0);
    const s = await state(page);
    assert.equal(s.direction, 'Normal');
    assert.equal(s.hierarchical, false);
    assert.equal(s.nodes, NODE_COUNT);
    assert.ok(Math.abs(await heightShare(page) - 1) < 0.01, 'canvas height is not 100 %');
    assert.ok(await drawnPixels(page) > 1000, 'the canvas stays blank');
    assertCleanLog(log);
  } finally {
    await page.close();
  }
});
