// The live page of tovrel-serve in Chromium: a list file edited on disk while
// its page is open redraws by itself, in place, and never shows a half-written
// file; a list file added to a served folder gets a live page. tovrel-serve runs on a free loopback port of
// its own; the page's asset base is routed to it. Each change is waited for, not
// timed: bench/live.sh measures how long a save takes to be drawn.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { Worker } from 'node:worker_threads';
import {
  BUILD, WAIT_MS, confine, launchBrowser, openPage, screenshotPath, startLive,
} from '../lib/harness.mjs';

const NODES = ['p1 Person Hong_Gildong', 'p2 Person Hong_Pan'];
const LINKS = ['p2 p1 parentOf'];

// A list file of these node and link lines.
function listText(nodes = NODES, links = LINKS) {
  return ['#PROJECT', 'live test', '#CLASS', 'Person red box', '#RELATION',
    'parentOf null arrow 1', '#NODE', ...nodes, '#LINK', ...links, '#END', ''].join('\n');
}
const P3 = 'p3 Person Hong_Sim';
// tovrel-serve reads a list file once it has been left alone this long (serve/live/live_pages.h).
const QUIET_MS = 150;
// A save that brings findings to a page without any waits this much longer (--findings-quiet).
const FINDINGS_QUIET_MS = 500;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const list = path.join(BUILD, 'browser-test', 'live', 'family.lst');

// The live page of a describe()'s own list file, build/browser-test/<suite>/family.lst, first
// saved as `first`: filled in before its tests with { server, browser, page } (tovrel-serve
// and a browser showing the page), closed after them.
function livePage(suite, first) {
  const live = { file: path.join(BUILD, 'browser-test', suite, 'family.lst') };
  before(async () => {
    fs.rmSync(path.dirname(live.file), { recursive: true, force: true });
    fs.mkdirSync(path.dirname(live.file), { recursive: true });
    fs.writeFileSync(live.file, first);
    live.server = await startLive(live.file);
    live.browser = await launchBrowser();
    await confine(live.browser.context, { origin: live.server.origin, base: 'http://localhost:8213' });
    ({ page: live.page } = await openPage(live.browser.context, live.server.url));
  });
  after(async () => {
    await live.browser?.close();
    await live.server?.stop();
  });
  return live;
}

// Saves the list file the way an editor that writes in place does.
function save(text) {
  fs.writeFileSync(list, text);
}

// Saves `first`, and `pauseMs` later `second`, on a thread of its own, so that the tests' own
// work cannot stretch the pause. Resolves to how long the first text stood.
function saveTwice(first, second, pauseMs) {
  const worker = new Worker(`
    const { parentPort, workerData: { list, first, second, pauseMs } } = require('node:worker_threads');
    const fs = require('node:fs');
    fs.writeFileSync(list, first);
    const saved = performance.now();
    Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, pauseMs);
    fs.writeFileSync(list, second);
    parentPort.postMessage(performance.now() - saved);
  `, { eval: true, workerData: { list, first, second, pauseMs } });
  return new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
}

// What the page shows now, read again after a reload that the page made itself.
async function shown(page) {
  for (;;) {
    try {
      return await page.evaluate(() => ({
        ids: typeof network !== 'undefined' && network && network.body
          ? network.body.data.nodes.getIds() : [],
        labels: typeof network !== 'undefined' && network && network.body
          ? network.body.data.nodes.get().map((n) => n.label) : [],
        marker: window.liveTestMarker === true,
        direction: document.getElementById('direction')?.value,
        notice: document.getElementById('tovrel-live-notice')?.style.display === 'block'
          ? document.getElementById('tovrel-live-notice').textContent : '',
        findings: document.getElementById('tovrel-live-findings')?.style.display === 'block'
          ? [...document.querySelectorAll('#tovrel-live-findings tr')]
            .map((tr) => [tr.cells[0].textContent, tr.cells[1].textContent]) : [],
      }));
    } catch (e) {
      if (!/context was destroyed|navigation/i.test(String(e))) throw e;
      await sleep(20);
    }
  }
}

// Waits for `check` to hold of what the page shows, and returns it.
async function shows(page, check) {
  const start = Date.now();
  let last;
  while (Date.now() - start < WAIT_MS) {
    last = await shown(page);
    if (check(last)) return last;
    await sleep(25);
  }
  assert.fail(`not shown within ${WAIT_MS} ms: ${JSON.stringify(last)}`);
}

