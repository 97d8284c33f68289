// The tools of tovrel-serve's live page in Chromium: finding a node by its id, by its label
// and by Hangul initial consonants; the legend that hides and shows classes and relations,
// across saves, reloads and the layout buttons; the picture saved as PNG; the findings panel's
// rows that focus their node; names shown as text; the Korean words. Each change is waited
// for, never timed.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  BUILD, FIXTURES, WAIT_MS, confine, freeze, launchBrowser, openPage, screenshotPath, startLive,
} from '../lib/harness.mjs';

const CLASSES = ['Person red box', 'Place green ellipse'];
const RELATIONS = ['parentOf null sequence 0', 'bornIn birthplace arrow 1'];
const NODES = [
  'p1 Person 홍길동 pages/hong.html',
  'p2 Person 홍판서',
  'p3 Person Hong_Gildong_Jr',
  'c1 Place 한양',
  'c2 Place Seoul_City',
];
const LINKS = ['p2 p1 parentOf', 'p1 c1 bornIn', 'p3 c2 bornIn'];

function listText({ classes = CLASSES, relations = RELATIONS, nodes = NODES, links = LINKS } = {}) {
  return ['#PROJECT', 'tools test', '#CLASS', ...classes, '#RELATION', ...relations, '#NODE', ...nodes,
    '#LINK', ...links, '#END', ''].join('\n');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// page.evaluate, again after a reload that the page made itself.
async function evaluate(page, fn, arg) {
  for (;;) {
    try {
      return await page.evaluate(fn, arg);
    } catch (e) {
      if (!/context was destroyed|navigation|Execution context/i.test(String(e))) throw e;
      await sleep(25);
    }
  }
}

// Waits for `fn` in the page to give something that `check` accepts, and returns it.
async function waitFor(page, fn, check, arg) {
  const start = Date.now();
  let last;
  while (Date.now() - start < WAIT_MS) {
    last = await evaluate(page, fn, arg);
    if (check(last)) return last;
    await sleep(25);
  }
  assert.fail(`not so within ${WAIT_MS} ms: ${JSON.stringify(last)}`);
}

// What the page shows of the network: the selected nodes, whether the view is centred on the
// first of them, and which items are hidden.
function view() {
  if (typeof network === 'undefined' || network === null || !network.body) return null;
  const selected = network.getSelectedNodes();
  const at = selected.length > 0 ? network.getPositions([selected[0]])[selected[0]] : null;
  const centre = network.getViewPosition();
  return {
    selected,
    // vis's animation ends within a pixel or two of where it goes.
    centred: at !== null && Math.hypot(at.x - centre.x, at.y - centre.y) < 3 && network.getScale() > 1.45,
    hiddenNodes: network.body.data.nodes.get().filter((n) => n.hidden).map((n) => n.id).sort(),
    hiddenEdges: network.body.data.edges.get().filter((e) => e.hidden).map((e) => `${e.from}-${e.to}`).sort(),
    labels: network.body.data.nodes.get().map((n) => n.label),
    address: location.pathname,
  };
}

// The texts of the suggestions shown now.
function suggestions() {
  return [...document.querySelectorAll('#tovrel-find-list [role=option]')].map((li) => li.textContent);
}

// The legend's items: [text, pressed].
function legendItems() {
  return [...document.querySelectorAll('#tovrel-legend .tovrel-legend-item')]
    .map((b) => [b.querySelector('.tovrel-legend-name').textContent, b.getAttribute('aria-pressed')]);
}

// Which of the tools' boxes lie over the findings panel or a button of the page.
function overlapping() {
  const ours = [...document.querySelectorAll('#tovrel-live-tools, #tovrel-find, #tovrel-legend')]
    .filter((e) => getComputedStyle(e).display !== 'none');
  const theirs = [...document.querySelectorAll('#tovrel-live-findings, #layout-selection input, .vis-navigation .vis-button')];
  const hits = [];
  for (const a of ours) {
    const r = a.getBoundingClientRect();
    for (const b of theirs) {
      const s = b.getBoundingClientRect();
      if (r.width && s.width && r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom) {
        hits.push(`${a.id} over ${b.id || b.className}`);
      }
    }
  }
  return hits;
}

const dir = path.join(BUILD, 'browser-test', 'tools');
const list = path.join(dir, 'tools.lst');
const save = (text) => fs.writeFileSync(list, text);

describe('live page tools', () => {
  let server;
  let browser;
  let page;
  before(async () => {
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(path.join(dir, 'pages'), { recursive: true });
    fs.writeFileSync(path.join(dir, 'pages', 'hong.html'), '<title>hong</title>hong');
    fs.cpSync(path.join(FIXTURES, 'pictures'), path.join(dir, 'pictures'), { recursive: true });
    save(listText());
    server = await startLive(list);
    browser = await launchBrowser();
    await confine(browser.context, { origin: server.origin, base: 'http://localhost:8213' });
    // A picture of another site, sent without leave to read it back.
    const picture = fs.readFileSync(path.join(FIXTURES, 'pictures', 'square.jpg'));
    await browser.context.route((u) => u.href.startsWith('http://pictures.example/'),
      (route) => route.fulfill({ contentType: 'image/jpeg', body: picture }));
    ({ page } = await openPage(browser.context, server.url));
    await freeze(page);
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  // Types `text` into the search box, opened with `/`, and waits for the suggestions.
  async function search(text, count) {
    await page.locator('#mynetwork canvas').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('/');
    await page.waitForSelector('#tovrel-find-input:focus', { timeout: WAIT_MS });
    await page.fill('#tovrel-find-input', text);
    return waitFor(page, suggestions, (s) => s.length === count);
  }

  test('a search by id, by label with "_" and by initial consonants', async () => {
    const cases = [
      // [typed, suggestions, chosen node]
      ['c2', ['Seoul Cityc2'], 'c2'],
      ['SEOUL_CITY', ['Seoul Cityc2'], 'c2'],
      ['gildong jr', ['Hong Gildong Jrp3'], 'p3'],
      ['ㅎㄱㄷ', ['홍길동p1'], 'p1'],
      ['홍ㅍ', ['홍판서p2'], 'p2'],
      ['ㅎㅇ', ['한양c1'], 'c1'],
    ];
    for (const [typed, shown, chosen] of cases) {
      assert.deepEqual(await search(typed, shown.length), shown, typed);
      await page.keyboard.press('Enter');
      const v = await waitFor(page, view, (v) => v.centred);
      assert.deepEqual(v.selected, [chosen], typed);
    }
    // Choosing p1, which has an address, selects it without opening the address.
    assert.equal((await evaluate(page, view)).address, new URL(server.url).pathname);
    await page.screenshot({ path: screenshotPath('live-find') });
  });

  test('Enter steps through the matches, Shift+Enter back; a click chooses; Escape closes', async () => {
    assert.deepEqual(await search('ㅎ', 3), ['홍길동p1', '홍판서p2', '한양c1']);
    const order = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Enter');
      const before = order.length;
      const v = await waitFor(page, view, (v) => v.centred && v.selected[0] !== order[before - 1]);
      order.push(v.selected[0]);
      assert.match(await page.textContent('#tovrel-find-count'), new RegExp(`^${(i % 3) + 1} of 3$`));
    }
    assert.deepEqual(order, ['p1', 'p2', 'c1', 'p1']);
    await page.keyboard.press('Shift+Enter');
    assert.deepEqual((await waitFor(page, view, (v) => v.selected[0] === 'c1' && v.centred)).selected, ['c1']);
    await page.locator('#tovrel-find-list [role=option]').nth(1).click();
    assert.deepEqual((await waitFor(page, view, (v) => v.selected[0] === 'p2' && v.centred)).selected, ['p2']);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#tovrel-find', { state: 'hidden', timeout: WAIT_MS });
    // Ctrl+F opens it again, with the search as it was.
    await page.keyboard.press('Control+f');
    await page.waitForSelector('#tovrel-find-input:focus', { timeout: WAIT_MS });
    assert.equal(await page.inputValue('#tovrel-find-input'), 'ㅎ');
    await page.keyboard.press('Escape');
  });

  test('the legend hides and shows a class and a relation, across saves and the layout buttons', async () => {
    await page.click('#tovrel-legend-button');
    assert.deepEqual(await waitFor(page, legendItems, (l) => l.length === 4), [
      ['Person', 'true'], ['Place', 'true'], ['parentOf', 'true'], ['bornIn (birthplace)', 'true'],
    ]);
    const texts = await page.$$eval('#tovrel-legend .tovrel-legend-item', (b) => b.map((e) => e.textContent));
    assert.deepEqual(texts, [
      'Personbox · red · 3 nodes', 'Placeellipse · green · 2 nodes',
      'parentOfsequence · no label · 1 edge', 'bornIn (birthplace)arrow · labelled with its name · 2 edges',
    ]);
    const untouched = await evaluate(page, () => JSON.stringify(network.body.data.nodes.get()));
    await page.click('#tovrel-legend .tovrel-legend-item >> nth=1');
    await page.click('#tovrel-legend .tovrel-legend-item >> nth=2');
    let v = await waitFor(page, view, (v) => v.hiddenNodes.length === 2 && v.hiddenEdges.length === 1);
    assert.deepEqual([v.hiddenNodes, v.hiddenEdges], [['c1', 'c2'], ['p2-p1']]);
    // Nothing but `hidden` changed in the data set.
    assert.equal(await evaluate(page, () => JSON.stringify(network.body.data.nodes.get()
      .map(({ hidden, ...rest }) => rest))), untouched);
    assert.deepEqual((await evaluate(page, legendItems)).map((i) => i[1]), ['true', 'false', 'false', 'true']);
    await page.screenshot({ path: screenshotPath('live-legend') });

    // A save that keeps the nodes, and one that adds a node, both redrawn in place.
    save(listText({ nodes: NODES.map((n) => n.replace('Seoul_City', 'Seoul_Town')) }));
    v = await waitFor(page, view, (v) => v.labels.includes('Seoul Town'));
    assert.deepEqual([v.hiddenNodes, v.hiddenEdges], [['c1', 'c2'], ['p2-p1']]);
    save(listText({ nodes: [...NODES, 'c3 Place 부산'], links: [...LINKS, 'p2 p3 parentOf'] }));
    v = await waitFor(page, view, (v) => v && v.labels.includes('부산'));
    assert.deepEqual([v.hiddenNodes, v.hiddenEdges], [['c1', 'c2', 'c3'], ['p2-p1', 'p2-p3']]);
    await waitFor(page, legendItems, (l) => l.length === 4);
    assert.match(await page.textContent('#tovrel-legend'), /ellipse · green · 3 nodes/);
    // The layout buttons make a new network: the filters stay.
    await page.click('#btn-Vertical');
    v = await waitFor(page, view, (v) => v.hiddenNodes.length === 3);
    assert.deepEqual([v.hiddenNodes, v.hiddenEdges], [['c1', 'c2', 'c3'], ['p2-p1', 'p2-p3']]);
    // Shown again, by the keyboard.
    await page.focus('#tovrel-legend .tovrel-legend-item >> nth=1');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    v = await waitFor(page, view, (v) => v.hiddenNodes.length === 0 && v.hiddenEdges.length === 0);
    await page.click('#btn-Normal');
    save(listText());
    await waitFor(page, view, (v) => v && !v.labels.includes('부산') && v.labels.includes('Seoul City'));
  });

  test('a long legend scrolls above the network\'s buttons', async () => {
    const classes = Array.from({ length: 40 }, (_, i) => `Kind${i} red box`);
    save(listText({ classes: [...CLASSES, ...classes] }));
    await waitFor(page, legendItems, (l) => l.length === 44);
    assert.equal(await page.isVisible('#tovrel-legend'), true);
    assert.deepEqual(await page.evaluate(overlapping), []);
    assert.ok(await page.$eval('#tovrel-legend', (e) => e.scrollHeight > e.clientHeight), 'the legend does not scroll');
    save(listText());
    await waitFor(page, legendItems, (l) => l.length === 4);
  });

  test('a node shown in place again after a layout button has its new look', async () => {
    save(listText({ nodes: NODES.map((n) => n.replace('홍판서', '홍판서_대감')) }));
    await waitFor(page, view, (v) => v.labels.includes('홍판서 대감'));
    await page.click('#btn-Horizontal');
    const v = await waitFor(page, view, (v) => v !== null);
    assert.ok(v.labels.includes('홍판서 대감'), JSON.stringify(v.labels));
    await page.click('#btn-Normal');
  });

  // The PNG the browser downloads when the save button is pressed, with its size and how many
  // of its pixels are not white, read back in the page.
  async function savedPicture() {
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: WAIT_MS }),
      page.click('#tovrel-save-button'),
    ]);
    const bytes = fs.readFileSync(await download.path());
    assert.equal(bytes.subarray(1, 4).toString(), 'PNG');
    const inked = await page.evaluate((data) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => {
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const ctx = c.getContext('2d');
        ctx.drawImage(img, 0, 0);
        const d = ctx.getImageData(0, 0, c.width, c.height).data;
        let n = 0, transparent = 0, green = 0;
        for (let i = 0; i < d.length; i += 4) {
          if (d[i + 3] < 255) transparent++;
          else if (d[i] < 240 || d[i + 1] < 240 || d[i + 2] < 240) n++;
          // The border of the class Place, "green".
          if (d[i] < 60 && d[i + 1] > 100 && d[i + 1] < 160 && d[i + 2] < 60) green++;
        }
        resolve({ inked: n, transparent, green });
      };
      img.src = 'data:image/png;base64,' + data;
    }), bytes.toString('base64'));
    return {
      name: download.suggestedFilename(),
      width: bytes.readUInt32BE(16),
      height: bytes.readUInt32BE(20),
      ...inked,
    };
  }

  test('the picture is the whole network, twice the pixels, on white, named after the list', async () => {
    await waitFor(page, view, (v) => v && v.labels.includes('Seoul City'));
    await freeze(page);
    const before = await evaluate(page, () => ({
      canvas: [document.querySelector('#mynetwork canvas').width, document.querySelector('#mynetwork canvas').height],
      scale: network.getScale(),
      position: network.getViewPosition(),
    }));
    const picture = await savedPicture();
    assert.equal(picture.name, 'tools.png');
    assert.deepEqual([picture.width, picture.height], before.canvas.map((n) => 2 * n));
    assert.equal(picture.transparent, 0);
    assert.ok(picture.inked > 2000, `only ${picture.inked} inked pixels`);
    // The view on the page is as it was.
    const after = await evaluate(page, () => ({ scale: network.getScale(), position: network.getViewPosition() }));
    assert.ok(Math.abs(after.scale - before.scale) < 1e-9 &&
      Math.hypot(after.position.x - before.position.x, after.position.y - before.position.y) < 1e-3,
      JSON.stringify({ before, after }));
    assert.match(await page.textContent('#tovrel-live-message'), /^Saved tools\.png$/);
    await page.screenshot({ path: screenshotPath('live-save') });
    // What the legend hides is left out: the class Place, with its green borders.
    assert.ok(picture.green > 50, `only ${picture.green} green pixels`);
    await page.click('#tovrel-legend .tovrel-legend-item >> nth=1');
    await waitFor(page, view, (v) => v.hiddenNodes.length === 2);
    assert.equal((await savedPicture()).green, 0);
    await page.click('#tovrel-legend .tovrel-legend-item >> nth=1');
    await waitFor(page, view, (v) => v.hiddenNodes.length === 0);
  });

  test('a picture of another site is left out of the saved picture, and said so', async () => {
    save(listText({ nodes: [...NODES, 'x1 Place Remote null http://pictures.example/x.jpg 1',
      'x2 Place Local null pictures/square.jpg 1'] }));
    await waitFor(page, view, (v) => v && v.labels.includes('Remote'));
    await page.waitForFunction(() => Object.values(network.body.nodes)
      .filter((n) => n.imageObj).every((n) => n.imageObj.image.complete && n.imageObj.image.width > 0),
    null, { timeout: WAIT_MS });
    await freeze(page);
    const canvas = await evaluate(page, () => [document.querySelector('#mynetwork canvas').width,
      document.querySelector('#mynetwork canvas').height]);
    const picture = await savedPicture();
    assert.deepEqual([picture.width, picture.height], canvas.map((n) => 2 * n));
    assert.ok(picture.inked > 2000, `only ${picture.inked} inked pixels`);
    await page.waitForFunction(() => /other sites/.test(document.getElementById('tovrel-live-message').textContent),
      null, { timeout: WAIT_MS });
    save(listText());
    await waitFor(page, view, (v) => v && !v.labels.includes('Remote'));
  });

  test('a findings row selects and focuses its node in the error graph', async () => {
    save(listText({ links: [...LINKS, 'p1 nobody parentOf', 'ghost p2 knows'] }));
    await page.waitForSelector('#tovrel-live-findings tr >> nth=2', { timeout: WAIT_MS });
    await freeze(page);
    // The tools and their panels stay clear of the panel and of every button of the page.
    assert.equal(await page.isVisible('#tovrel-legend-button'), false, 'a legend of the error graph');
    await page.click('#tovrel-find-button');
    const overlaps = await page.evaluate(overlapping);
    assert.deepEqual(overlaps, []);
    await page.keyboard.press('Escape');
    const rows = page.locator('#tovrel-live-findings tr');
    await rows.nth(1).click();
    let v = await waitFor(page, view, (v) => v.centred);
    assert.deepEqual(v.selected, ['2']);
    // By the keyboard too.
    await rows.nth(2).focus();
    await page.keyboard.press('Enter');
    v = await waitFor(page, view, (v) => v.centred && v.selected[0] === '3');
    await page.screenshot({ path: screenshotPath('live-findings-focus') });
    save(listText());
    await waitFor(page, view, (v) => v && !v.labels.includes('Syntax Error!'));
  });

  test('every tool is reached by the keyboard and has a name', async () => {
    await page.locator('#mynetwork canvas').click({ position: { x: 5, y: 5 } });
    await page.focus('#btn-Horizontal');
    const reached = [];
    for (let i = 0; i < 8; i++) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => [document.activeElement.id,
        document.activeElement.getAttribute('aria-label') || document.activeElement.textContent]));
    }
    const ids = reached.map((r) => r[0]);
    for (const id of ['tovrel-find-button', 'tovrel-legend-button', 'tovrel-save-button']) {
      assert.ok(ids.includes(id), `${id} not reached: ${ids}`);
    }
    assert.ok(reached.every(([id, name]) => !id.startsWith('tovrel') || name.trim() !== ''), JSON.stringify(reached));
  });
});

