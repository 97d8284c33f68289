// Tooltips of titles that hold hostile markup, as a page edited by hand or made
// by another program may carry: the library's popup shows only text, <u>
// elements and <img> elements with their src, runs nothing, and leaves the
// titles in the DataSets as the page gave them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { freeze, hoverAt, nodePoint, servedSuite } from '../lib/harness.mjs';

// A picture that needs no request.
const DOT = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///ywAAAAAAQABAAACAUwAOw==';

// title: what the node's title is set to; text, elements and attributes: what
// the tooltip shows (its text, its elements in document order, their attributes).
const CASES = [
  { title: '<u>홍길동</u>', text: '홍길동', elements: ['U'] },
  { title: `<img src="${DOT}"/>`, text: '', elements: ['IMG'], attributes: [['src', DOT]] },
  { title: 'Tom &amp; Jerry &lt;b&gt;&quot;x&quot;&lt;/b&gt;', text: 'Tom & Jerry <b>"x"</b>', elements: [] },
  { title: '<img src="missing.png" onerror="PWN()" onload="PWN()">', text: '', elements: ['IMG'],
    attributes: [['src', 'missing.png']] },
  { title: '<svg onload="PWN()"><circle r="5"/><text>svg</text></svg>', text: 'svg', elements: [] },
  { title: '<iframe srcdoc="<script>parent.PWN()</script>">frame</iframe>', text: 'frame', elements: [] },
  { title: '<details open ontoggle="PWN()"><summary>sum</summary>mary</details>', text: 'summary', elements: [] },
  { title: '<object data="javascript:PWN()">obj</object><embed src="javascript:PWN()">', text: 'obj', elements: [] },
  { title: '<u onclick="PWN()" onmouseover="PWN()" style="color:red" id="x" class="y">under</u>',
    text: 'under', elements: ['U'] },
  { title: '<script>PWN()</script><style>u{color:red}</style>kept', text: 'PWN()u{color:red}kept', elements: [] },
  { title: '<a href="javascript:PWN()"><b>link</b></a><form action="javascript:PWN()"><button>go</button></form>',
    text: 'linkgo', elements: [] },
  { title: '<u><b><u>deep</u></b><i>er</i></u>', text: 'deeper', elements: ['U', 'U'] },
  { title: '<u>open <img src="y.png" <b>broken', text: 'open broken', elements: ['U', 'IMG'],
    attributes: [['src', 'y.png']] },
  { title: '</u></div><u>a</u></body><u>b', text: 'ab', elements: ['U', 'U'] },
  { title: '<template><img src="t.png" onerror="PWN()">tmpl</template>', text: 'tmpl', elements: ['IMG'],
    attributes: [['src', 't.png']] },
  { title: '<math><mtext><img src="m.png" onerror="PWN()"></mtext></math>', text: '', elements: ['IMG'],
    attributes: [['src', 'm.png']] },
  { title: '<noscript><u>no</u></noscript><img/src="q.png"/onerror=PWN()>', text: 'no', elements: ['U', 'IMG'],
    attributes: [['src', 'q.png']] },
  { title: '&#60;img src=x onerror=PWN()&#62;&lt;!--', text: '<img src=x onerror=PWN()><!--', elements: [] },
];

const LIST = [
  '#CLASS', 'P red box', '#NODE',
  ...CASES.map((c, i) => `t${i} P node${i}`),
  '',
].join('\n');

const suite = servedSuite('tooltips', {
  lists: [{ name: 'tooltips.lst', content: LIST }],
  // Whatever the page runs of the titles calls this.
  init: (context) => context.addInitScript(() => {
    window.PWN = () => {
      window.pwned = (window.pwned || 0) + 1;
    };
  }),
});

test('hostile titles make no element but u and img, no attribute but src, and run nothing', async () => {
  const { page, log } = await suite.open('tovrel2', 'tooltips.lst');
  try {
    const titles = CASES.map((c) => c.title);
    await page.evaluate((titles) => {
      network.body.data.nodes.update(titles.map((title, i) => ({ id: `t${i}`, title })));
    }, titles);
    await freeze(page);
    for (const [i, c] of CASES.entries()) {
      const tooltip = await hoverAt(page, await nodePoint(page, `t${i}`));
      const shown = await tooltip.evaluate((t) => ({
        text: t.textContent,
        elements: [...t.querySelectorAll('*')].map((e) => e.tagName),
        attributes: [...t.querySelectorAll('*')].flatMap((e) => [...e.attributes].map((a) => [a.name, a.value])),
      }));
      assert.deepEqual(shown, { text: c.text, elements: c.elements, attributes: c.attributes ?? [] }, c.title);
    }
    // Time for a picture's error or a frame's load to have fired.
    await page.waitForTimeout(500);
    const after = await page.evaluate(() => ({
      pwned: window.pwned ?? 0,
      active: document.querySelectorAll('iframe, svg, object, embed, details, math, template, form').length,
      handlers: [...document.querySelectorAll('*')]
        .filter((e) => [...e.attributes].some((a) => a.name.startsWith('on'))).map((e) => e.outerHTML.slice(0, 80)),
      titles: network.body.data.nodes.get().map((n) => n.title),
    }));
    assert.equal(after.pwned, 0, 'a title ran script');
    assert.equal(after.active, 0, 'a title left an element in the page');
    // The page's body calls draw() from its onload attribute; nothing else has a handler.
    assert.deepEqual(after.handlers.map((h) => h.slice(0, 6)), ['<body '], 'handlers in the page');
    assert.deepEqual(after.titles, titles, 'the DataSet changed the titles');
    assert.deepEqual(log.errors, [], 'page errors');
  } finally {
    await page.close();
  }
});