// Saves `half`, and `pauseMs` later `whole`, while watching the page for the error graph until
// the node `id` of the whole file is drawn, and half a second after.
async function saveInTwoSteps(page, half, whole, pauseMs, id) {
  let sawError = false;
  let watching = true;
  const watcher = (async () => {
    while (watching) {
      if ((await shown(page)).ids.includes('Error')) sawError = true;
      await sleep(10);
    }
  })();
  const halfStood = await saveTwice(half, whole, pauseMs);
  await shows(page, (s) => s.ids.includes(id));
  await sleep(500);
  watching = false;
  await watcher;
  return { halfStood, sawError };
}

describe('live page', () => {
  const live = livePage('live', listText());
  let page;
  before(() => { ({ page } = live); });

  test('a new node line is drawn after the save', async () => {
    await shows(page, (s) => s.ids.length === 2);
    save(listText([...NODES, P3]));
    const s = await shows(page, (s) => s.ids.includes('p3'));
    assert.deepEqual(s.ids.sort(), ['p1', 'p2', 'p3']);
  });

  test('new looks for the same nodes keep the page, its layout and its zoom', async () => {
    await page.click('#btn-Vertical');
    await page.evaluate(() => {
      window.liveTestMarker = true;
      network.moveTo({ scale: 0.5, animation: false });
    });
    save(listText(['p1 Person Hong_Gildong', 'p2 Person Hong_Pan_Senior', P3]));
    const s = await shows(page, (s) => s.labels.includes('Hong Pan Senior'));
    assert.equal(s.marker, true, 'the page was reloaded');
    assert.equal(s.direction, 'UD');
    assert.equal(await page.evaluate(() => network.getScale()), 0.5);
  });

  test('a broken link shows the error graph, and the mended file the graph', async () => {
    save(listText(NODES, [...LINKS, 'p1 nobody parentOf']));
    await shows(page, (s) => s.ids.includes('Error'));
    save(listText());
    const s = await shows(page, (s) => !s.ids.includes('Error') && s.ids.length === 2);
    assert.deepEqual(s.ids.sort(), ['p1', 'p2']);
  });

  test('the findings panel lists each finding with its line, and goes with the mend', async () => {
    save(listText(NODES, [...LINKS, 'p1 nobody parentOf', 'ghost p2 knows']));
    let s = await shows(page, (s) => s.findings.length === 3);
    assert.deepEqual(s.findings, [
      ['line 13: knows: invalid Relation name', 'ghost p2 knows'],
      ['line 13: ghost: invalid Source name', 'ghost p2 knows'],
      ['line 12: nobody: invalid Target name', 'p1 nobody parentOf'],
    ]);
    // Clear of the layout buttons, and of the network's own buttons at its bottom.
    const overlaps = await page.evaluate(() => {
      const panel = document.getElementById('tovrel-live-findings').getBoundingClientRect();
      const buttons = [...document.querySelectorAll('#layout-selection input, .vis-navigation .vis-button')];
      return buttons.filter((b) => {
        const r = b.getBoundingClientRect();
        return r.left < panel.right && panel.left < r.right && r.top < panel.bottom && panel.top < r.bottom;
      }).map((b) => b.id || b.className);
    });
    assert.deepEqual(overlaps, []);
    await page.screenshot({ path: screenshotPath('live-findings') });
    // One line further down: the same error graph, redrawn in place with the new lines.
    await page.evaluate(() => { window.liveTestMarker = true; });
    save('\n' + listText(NODES, [...LINKS, 'p1 nobody parentOf', 'ghost p2 knows']));
    s = await shows(page, (s) => s.findings.length === 3 && s.findings[2][0].startsWith('line 13'));
    assert.equal(s.marker, true, 'the page was reloaded');
    save(listText());
    s = await shows(page, (s) => !s.ids.includes('Error') && s.ids.length === 2);
    assert.deepEqual(s.findings, []);
  });

  test('a hostile line in the panel is text', async () => {
    const hostile = 'p1 <img/src=x/onerror=window.pwned=1> parentOf <b>bold</b> </script>';
    save(listText(NODES, [...LINKS, hostile]));
    const s = await shows(page, (s) => s.findings.length === 1);
    assert.deepEqual(s.findings, [
      ['line 12: <img/src=x/onerror=window.pwned=1>: invalid Target name', hostile]]);
    assert.deepEqual(await page.evaluate(() => [
      document.querySelectorAll('#tovrel-live-findings img, #tovrel-live-findings b').length,
      window.pwned]), [0, undefined]);
    save(listText());
    await shows(page, (s) => s.findings.length === 0 && s.ids.length === 2);
  });

  test('a file saved half-written and then whole never shows the error graph', async (t) => {
    const whole = listText([...NODES, P3], [...LINKS, 'p3 p1 parentOf']);
    // Cut inside the relation's name: the half file alone gives the error graph.
    const half = whole.slice(0, whole.indexOf('p3 p1 parentOf') + 'p3 p1 par'.length);
    // The half file stands longer than tovrel-serve takes between two looks at the file, and
    // less than QUIET_MS. A machine too busy to save again within that has not tried the
    // case: the server may rightly have shown the half file, and the case is tried again.
    const stood = [];
    for (let attempt = 1; attempt <= 5; attempt++) {
      if (attempt > 1) save(listText());
      await shows(page, (s) => s.ids.length === 2 && !s.ids.includes('Error'));
      const { halfStood, sawError } = await saveInTwoSteps(page, half, whole, 60, 'p3');
      stood.push(Math.round(halfStood));
      if (halfStood < QUIET_MS - 30) {
        assert.deepEqual((await shown(page)).ids.sort(), ['p1', 'p2', 'p3']);
        assert.equal(sawError, false);
        return;
      }
    }
    t.skip(`the machine was too busy to save twice within ${QUIET_MS - 30} ms (${stood.join(', ')} ms)`);
  });

  test('a save in two steps 300 ms apart never shows the findings of its first half', async (t) => {
    const whole = listText([...NODES, P3, 'p4 Person Hong_Four'], [...LINKS, 'p4 p1 parentOf']);
    const half = whole.slice(0, whole.indexOf('p4 p1 parentOf') + 'p4 p1 par'.length);
    const stood = [];
    for (let attempt = 1; attempt <= 3; attempt++) {
      save(listText([...NODES, P3]));
      await shows(page, (s) => s.ids.length === 3 && !s.ids.includes('p4'));
      const { halfStood, sawError } = await saveInTwoSteps(page, half, whole, 300, 'p4');
      stood.push(Math.round(halfStood));
      // Left alone longer than the server waits, the half file may rightly be shown.
      if (halfStood < QUIET_MS + FINDINGS_QUIET_MS - 100) {
        assert.equal(sawError, false);
        return;
      }
    }
    t.skip(`the machine was too busy to save twice within ${QUIET_MS + FINDINGS_QUIET_MS - 100} ms (${stood.join(', ')} ms)`);
  });

  test('every save of the same size is drawn, however the editor writes it', async () => {
    // Each save changes p2's label to another of the same length.
    const labelled = (label) => listText([NODES[0], `p2 Person ${label}`]);
    const saves = [
      ['renamed to a backup and written anew, as vim', (before, after) => {
        fs.renameSync(list, list + '~');
        save(labelled(after));
        fs.rmSync(list + '~');
      }],
      ['written in place, as vim with backupcopy=yes', (before, after) => save(labelled(after))],
      ['a temporary file moved over it', (before, after) => {
        fs.writeFileSync(list + '.tmp', labelled(after));
        execFileSync('mv', [list + '.tmp', list]);
      }],
      ['sed -i', (before, after) => execFileSync('sed', ['-i', `s/${before}/${after}/`, list])],
      ['its time of change put back', (before, after) => {
        const { atime, mtime } = fs.statSync(list);
        save(labelled(after));
        fs.utimesSync(list, atime, mtime);
      }],
    ];
    save(labelled('Saved000'));
    await shows(page, (s) => s.labels.includes('Saved000'));
    let before = 'Saved000';
    for (const [i, [name, saveAs]] of saves.entries()) {
      const after = `Saved00${i + 1}`;
      saveAs(before, after);
      const s = await shows(page, (s) => s.labels.includes(after) || s.ids.includes('Error'));
      assert.ok(s.labels.includes(after), name);
      before = after;
    }
    save(listText([...NODES, P3]));
    await shows(page, (s) => s.ids.includes('p3'));
  });

  test('a removed list file is a notice, and the graph comes back with the file', async () => {
    fs.renameSync(list, list + '.moved');
    const s = await shows(page, (s) => s.notice !== '');
    assert.equal(s.notice, 'family.lst was removed or renamed');
    fs.renameSync(list + '.moved', list);
    await shows(page, (s) => s.notice === '' && s.ids.includes('p3'));
  });
});