// The live page of one list file `name` of text `text`, made in build/browser-test/`suite`/,
// for the tests of a describe(); launchArgs go to launchBrowser. Returns { page }, filled in
// before the tests.
function liveSuite(suite, name, text, launchArgs = []) {
  const shown = {};
  let server;
  let browser;
  before(async () => {
    const folder = path.join(BUILD, 'browser-test', suite);
    fs.rmSync(folder, { recursive: true, force: true });
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, name), text);
    server = await startLive(path.join(folder, name));
    browser = await launchBrowser(...launchArgs);
    await confine(browser.context, { origin: server.origin, base: 'http://localhost:8213' });
    await browser.context.addInitScript(() => { window.PWN = () => { window.pwned = true; }; });
    ({ page: shown.page } = await openPage(browser.context, server.url));
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });
  return shown;
}

describe('live page tools with hostile names', () => {
  const suite = liveSuite('tools-hostile', 'hostile.lst', fs.readFileSync(path.join(FIXTURES, 'hostile.lst')));

  test('labels and names are text in the suggestions and the legend', async () => {
    const { page } = suite;
    await page.click('#tovrel-find-button');
    await page.fill('#tovrel-find-input', '<');
    const shown = await waitFor(page, suggestions, (s) => s.length === 3);
    assert.deepEqual(shown, ['<img/src="x"/onerror="PWN()">n1', '</script><script>PWN()</script>n2',
      'back\\slash"dq<!--<script>n3']);
    await page.fill('#tovrel-find-input', 'script');
    assert.deepEqual(await waitFor(page, suggestions, (s) => s.length === 2),
      ['</script><script>PWN()</script>n2', 'back\\slash"dq<!--<script>n3']);
    await page.click('#tovrel-legend-button');
    assert.deepEqual(await waitFor(page, legendItems, (l) => l.length === 2),
      [['c', 'true'], ['<b>bold</b> (<i>alias</i>)', 'true']]);
    assert.deepEqual(await page.evaluate(() => [
      document.querySelectorAll('#tovrel-live-tools img, #tovrel-live-tools b, #tovrel-live-tools i, #tovrel-live-tools script').length,
      window.pwned]), [0, undefined]);
  });
});

