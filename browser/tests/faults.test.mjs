// List files that cannot be drawn as written: the notice graph for a file
// that is not UTF-8 or names no known section, the error graph for an
// inconsistent graph, and the empty network of a file with headers only.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
  EDITIONS, FIXTURES, assertCleanLog, dataSets, drawnPixels, servedSuite,
} from '../lib/harness.mjs';

const RED_RING = { shape: 'circle', color: { background: 'white', border: 'red' } };

function notice(title, issue, message) {
  return {
    nodes: [{ id: 'Subject', label: title, ...RED_RING }, { id: 'Object', label: issue, shape: 'box' }],
    edges: [{ from: 'Subject', to: 'Object', label: message, arrows: '' }],
  };
}

function errorGraph(findings) {
  return {
    nodes: [{ id: 'Error', label: 'Syntax Error!', ...RED_RING },
      ...findings.map(([wrong, , shape], i) => ({ id: String(i + 1), label: wrong, shape }))],
    edges: findings.map(([, message], i) => ({ from: 'Error', to: String(i + 1), label: message, arrows: '' })),
  };
}

const CASES = [
  { list: 'bad-header.lst', want: notice('Syntax Error!', '#NOTES', 'invalid Section name') },
  // Korean text saved in the legacy Windows code page (EUC-KR), not UTF-8.
  { list: 'legacy-encoding.lst', want: notice('Encoding Error!', 'legacy-encoding.lst', 'enconding is Not UTF-8') },
  {
    list: 'errors.lst',
    want: errorGraph([
      ['p1', 'ID is not unique', 'star'],
      ['Kim@s_house', 'invalid label', 'square'],
      ['동물', 'invalid Class name', 'triangle'],
      ['loves', 'invalid Relation name', 'box'],
      ['yy', 'invalid Source name', 'ellipse'],
      // p9's NODE line has two words only and was skipped.
      ['p9', 'invalid Source name', 'ellipse'],
      ['zz', 'invalid Target name', 'ellipse'],
    ]),
  },
  { list: 'empty.lst', want: { nodes: [], edges: [] } },
];

const suite = servedSuite('faults', { lists: CASES.map((c) => path.join(FIXTURES, c.list)) });

for (const program of EDITIONS) {
  describe(program, () => {
    for (const c of CASES) {
      test(`${c.list} draws ${c.want.nodes.length} nodes and ${c.want.edges.length} labelled edges`, async () => {
        const { page, log } = await suite.open(program, c.list);
        try {
          assert.deepEqual(await dataSets(page), c.want);
          const drawn = await page.evaluate(() => ({
            nodes: network.body.nodeIndices.length,
            labels: network.body.edgeIndices.map((id) => network.body.edges[id].labelModule.elementOptions.label),
          }));
          assert.equal(drawn.nodes, c.want.nodes.length);
          assert.deepEqual(drawn.labels, c.want.edges.map((e) => e.label));
          const inked = await drawnPixels(page);
          if (c.want.nodes.length) assert.ok(inked > 1000, 'the canvas stays blank');
          else assert.equal(inked, 0, 'an empty network drew something');
          assertCleanLog(log);
        } finally {
          await page.close();
        }
      });
    }
  });
}