describe('live page of a tovrel-serve that stops', () => {
  test('says over the page that the server has gone, and what to open', async () => {
    const gone = path.join(BUILD, 'browser-test', 'live-gone');
    fs.rmSync(gone, { recursive: true, force: true });
    fs.mkdirSync(gone, { recursive: true });
    fs.writeFileSync(path.join(gone, 'family.lst'), listText());
    const stopping = await startLive(path.join(gone, 'family.lst'));
    const viewer = await launchBrowser();
    try {
      await confine(viewer.context, { origin: stopping.origin, base: 'http://localhost:8213' });
      const { page } = await openPage(viewer.context, stopping.url);
      await shows(page, (s) => s.ids.includes('p1'));
      await stopping.stop();
      const s = await shows(page, (s) => s.notice !== '');
      assert.match(s.notice, /^tovrel-serve has stopped: .*open the address it prints\.$/);
      assert.ok(s.ids.includes('p1'), 'the graph stays under the notice');
    } finally {
      await viewer.close();
      await stopping.stop();
    }
  });
});

// What the network draws now: its nodes where they stand and its edges with their vis ids
// (keyed by ends and label: each relation of these tests is labelled with its name),
// the view, and whether the page is still the one first loaded.
function drawing() {
  const positions = network.getPositions();
  return {
    nodes: network.body.data.nodes.get().map((n) => `${n.id} ${n.label}`).sort(),
    positions,
    edges: network.body.data.edges.get().map((e) => ({
      id: e.id, key: JSON.stringify([e.from, e.to, e.label]), hidden: !!e.hidden,
    })),
    scale: network.getScale(),
    view: network.getViewPosition(),
    marker: window.liveTestMarker === true,
    selected: network.getSelection(),
  };
}

