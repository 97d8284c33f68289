// List files whose text would be markup or script if a page took it as such:
// tags with handlers, script ends and comment openings in labels, relation
// names and class names, quotes and backslashes in headers and in the list
// file's own name. Their pages must run none of it and show the text as
// written, on the canvas and in the tooltips.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
  EDITIONS, FIXTURES, assertCleanLog, dataSets, edgePoint, freeze, hoverAt, nodePoint,
  servedSuite,
} from '../lib/harness.mjs';

// The name holds a quote, a backslash and a script tag; the content is not
// UTF-8, so the page shows the name in the notice graph.
const ODD_NAME = "o'hara \\ <script>.lst";

const LABELS = {
  n1: '<img/src="x"/onerror="PWN()">',
  n2: '</script><script>PWN()</script>',
  n3: 'back\\slash"dq<!--<script>',
  n4: '&amp;lt;&#33;',
  n5: 'end\\',
};

const CASES = [
  {
    list: 'hostile.lst',
    labels: Object.values(LABELS),
    edgeLabels: Array(4).fill('<b>bold</b>(<i>alias</i>)'),
    // The picture address of n3 breaks out of nothing, so it names a file
    // that is not there.
    failed: /^404 .*\/x%22\/onerror=%22PWN\(\)%22$/,
  },
  {
    list: 'hostile-errors.lst',
    labels: ['Syntax Error!', 'it@s\\', '</script><script>PWN()</script>'],
    edgeLabels: ['invalid label', 'invalid Class name'],
  },
  {
    list: 'hostile-header.lst',
    labels: ['Syntax Error!', '#NOTES \'Q\' \\ </SCRIPT><IMG/SRC="X"/ONERROR="PWN()"> <!-- \u2028 TAB\tHERE'],
    edgeLabels: ['invalid Section name'],
  },
  {
    list: ODD_NAME,
    labels: ['Encoding Error!', "o'hara / <script>.lst"],
    edgeLabels: ['enconding is Not UTF-8'],
  },
];

const suite = servedSuite('hostile', {
  lists: [
    ...CASES.slice(0, 3).map((c) => path.join(FIXTURES, c.list)),
    { name: ODD_NAME, content: fs.readFileSync(path.join(FIXTURES, 'legacy-encoding.lst')) },
  ],
  stubs: ['http://tovrel.test/'],
  // Whatever the page runs of the payloads calls this.
  init: (context) => context.addInitScript(() => {
    window.PWN = () => {
      window.pwned = (window.pwned || 0) + 1;
    };
  }),
});

// Nothing of the payloads ran or became part of the document.
async function assertInert(page) {
  const seen = await page.evaluate(() => ({
    pwned: window.pwned ?? 0,
    scripts: document.scripts.length,
    images: document.images.length,
  }));
  assert.deepEqual(seen, { pwned: 0, scripts: 3, images: 0 });
}

for (const program of EDITIONS) {
  describe(program, () => {
    for (const c of CASES) {
      test(`${c.list}: runs nothing and shows the text literally`, async () => {
        const { page, log } = await suite.open(program, c.list);
        try {
          const { nodes, edges } = await dataSets(page);
          assert.deepEqual(nodes.map((n) => n.label), c.labels);
          assert.deepEqual(edges.map((e) => e.label), c.edgeLabels);
          await assertInert(page);
          if (c.list === 'hostile.lst') await hoverHostile(page);
          const failed = c.failed ? log.failed.filter((f) => c.failed.test(f)) : [];
          assert.ok(!c.failed || failed.length > 0, 'the tooltip picture of n3 was never asked for');
          assertCleanLog(log, { failed });
        } finally {
          await page.close();
        }
      });
    }
  });
}

// The tooltips of hostile.lst: its labels and relation name appear as text;
// only the converter's own <u> and <img> elements are elements.
async function hoverHostile(page) {
  await freeze(page);
  const cases = [
    { node: 'n1', text: LABELS.n1, elements: [] },
    { node: 'n2', text: LABELS.n2, elements: ['U'] },
    { node: 'n3', text: '', elements: ['IMG'] },
    { node: 'n4', text: LABELS.n4, elements: [] },
    { node: 'n5', text: LABELS.n5, elements: [] },
    { edge: ['n4', 'n5'], text: '<b>bold</b>', elements: [] },
  ];
  for (const c of cases) {
    const where = c.node ? await nodePoint(page, c.node) : await edgePoint(page, ...c.edge);
    const tooltip = await hoverAt(page, where);
    const shown = await tooltip.evaluate((t) => ({
      text: t.textContent,
      elements: [...t.querySelectorAll('*')].map((e) => e.tagName),
      attributes: [...t.querySelectorAll('*')].flatMap((e) => [...e.attributes].map((a) => [a.name, a.value])),
    }));
    assert.equal(shown.text, c.text, String(c.node ?? c.edge));
    assert.deepEqual(shown.elements, c.elements, String(c.node ?? c.edge));
    if (c.node === 'n3') assert.deepEqual(shown.attributes, [['src', 'x"/onerror="PWN()"']]);
    else assert.deepEqual(shown.attributes, []);
  }
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.pwned ?? 0), 0, 'a tooltip ran script');
}