describe('live page tools in Korean', () => {
  const suite = liveSuite('tools-ko', '가족.lst', listText(), [[], { locale: 'ko-KR' }]);

  test('the tools speak Korean and the picture has the list file\'s Korean name', async () => {
    const { page } = suite;
    assert.equal(await page.evaluate(() => navigator.language), 'ko-KR');
    const words = () => [...document.querySelectorAll('#tovrel-live-tools button')].slice(0, 3)
      .map((b) => [b.textContent, b.getAttribute('aria-label')]);
    assert.deepEqual(await page.evaluate(words), [
      ['찾기', '아이디나 이름으로 노드 찾기'],
      ['범례', '클래스와 관계; 누르면 숨기거나 다시 보입니다'],
      ['PNG 저장', '네트워크 전체를 PNG 그림으로 저장'],
    ]);
    await page.click('#tovrel-find-button');
    await page.fill('#tovrel-find-input', 'ㅎ');
    await waitFor(page, suggestions, (s) => s.length === 3);
    assert.equal(await page.textContent('#tovrel-find-count'), '3개 찾음; Enter로 다음 노드');
    // The Enter that ends a syllable in a Korean input method goes to the input method.
    await page.$eval('#tovrel-find-input', (input) => input.dispatchEvent(new KeyboardEvent('keydown',
      { key: 'Enter', isComposing: true, bubbles: true })));
    assert.deepEqual(await page.evaluate(() => network.getSelectedNodes()), []);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('tovrel-find-count').textContent === '3개 중 1번째',
      null, { timeout: WAIT_MS });
    await page.click('#tovrel-legend-button');
    const legend = await page.textContent('#tovrel-legend');
    for (const w of ['클래스', '관계', '노드 3개', '연결 2개', '순서', '이름 없음']) assert.ok(legend.includes(w), `${w} in ${legend}`);
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: WAIT_MS }),
      page.click('#tovrel-save-button'),
    ]);
    assert.equal(download.suggestedFilename(), '가족.png');
    await page.screenshot({ path: screenshotPath('live-tools-ko') });
  });
});