const keyOf = (link) => {
  const [from, to, relation] = link.split(' ');
  return JSON.stringify([from, to, relation]);
};

const near = (a, b) => Math.hypot(a.x - b.x, a.y - b.y) < 1e-6;

function countsOf(keys) {
  const counts = new Map();
  for (const key of keys) counts.set(key, (counts.get(key) ?? 0) + 1);
  return counts;
}

// The page reads again what it draws, after whatever reload it made.
async function drawn(page, check) {
  const start = Date.now();
  let last;
  while (Date.now() - start < WAIT_MS) {
    try {
      last = await page.evaluate(drawing);
      if (check(last)) return last;
    } catch (e) {
      if (!/context was destroyed|navigation|network is not defined|null/i.test(String(e))) throw e;
    }
    await sleep(25);
  }
  assert.fail(`not drawn within ${WAIT_MS} ms: ${JSON.stringify(last)}`);
}

const NODES3 = [...NODES, P3];
// p2 and p1 are met by parallel edges: two of one relation, one of another.
const LINKS3 = ['p2 p1 parentOf', 'p2 p1 parentOf', 'p2 p1 knows', 'p3 p1 knows', 'p2 p3 parentOf'];
// A list file of two relations, parentOf and knows, each labelled with its name.
const inPlaceText = (nodes, links) => ['#PROJECT', 'in place', '#CLASS', 'Person red box', '#RELATION',
  'parentOf null arrow 1', 'knows null line 1', '#NODE', ...nodes, '#LINK', ...links, '#END', ''].join('\n');

