// The two figures of a network's layout that say how well it reads: how many pairs of nodes
// lie over each other (their boxes, labels included, as vis-network itself measures them for
// drawing and for finding the node under the mouse), and how unequal its edges are (the
// coefficient of variation of their lengths: the standard deviation over the mean). The
// browser tests and bench/viewer.mjs share them.
//
// Boxes are { left, top, right, bottom }; two boxes that only touch do not overlap.

// The pairs of boxes that overlap, found with a grid of cells the size of a median box:
// each box goes into the cells it covers, and a pair is looked at only where the two share
// a cell, so a layout that is spread out costs about a look per box rather than one per
// pair. Returns { overlaps, looked }: the number of overlapping pairs, and of pairs looked at.
export function overlappingPairs(boxes) {
  const valid = boxes.filter((b) => [b.left, b.top, b.right, b.bottom].every(Number.isFinite) &&
    b.right > b.left && b.bottom > b.top);
  if (valid.length < 2) return { overlaps: 0, looked: 0 };
  const cellWidth = median(valid.map((b) => b.right - b.left));
  const cellHeight = median(valid.map((b) => b.bottom - b.top));
  const column = (x) => Math.floor(x / cellWidth);
  const row = (y) => Math.floor(y / cellHeight);
  // A cell's key as one number: rows lie within ±2^25 of zero for any layout that can be
  // drawn (a box is at least a pixel high and coordinates stay far below 2^25 of them).
  const key = (c, r) => c * 67108864 + r;
  const cells = new Map();
  valid.forEach((b, i) => {
    for (let c = column(b.left); c <= column(b.right); c++) {
      for (let r = row(b.top); r <= row(b.bottom); r++) {
        const k = key(c, r);
        const cell = cells.get(k);
        if (cell) cell.push(i);
        else cells.set(k, [i]);
      }
    }
  });
  let overlaps = 0;
  let looked = 0;
  for (const [k, members] of cells) {
    for (let i = 0; i < members.length; i++) {
      const a = valid[members[i]];
      for (let j = i + 1; j < members.length; j++) {
        const b = valid[members[j]];
        looked++;
        if (!(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)) continue;
        // Counted once: in the cell that holds the top left corner of where they overlap.
        if (key(column(Math.max(a.left, b.left)), row(Math.max(a.top, b.top))) === k) overlaps++;
      }
    }
  }
  return { overlaps, looked };
}

// The coefficient of variation of `lengths`: 0 when all are equal; null without lengths.
export function lengthSpread(lengths) {
  if (lengths.length === 0) return null;
  const mean = lengths.reduce((s, l) => s + l, 0) / lengths.length;
  if (mean === 0) return null;
  const variance = lengths.reduce((s, l) => s + (l - mean) ** 2, 0) / lengths.length;
  return Math.sqrt(variance) / mean;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Runs in the page: draws the network once more, so that every node's box stands where the
// node does now (vis-network brings the boxes up to date as it draws), and returns the boxes
// of the nodes shown and the lengths of the edges between two of them (from centre to
// centre). A network that does not draw now (one in the midst of stabilize() holds its
// drawings back) has each node's box brought up to date by the node itself instead.
// `name` is the global that holds the network. Works with vis 4.21.0 too.
function measureInPage({ name, wait }) {
  const network = window[name];
  const collect = (redrawn) => {
    const { body } = network;
    if (!redrawn) {
      const ctx = network.canvas.getContext();
      for (const id of body.nodeIndices) body.nodes[id].updateBoundingBox(ctx);
    }
    const shown = new Set(body.nodeIndices.map(String));
    const boxes = body.nodeIndices.map((id) => {
      const b = network.getBoundingBox(id);
      return { left: b.left, top: b.top, right: b.right, bottom: b.bottom };
    });
    const lengths = [];
    for (const id of body.edgeIndices) {
      const edge = body.edges[id];
      if (!edge || edge.fromId === edge.toId || !shown.has(String(edge.fromId)) || !shown.has(String(edge.toId))) {
        continue;
      }
      const from = body.nodes[edge.fromId];
      const to = body.nodes[edge.toId];
      lengths.push(Math.hypot(from.x - to.x, from.y - to.y));
    }
    return { boxes, lengths, redrawn };
  };
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(collect(false)), wait);
    network.once('afterDrawing', () => {
      clearTimeout(timer);
      resolve(collect(true));
    });
    network.redraw();
  });
}

// The figures of the network held by the page's global `name` (the page's own `network`
// unless said): { nodes, overlaps, looked, edges, spread, redrawn }; `redrawn` is false where
// no drawing came within `wait` milliseconds of asking for one.
export async function layoutQuality(page, name = 'network', { wait = 10000 } = {}) {
  const { boxes, lengths, redrawn } = await page.evaluate(measureInPage, { name, wait });
  return { nodes: boxes.length, ...overlappingPairs(boxes), edges: lengths.length, spread: lengthSpread(lengths), redrawn };
}