// A family tree of 2,000 people (bench/make_family_list.py) on a laptop's screen, 1366 by 768
// at 125 %: the picture is sized for its labels, the Korean keyboard's double finals find, the
// legend keeps its room beside find's suggestions, and a notice leaves the tools uncovered.
describe('live page tools on a large family tree and a small screen', () => {
  const family = path.join(BUILD, 'browser-test', 'tools-family.lst');
  fs.mkdirSync(path.dirname(family), { recursive: true });
  execFileSync('python3', [path.join(BUILD, '..', 'bench', 'make_family_list.py'), '2000', family]);
  const suite = liveSuite('tools-family', '가계도.lst', fs.readFileSync(family),
    [[], { viewport: { width: 1093, height: 520 }, deviceScaleFactor: 1.25 }]);

  // The size of the PNG that the save button downloads, from its header, and what the page said.
  async function savedSize(page) {
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: WAIT_MS }),
      page.click('#tovrel-save-button'),
    ]);
    const bytes = fs.readFileSync(await download.path());
    assert.equal(bytes.subarray(1, 4).toString(), 'PNG');
    return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20),
      said: await page.textContent('#tovrel-live-message') };
  }

  // The shown nodes' extent with their labels, and the smallest label's height, in the
  // network's units.
  function extent() {
    let left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity, font = Infinity;
    for (const id of network.body.data.nodes.getIds()) {
      const box = network.getBoundingBox(id);
      left = Math.min(left, box.left); right = Math.max(right, box.right);
      top = Math.min(top, box.top); bottom = Math.max(bottom, box.bottom);
      font = Math.min(font, network.body.nodes[id].options.font.size);
    }
    return { width: right - left, height: bottom - top, font };
  }

  test('the picture of a large tree has labels 12 pixels high, or says why not', async (t) => {
    const { page } = suite;
    for (const button of ['#btn-Vertical', '#btn-Horizontal']) {
      await page.click(button);
      await page.waitForFunction(() => network.body.data.nodes.length === 2000 && network.getScale() > 0,
        null, { timeout: WAIT_MS });
      const shown = await page.evaluate(extent);
      const picture = await savedSize(page);
      const canvas = await page.evaluate(() => [document.querySelector('#mynetwork canvas').width,
        document.querySelector('#mynetwork canvas').height]);
      // Far more than the twice-the-canvas of a small graph.
      assert.ok(picture.width * picture.height > 8 * canvas[0] * canvas[1], JSON.stringify({ picture, canvas }));
      const labelPixels = Math.min(picture.width / (shown.width * 1.1), picture.height / (shown.height * 1.1)) * shown.font;
      t.diagnostic(`${button}: ${picture.width} x ${picture.height} pixels, labels ${labelPixels.toFixed(1)} px high`);
      if (/^Saved /.test(picture.said)) {
        assert.ok(labelPixels >= 11.9, JSON.stringify({ labelPixels, picture, shown }));
      } else {
        assert.match(picture.said, /too large for a picture whose labels are 12 pixels high/);
        assert.ok(picture.said.includes(`${picture.width} by ${picture.height} pixels`), picture.said);
      }
    }
    await page.click('#btn-Normal');
  });

  test('two initials typed as one double final find what the two find', async () => {
    const { page } = suite;
    await page.click('#tovrel-find-button');
    const count = async (typed) => {
      await page.fill('#tovrel-find-input', typed);
      return page.evaluate(() => document.getElementById('tovrel-find-count').textContent);
    };
    const apart = await count('ㄱㅅㅇ');
    assert.match(apart, /^\d+ nodes match/);
    assert.equal(await count('ㄳㅇ'), apart);
    assert.equal(await count('ㅂㅅ'), await count('ㅄ'));
    await page.keyboard.press('Escape');
  });

  test('the legend keeps its room beside find\'s suggestions, clear of every button', async () => {
    const { page } = suite;
    await page.click('#tovrel-find-button');
    await page.fill('#tovrel-find-input', 'ㄱ');
    await page.click('#tovrel-legend-button');
    await page.waitForFunction(() => document.querySelectorAll('#tovrel-find-list [role=option]').length === 12,
      null, { timeout: WAIT_MS });
    const sizes = await page.evaluate(() => {
      const legend = document.getElementById('tovrel-legend');
      const shownHeight = legend.getBoundingClientRect().height;
      const max = legend.style.maxHeight;
      legend.style.maxHeight = '';
      const whole = legend.getBoundingClientRect().height;
      legend.style.maxHeight = max;
      const below = Math.min(...[...document.querySelectorAll('.vis-navigation .vis-button, #layout-selection input')]
        .map((b) => b.getBoundingClientRect()).filter((r) => r.height > 0).map((r) => r.top));
      const first = document.getElementById('tovrel-find').getBoundingClientRect().top;
      return { shownHeight, whole, room: below - 8 - first };
    });
    assert.ok(sizes.shownHeight >= Math.min(sizes.whole, sizes.room / 2) - 14, JSON.stringify(sizes));
    assert.deepEqual(await page.evaluate(overlapping), []);
    await page.click('#tovrel-legend-button');
    await page.keyboard.press('Escape');
  });

  test('a notice over the page leaves the tools uncovered', async () => {
    const { page } = suite;
    const listFile = path.join(BUILD, 'browser-test', 'tools-family', '가계도.lst');
    const text = fs.readFileSync(listFile);
    fs.rmSync(listFile);
    await page.waitForSelector('#tovrel-live-notice', { state: 'visible', timeout: WAIT_MS });
    const covered = await page.evaluate(() => {
      const bar = document.getElementById('tovrel-live-notice').getBoundingClientRect();
      return [...document.querySelectorAll('#tovrel-live-tools button')].map((b) => b.getBoundingClientRect())
        .filter((r) => r.height > 0 && r.top < bar.bottom).length;
    });
    assert.equal(covered, 0);
    fs.writeFileSync(listFile, text);
    await page.waitForSelector('#tovrel-live-notice', { state: 'hidden', timeout: WAIT_MS });
    assert.equal(await page.evaluate(() => document.getElementById('tovrel-live-tools').getBoundingClientRect().top), 8);
  });
});