describe('changes drawn in place', () => {
  const live = livePage('live-in-place', inPlaceText(NODES3, LINKS3));
  const { file } = live;
  const text = inPlaceText;
  let page;
  before(() => { ({ page } = live); });

  // Each change from the starting file: its node and link lines. The network keeps its
  // nodes' positions (physics is stopped, so that only a redraw could move them), its view,
  // the vis ids of the edges whose ends, label and title are still there, and the selection
  // of what stays.
  const ADDED = [[...NODES3, 'p4 Person Hong_Four'], [...LINKS3, 'p4 p1 parentOf']];
  const changes = [
    ['a node added, with its edge', [ADDED]],
    ['a node added, then another label changed', [ADDED,
      [[NODES[0], 'p2 Person Hong_Pan_Senior', P3, 'p4 Person Hong_Four'], ADDED[1]]]],
    ['a node removed, with its edges', [[NODES, ['p2 p1 parentOf', 'p2 p1 parentOf', 'p2 p1 knows']]]],
    ['a node renamed (its id changed)', [[[...NODES, 'q3 Person Hong_Sim'],
      ['p2 p1 parentOf', 'p2 p1 parentOf', 'p2 p1 knows', 'q3 p1 knows', 'p2 q3 parentOf']]]],
    ['an edge added beside its twin, then taken away again', [[NODES3, ['p2 p1 parentOf', ...LINKS3]],
      [NODES3, LINKS3]]],
    ['the first of two twin edges removed', [[NODES3, LINKS3.slice(1)]]],
    ['the parallel edge of another relation removed', [[NODES3, LINKS3.filter((l) => l !== 'p2 p1 knows')]]],
    ['a relation changed, among parallel edges', [[NODES3,
      ['p2 p1 parentOf', 'p2 p1 knows', 'p2 p1 knows', 'p3 p1 knows', 'p2 p3 parentOf']]]],
    ['a label changed', [[['p1 Person Hong_Gildong', 'p2 Person Hong_Pan_Senior', P3], LINKS3]]],
  ];
  // Waits for the drawing of these node and link lines.
  const drawnAs = (nodes, links) => {
    const labelled = nodes.map((n) => n.split(' ')).map(([id, , label]) => `${id} ${label.replace(/_/g, ' ')}`);
    const want = countsOf(links.map(keyOf));
    return drawn(page, (d) => d.nodes.join() === labelled.sort().join() && d.edges.length === links.length &&
      [...want].every(([k, n]) => d.edges.filter((e) => e.key === k).length === n));
  };
  for (const [name, saves] of changes) {
    test(name, async () => {
      fs.writeFileSync(file, text(NODES3, LINKS3));
      let before = await drawnAs(NODES3, LINKS3);
      await page.evaluate(() => {
        window.liveTestMarker = true;
        network.setOptions({ physics: false });
        network.moveTo({ position: { x: 40, y: -30 }, scale: 0.7, animation: false });
      });
      for (const [nodes, links] of saves) {
        await page.evaluate(() => {
          network.selectNodes(network.body.data.nodes.getIds());
          window.nodesCame = [];
          window.nodesWent = [];
          const data = network.body.data.nodes;
          if (window.nodesWatched === data) return;
          window.nodesWatched = data;
          data.on('add', (event, { items }) => window.nodesCame.push(...items));
          data.on('remove', (event, { items }) => window.nodesWent.push(...items));
        });
        before = await page.evaluate(drawing);
        fs.writeFileSync(file, text(nodes, links));
        const after = await drawnAs(nodes, links);
        const ids = nodes.map((n) => n.split(' ')[0]).sort();
        assert.equal(after.marker, true, 'the page was reloaded');
        // Only the nodes that came were added, and only the ones that went removed.
        const had = before.nodes.map((n) => n.split(' ')[0]);
        assert.deepEqual(await page.evaluate(() => [window.nodesCame.sort(), window.nodesWent.sort()]),
          [ids.filter((i) => !had.includes(i)), had.filter((i) => !ids.includes(i))]);
        assert.ok(Math.abs(after.scale - 0.7) < 1e-9, `scale ${after.scale}`);
        assert.ok(near(after.view, { x: 40, y: -30 }), `view ${JSON.stringify(after.view)}`);
        for (const id of ids.filter((i) => before.positions[i])) {
          assert.ok(near(after.positions[id], before.positions[id]), `node ${id} moved`);
        }
        for (const id of ids.filter((i) => !before.positions[i])) {
          assert.ok(Number.isFinite(after.positions[id].x) && Number.isFinite(after.positions[id].y), id);
        }
        // As many edges of each key keep their ids as the key has both before and after.
        const kept = before.edges.filter((e) => after.edges.some((a) => a.id === e.id && a.key === e.key));
        const hadKeys = countsOf(before.edges.map((e) => e.key));
        const keep = [...countsOf(links.map(keyOf))].reduce((sum, [k, n]) => sum + Math.min(n, hadKeys.get(k) ?? 0), 0);
        assert.equal(kept.length, keep, 'edges drawn again');
        assert.equal(new Set(after.edges.map((e) => e.id)).size, after.edges.length);
        // What went is no longer selected.
        assert.deepEqual(after.selected.nodes.sort(), ids.filter((i) => before.positions[i]));
        assert.ok(after.selected.edges.every((id) => after.edges.some((e) => e.id === id)), 'a removed edge selected');
      }
      await page.evaluate(() => network.setOptions({ physics: { enabled: true } }));
    });
  }

  test('2,000 nodes added come in one call, and go in one', async () => {
    const many = Array.from({ length: 2000 }, (_, i) => `m${i} Person Many_${i}`);
    fs.writeFileSync(file, text(NODES3, LINKS3));
    await drawnAs(NODES3, LINKS3);
    await page.evaluate(() => {
      network.setOptions({ physics: false });
      window.nodeCalls = [];
      network.body.data.nodes.on('*', (event, { items }) => window.nodeCalls.push(`${event} ${items.length}`));
    });
    fs.writeFileSync(file, text([...NODES3, ...many], LINKS3));
    await drawnAs([...NODES3, ...many], LINKS3);
    fs.writeFileSync(file, text(NODES3, LINKS3));
    await drawnAs(NODES3, LINKS3);
    assert.deepEqual(await page.evaluate(() => window.nodeCalls), ['add 2000', 'remove 2000']);
    await page.evaluate(() => network.setOptions({ physics: { enabled: true } }));
  });
});

describe('changes drawn in place, then the layouts', () => {
  const live = livePage('live-in-place-layouts', inPlaceText(NODES, ['p2 p1 parentOf']));
  const { file } = live;
  const text = inPlaceText;
  let page;
  before(() => { ({ page } = live); });

  test('a hierarchical layout lays out the added nodes again, below their parents', async () => {
    await drawn(page, (d) => d.nodes.length === 2);
    await page.click('#btn-Vertical');
    await page.evaluate(() => { window.liveTestMarker = true; });
    fs.writeFileSync(file, text([...NODES, P3, 'p4 Person Hong_Four'],
      ['p2 p1 parentOf', 'p1 p3 parentOf', 'p3 p4 parentOf']));
    const d = await drawn(page, (d) => d.nodes.length === 4 && d.edges.length === 3);
    assert.equal(d.marker, true, 'the page was reloaded');
    const y = (id) => d.positions[id].y;
    assert.ok(y('p2') < y('p1') && y('p1') < y('p3') && y('p3') < y('p4'), JSON.stringify(d.positions));
  });

  test('a layout button draws the graph as it is now, with the filters', async () => {
    fs.writeFileSync(file, text([...NODES, 'p5 Person Hong_Five'], ['p2 p1 parentOf', 'p5 p1 knows']));
    await drawn(page, (d) => d.nodes.some((n) => n.startsWith('p5 ')));
    // The relation knows hidden in the legend, then the free layout.
    await page.click('#tovrel-legend-button');
    await page.click('#tovrel-legend .tovrel-legend-item >> nth=2');
    await drawn(page, (d) => d.edges.some((e) => e.hidden));
    await page.click('#btn-Normal');
    const d = await drawn(page, (d) => d.nodes.length === 3 && d.edges.length === 2 &&
      d.edges.every((e) => e.hidden === e.key.includes('knows')));
    assert.deepEqual(d.nodes, ['p1 Hong Gildong', 'p2 Hong Pan', 'p5 Hong Five']);
    assert.equal(d.marker, true, 'the page was reloaded');
    // And a change after that is drawn in place on the network that the button made.
    fs.writeFileSync(file, text([...NODES, 'p5 Person Hong_Five', 'p6 Person Hong_Six'],
      ['p2 p1 parentOf', 'p5 p1 knows', 'p6 p5 knows']));
    const later = await drawn(page, (d) => d.nodes.length === 4 && d.edges.length === 3);
    assert.deepEqual(later.edges.map((e) => e.hidden), [false, true, true]);
    assert.equal(later.marker, true, 'the page was reloaded');
  });
});

describe('the arrangement across a save that does not draw the graph', () => {
  const live = livePage('live-arrangement', inPlaceText(NODES3, LINKS3));
  const { file } = live;
  let page;
  before(() => { ({ page } = live); });

  // Each save that stands in for the graph until the next brings it back, with a node more.
  const standIns = [
    ['an error graph', inPlaceText(NODES3, [...LINKS3, 'p1 nobody parentOf'])],
    ['a notice graph', '#PROJECT\nin place\n#Notes\nnot a section\n'],
    ['an empty graph', inPlaceText([], [])],
    ['a file left empty', ''],
  ];
  const back = [[...NODES3, 'p4 Person Hong_Four'], [...LINKS3, 'p4 p1 parentOf']];
  for (const [name, standIn] of standIns) {
    test(`after ${name}, the nodes that stayed and the view come back`, async () => {
      fs.writeFileSync(file, inPlaceText(NODES3, LINKS3));
      await drawn(page, (d) => d.nodes.length === 3 && !d.nodes.some((n) => n.startsWith('p4 ')));
      // Physics stopped, so that only a redraw could move the nodes.
      await page.evaluate(() => {
        window.liveTestMarker = true;
        network.setOptions({ physics: false });
        network.moveTo({ position: { x: 40, y: -30 }, scale: 0.7, animation: false });
      });
      const before = await page.evaluate(drawing);
      fs.writeFileSync(file, standIn);
      await drawn(page, (d) => !d.nodes.some((n) => n.startsWith('p1 ')));
      // Looked at more closely while it shows.
      await page.evaluate(() => network.moveTo({ position: { x: 500, y: 400 }, scale: 1.3, animation: false }));
      fs.writeFileSync(file, inPlaceText(...back));
      const after = await drawn(page, (d) => d.nodes.length === 4 && d.edges.length === back[1].length);
      assert.equal(after.marker, true, 'the page was reloaded');
      for (const id of ['p1', 'p2', 'p3']) {
        assert.ok(near(after.positions[id], before.positions[id]),
          `${id} at ${JSON.stringify(after.positions[id])}, not ${JSON.stringify(before.positions[id])}`);
      }
      assert.ok(Number.isFinite(after.positions.p4.x) && Number.isFinite(after.positions.p4.y));
      assert.ok(Math.abs(after.scale - 0.7) < 1e-9, `scale ${after.scale}`);
      assert.ok(near(after.view, { x: 40, y: -30 }), `view ${JSON.stringify(after.view)}`);
      await page.evaluate(() => network.setOptions({ physics: { enabled: true } }));
    });
  }
});

describe('a served folder', () => {
  test('a list file added after the start gets its live page, announced and listed', async () => {
    const folder = path.join(BUILD, 'browser-test', 'live-folder', 'maps');
    fs.rmSync(path.dirname(folder), { recursive: true, force: true });
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, 'a.lst'), listText());
    const served = await startLive(folder, { page: 'a.lst' });
    const viewer = await launchBrowser();
    try {
      const every = /\n {2}every live page: (http:\/\/\S+)\n/.exec(served.output())?.[1];
      assert.ok(every, served.output());
      fs.writeFileSync(path.join(folder, 'c.lst'), listText([...NODES, P3]));
      const start = Date.now();
      let announced;
      while (!announced && Date.now() - start < WAIT_MS) {
        announced = /tovrel-serve: new list file (.*c\.lst): live page at (http:\/\/\S+)\n/.exec(served.output());
        await sleep(25);
      }
      assert.ok(announced, `not announced within ${WAIT_MS} ms:\n${served.output()}`);
      const address = announced[2];
      // Listed under the secret address, and nowhere on the public list of every page.
      const listed = await (await fetch(every)).text();
      assert.ok(listed.includes(new URL(address).pathname), listed);
      const everyPage = await (await fetch(served.origin + '/')).text();
      assert.equal(everyPage.includes('/live/'), false, everyPage);
      // Its page draws, and follows the file.
      await confine(viewer.context, { origin: served.origin, base: 'http://localhost:8213' });
      const { page } = await openPage(viewer.context, address);
      await shows(page, (s) => s.ids.length === 3);
      fs.writeFileSync(path.join(folder, 'c.lst'), listText([...NODES, P3, 'p4 Person Hong_Four']));
      const s = await shows(page, (s) => s.ids.includes('p4'));
      assert.deepEqual(s.ids.sort(), ['p1', 'p2', 'p3', 'p4']);
    } finally {
      await viewer.close();
      await served.stop();
    }
  });
});
