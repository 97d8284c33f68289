// The viewer benchmark: the pages of tovrel2 for generated list files, drawn in headless
// Chromium by each library in turn (vis 4.21.0, stock vis-network as npm ships it, the asset
// tree's patched vis-network, and any other build named), each in a fresh page, one after the
// other for each graph. bench/viewer.sh runs it; its usage is there.
//
// For each graph and library, in one page, as a user goes: the free layout (the time to the
// first drawing, the frames per second in the 5 s after it, the time until the network comes
// to rest), then the Vertical button and then the Horizontal one (the time from the click to
// the tree drawn, and to its rest). At each rest: the frames drawn and the main thread's busy
// time in the 3 s after it (a network at rest should cost nothing), and the layout's two
// figures (browser/lib/layout-quality.mjs). A network that does not come to rest within the
// limit is measured at the limit, its figures marked as moving. Beside them, the reference of
// the figures: stock vis-network's own stabilize() on the same page and layout, run until its
// `stabilized` event.
//
// Every request for /Graph/vis/dist/FILE is answered from the library's dist folder; any
// other request (the pages' pictures) gets 404, alike for all.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { layoutQuality } from '../browser/lib/layout-quality.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'browser', 'package.json'));
const { chromium } = require('playwright-core');

const FPS_WINDOW_MS = 5000;
const AT_REST_MS = 3000;
const VIEWS = { free: { name: 'free' }, UD: { name: 'Vertical', button: 'btn-Vertical' },
  LR: { name: 'Horizontal', button: 'btn-Horizontal' } };

const usage = `usage: bench/viewer.sh [--quick] [--sizes N,...] [--families N,...] [--tree-families N,...]
    [--views free,UD,LR] [--libraries KEY,...] [--library KEY=DIST]... [--rest-limit S]
    [--old-rest-limit S] [--first-limit S] [--no-reference] [--out DIR]`;
const { values: options } = parseArgs({
  options: {
    quick: { type: 'boolean' },
    sizes: { type: 'string' },
    families: { type: 'string' },
    'tree-families': { type: 'string' },
    views: { type: 'string' },
    libraries: { type: 'string' },
    library: { type: 'string', multiple: true, default: [] },
    'rest-limit': { type: 'string' },
    'old-rest-limit': { type: 'string' },
    'first-limit': { type: 'string', default: '300' },
    'no-reference': { type: 'boolean' },
    out: { type: 'string', default: path.join(root, 'build', 'bench') },
    help: { type: 'boolean' },
  },
});
if (options.help) {
  console.log(usage);
  process.exit(0);
}
const fail = (why) => {
  console.error(`viewer.mjs: ${why}\n${usage}`);
  process.exit(2);
};
const counts = (text, name) => {
  if (text === '') return [];
  if (!/^[1-9][0-9]*(,[1-9][0-9]*)*$/.test(text)) fail(`--${name} takes node counts, as 1000,5000`);
  return text.split(',').map(Number);
};
const secondsOption = (name, fallback) => {
  const text = options[name] ?? fallback;
  if (!/^[1-9][0-9]*$/.test(text)) fail(`--${name} takes whole seconds`);
  return Number(text) * 1000;
};

// The graphs: random ones of bench/make_big_list.py (1.5 links a node), shown in the free
// layout alone, family trees of bench/make_family_list.py shown in all three, and larger
// family trees in the two tree views alone.
const quick = options.quick === true;
const randomSizes = counts(options.sizes ?? (quick ? '' : '2000,5000'), 'sizes');
const familySizes = counts(options.families ?? (quick ? '1000' : '200,1000'), 'families');
const treeFamilySizes = counts(options['tree-families'] ?? (quick ? '' : '3000'), 'tree-families');
const views = (options.views ?? 'free,UD,LR').split(',');
if (views.some((v) => !VIEWS[v])) fail('--views takes free, UD and LR');
const FIRST_LIMIT_MS = secondsOption('first-limit');
const REST_LIMIT_MS = secondsOption('rest-limit', quick ? '60' : '300');
const OLD_REST_LIMIT_MS = secondsOption('old-rest-limit', quick ? '30' : '60');

const ALL_LIBRARIES = [
  { key: 'old', name: 'vis 4.21.0', dist: path.join(root, 'browser', 'node_modules', 'vis', 'dist'), restLimit: OLD_REST_LIMIT_MS },
  { key: 'stock', name: 'stock 10.1.5', dist: path.join(options.out, 'stock', 'dist'), restLimit: REST_LIMIT_MS },
  // VIEWER_DIST: another build of the tree's dist/ in its place, say one made with fewer patches.
  { key: 'tree', name: 'tree', dist: path.resolve(process.env.VIEWER_DIST || path.join(root, 'build', 'assets', 'dist')), restLimit: REST_LIMIT_MS },
  ...options.library.map((spec) => {
    const m = /^([\w.-]+)=(.+)$/.exec(spec);
    if (!m) fail('--library takes NAME=DIST_FOLDER');
    return { key: m[1], name: m[1], dist: path.resolve(m[2]), restLimit: REST_LIMIT_MS };
  }),
];
const chosen = (options.libraries ?? ALL_LIBRARIES.map((l) => l.key).join(',')).split(',');
const LIBRARIES = ALL_LIBRARIES.filter((l) => chosen.includes(l.key));
if (LIBRARIES.length !== chosen.length) fail(`--libraries takes ${ALL_LIBRARIES.map((l) => l.key).join(', ')}`);
for (const l of LIBRARIES) if (!fs.existsSync(path.join(l.dist, 'vis.js'))) fail(`no vis.js in ${l.dist}`);
const reference = !options['no-reference'] && ALL_LIBRARIES[1];

// ------------------------------------------------------------------ the pages

const pagesDir = path.join(options.out, 'viewer');
fs.mkdirSync(pagesDir, { recursive: true });
const graphs = [
  ...randomSizes.map((n) => ({ name: `random ${n.toLocaleString('en')}`, file: `nodes-${n}`, views: ['free'],
    make: ['make_big_list.py', String(n), String(Math.floor(n * 3 / 2))] })),
  ...familySizes.map((n) => ({ name: `family ${n.toLocaleString('en')}`, file: `family-${n}`, views,
    make: ['make_family_list.py', String(n)] })),
  ...treeFamilySizes.map((n) => ({ name: `family ${n.toLocaleString('en')}`, file: `family-${n}`, views: ['UD', 'LR'],
    make: ['make_family_list.py', String(n)] })),
].map((g) => ({ ...g, views: g.views.filter((v) => views.includes(v)) })).filter((g) => g.views.length);
for (const g of graphs) {
  const [script, ...args] = g.make;
  const list = path.join(pagesDir, `${g.file}.lst`);
  const made = spawnSync('python3', [path.join(root, 'bench', script), ...args, list], { encoding: 'utf8' });
  if (made.status !== 0) throw new Error(`${script}: ${made.stderr}`);
  const converted = spawnSync(path.join(root, 'build', 'tovrel2'), [path.basename(list)], { cwd: pagesDir, encoding: 'utf8' });
  if (converted.status !== 0) throw new Error(`tovrel2 ${list}: ${converted.stderr}`);
}

// ------------------------------------------------------------- in the page

// Runs in the page before its scripts. The first drawing is the end of the script run in
// which a canvas first gets ink that stays: a microtask after the first drawing call looks
// whether that canvas still holds ink when the script has run (a library may draw the
// nodes once to measure them and clear the canvas again), or else waits for the next
// drawing call. A timer set at the first ink does not tell the end of that run: while the
// frames take long, Chromium runs the next frames before the timer, which then fired
// seconds later. The hooks on the canvas are taken away again at the first drawing, and put
// back by arm() before a button is clicked, for the drawing of the tree.
// The page's global `network` is watched as the page sets it: the drawings and the first
// `stabilized` event of the network it holds now are noted from its birth on.
// With `reference`, the network of that view is instead made to stabilize() at its birth (for
// UD or LR the free one is first replaced by a click of the view's button).
function instrument({ reference, button }) {
  const bench = { first: null, frames: [], stopped: null, steps: null, since: null, clicked: null, ref: null };
  window.__bench = bench;
  const proto = CanvasRenderingContext2D.prototype;
  const names = ['fill', 'stroke', 'fillText', 'drawImage', 'fillRect', 'strokeRect'];
  const real = Object.fromEntries(names.map((n) => [n, proto[n]]));
  const getImageData = proto.getImageData;
  const holdsInk = (canvas) => {
    const data = getImageData.call(canvas.getContext('2d'), 0, 0, canvas.width, canvas.height).data;
    for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) return true;
    return false;
  };
  const hook = () => {
    let waiting = false;
    for (const name of names) {
      proto[name] = function (...args) {
        if (!waiting && bench.first === null) {
          waiting = true;
          const canvas = this.canvas;
          queueMicrotask(() => {
            waiting = false;
            if (bench.first !== null || canvas.width === 0 || canvas.height === 0 || !holdsInk(canvas)) return;
            bench.first = performance.now();
            for (const n of names) proto[n] = real[n];
          });
        }
        return real[name].apply(this, args);
      };
    }
  };
  hook();
  bench.arm = () => {
    Object.assign(bench, { first: null, frames: [], stopped: null, steps: null, since: performance.now() });
    hook();
  };
  // Clicks the button in a task of its own; what the page shows until then is forgotten at once.
  bench.click = (id) => {
    Object.assign(bench, { first: null, stopped: null, clicked: null });
    setTimeout(() => {
      bench.arm();
      bench.clicked = performance.now();
      document.getElementById(id).click();
    }, 0);
  };
  bench.framesIn = (from, to) => bench.frames.filter((t) => t > from && t <= to).length;

  let current = null;
  let born = 0;
  const stabilizeNow = (network) => {
    const ref = { started: performance.now(), done: null, steps: null };
    bench.ref = ref;
    let iterated = false;
    // A `stabilized` can also come of the simulation that stabilize() stops first.
    network.once('stabilizationIterationsDone', () => { iterated = true; });
    network.on('stabilizationProgress', (p) => { if (ref.done === null) ref.steps = p.iterations; });
    network.on('stabilized', (p) => {
      if (iterated && ref.done === null) Object.assign(ref, { done: performance.now(), steps: p?.iterations ?? null });
    });
    network.stabilize(1e9);
  };
  const watch = (network) => {
    born++;
    network.on('afterDrawing', () => {
      if (network === current) bench.frames.push(performance.now());
    });
    network.on('stabilized', (p) => {
      if (network === current && bench.stopped === null) {
        bench.stopped = performance.now();
        bench.steps = p?.iterations ?? null;
      }
    });
    if (reference && born === 1 && button) setTimeout(() => document.getElementById(button).click(), 0);
    else if (reference && born === (button ? 2 : 1)) stabilizeNow(network);
  };
  Object.defineProperty(window, 'network', {
    configurable: true,
    get: () => current,
    set: (network) => {
      current = network;
      if (network) watch(network);
    },
  });
}

// --------------------------------------------------------------- measuring

function contentType(file) {
  if (file.endsWith('.js')) return 'text/javascript';
  if (file.endsWith('.css')) return 'text/css';
  if (file.endsWith('.png')) return 'image/png';
  return 'application/octet-stream';
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
class TimedOut extends Error {}

// The machine's load (the 1-minute average) over the run, every 5 s, to quote beside each figure.
const loads = [];
const loadSampler = setInterval(() => loads.push({ at: Date.now(), load: os.loadavg()[0] }), 5000);
loads.push({ at: Date.now(), load: os.loadavg()[0] });
function loadBetween(from, to) {
  const seen = loads.filter((l) => l.at >= from && l.at <= to + 5000).map((l) => l.load);
  if (seen.length === 0) seen.push(os.loadavg()[0]);
  return { low: Math.min(...seen), high: Math.max(...seen) };
}

// A fresh page of `graph` in `library`, with the instrument set for `config`.
async function openPage(browser, library, graph, config) {
  const file = path.join(pagesDir, `${graph.file}.htm`);
  const html = fs.readFileSync(file);
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const address = 'http://page.invalid/' + path.basename(file);
  await page.route('**/*', (route) => {
    const u = new URL(route.request().url());
    if (u.href === address) return route.fulfill({ contentType: 'text/html', body: html });
    if (u.pathname.startsWith('/Graph/vis/dist/')) {
      const asked = path.resolve(library.dist, '.' + decodeURIComponent(u.pathname.slice('/Graph/vis/dist'.length)));
      if (asked.startsWith(library.dist + path.sep) && fs.existsSync(asked)) {
        return route.fulfill({ contentType: contentType(asked), body: fs.readFileSync(asked) });
      }
    }
    return route.fulfill({ status: 404, body: '' });
  });
  await page.addInitScript(instrument, config);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  return { context, page, cdp, address };
}

// The page's state, or TimedOut once `deadline` (Date.now()) has passed: a page whose main
// thread is busy answers only when it is done.
async function stateBy(page, deadline) {
  const left = deadline - Date.now();
  if (left <= 0) throw new TimedOut();
  let timer;
  try {
    return await Promise.race([
      page.evaluate(() => ({ ...window.__bench, frames: window.__bench.frames.length, now: performance.now() })),
      new Promise((_, reject) => { timer = setTimeout(() => reject(new TimedOut()), left); }),
    ]);
  } finally {
    clearTimeout(timer);
  }
}

// Polls until `done(state)` or until the page's own clock passes `until(state)`; returns the
// last state. TimedOut when Node's `deadline` passes first.
async function waitFor(page, done, until, deadline) {
  let s = await stateBy(page, deadline);
  while (!done(s) && s.now < until(s)) {
    await sleep(250);
    s = await stateBy(page, deadline);
  }
  return s;
}

async function metric(cdp, name) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === name)?.value ?? 0;
}

// After the network's rest: the frames it draws and the seconds of the main thread's tasks
// in the AT_REST_MS that follow; then its layout's figures.
async function atRest(page, cdp) {
  const from = await page.evaluate(() => performance.now());
  const busy = await metric(cdp, 'TaskDuration');
  await sleep(AT_REST_MS);
  const busyAfter = await metric(cdp, 'TaskDuration');
  const to = await page.evaluate(() => performance.now());
  const frames = await page.evaluate(([a, b]) => window.__bench.framesIn(a, b), [from, to]);
  return { restFrames: frames * AT_REST_MS / (to - from), restBusyMs: (busyAfter - busy) * 1000 * AT_REST_MS / (to - from) };
}

// One library on one graph: every view of the graph in one page, one after the other.
async function measure(browser, library, graph) {
  const { context, page, cdp, address } = await openPage(browser, library, graph, {});
  let peak = 0;
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      try {
        peak = Math.max(peak, await metric(cdp, 'JSHeapUsedSize'));
      } catch {
        break;
      }
      await sleep(250);
    }
  })();
  const results = {};
  const started = Date.now();
  try {
    await page.goto(address, { waitUntil: 'commit', timeout: 60000 });
    for (const view of graph.views) {
      const at = Date.now();
      const r = { view };
      results[view] = r;
      try {
        if (view !== 'free') await page.evaluate((id) => window.__bench.click(id), VIEWS[view].button);
        // The free layout's times are from the start of the navigation, a view's from its click.
        let s = await waitFor(page, (s) => s.first !== null && (view === 'free' || s.clicked !== null),
          () => Infinity, Date.now() + FIRST_LIMIT_MS);
        const origin = view === 'free' ? 0 : s.clicked;
        r.first = s.first - origin;
        s = await waitFor(page, (s) => s.stopped !== null, (s) => s.first + FPS_WINDOW_MS, Date.now() + FIRST_LIMIT_MS);
        const windowEnd = Math.min(s.first + FPS_WINDOW_MS, s.stopped ?? Infinity, s.now);
        const frames = await page.evaluate(([a, b]) => window.__bench.framesIn(a, b), [s.first, windowEnd]);
        r.fps = windowEnd > s.first ? frames / ((windowEnd - s.first) / 1000) : null;
        s = await waitFor(page, (s) => s.stopped !== null, (s) => s.first + library.restLimit,
          Date.now() + library.restLimit + FIRST_LIMIT_MS);
        r.restLimit = s.first + library.restLimit - origin;
        if (s.stopped !== null) {
          r.rest = s.stopped - origin;
          r.steps = s.steps;
          Object.assign(r, await atRest(page, cdp));
        }
        r.quality = await layoutQuality(page);
        r.quality.moving = s.stopped === null;
      } catch (e) {
        if (!(e instanceof TimedOut)) throw e;
        r.timedOut = FIRST_LIMIT_MS;
        break;
      } finally {
        r.load = loadBetween(at, Date.now());
      }
    }
  } finally {
    sampling = false;
    await sampler;
    await context.close();
  }
  results.peak = peak;
  results.load = loadBetween(started, Date.now());
  return results;
}

// Stock vis-network's stabilize() on the page's network of `view`, until its `stabilized`.
async function stabilized(browser, graph, view) {
  const { context, page, address } = await openPage(browser, reference, graph, { reference: true, button: VIEWS[view].button });
  const at = Date.now();
  try {
    await page.goto(address, { waitUntil: 'commit', timeout: 60000 });
    const deadline = Date.now() + FIRST_LIMIT_MS + REST_LIMIT_MS;
    let s = await waitFor(page, (s) => s.ref !== null, () => Infinity, deadline);
    s = await waitFor(page, (s) => s.ref.done !== null, (s) => s.ref.started + REST_LIMIT_MS, deadline);
    const ref = s.ref;
    // A network in the midst of stabilize() holds its drawings back: no use waiting for one.
    const quality = await layoutQuality(page, 'network', { wait: ref.done === null ? 1000 : 10000 });
    quality.moving = ref.done === null;
    return { time: ref.done === null ? null : ref.done - ref.started, limit: REST_LIMIT_MS, steps: ref.steps, quality,
      load: loadBetween(at, Date.now()) };
  } catch (e) {
    if (!(e instanceof TimedOut)) throw e;
    return { timedOut: true, limit: REST_LIMIT_MS, load: loadBetween(at, Date.now()) };
  } finally {
    await context.close();
  }
}

// ------------------------------------------------------------------ the run

const seconds = (ms) => (ms / 1000).toFixed(ms < 10000 ? 2 : 1) + ' s';
const figures = (r) => {
  if (!r) return '-';
  if (r.timedOut) return `not drawn within ${seconds(r.timedOut)}`;
  const q = r.quality;
  return `drawn ${seconds(r.first)}, ${r.fps?.toFixed(1) ?? '-'} frames/s, ` +
    `${r.rest !== undefined ? `at rest ${seconds(r.rest)} (${r.steps ?? '?'} steps), ${r.restFrames.toFixed(0)} frames ` +
      `and ${r.restBusyMs.toFixed(0)} ms busy in ${AT_REST_MS / 1000} s after` : `moving at ${seconds(r.restLimit)}`}, ` +
    `${q.overlaps} overlaps, spread ${q.spread?.toFixed(3) ?? '-'}`;
};

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
});
const begun = new Date();
const rows = [];
try {
  for (const graph of graphs) {
    const row = { graph: graph.name, views: graph.views, libraries: {}, reference: {} };
    rows.push(row);
    for (const library of LIBRARIES) {
      const r = await measure(browser, library, graph);
      row.libraries[library.key] = r;
      for (const view of graph.views) {
        console.log(`${graph.name}, ${VIEWS[view].name}, ${library.name}: ${figures(r[view])}`);
      }
    }
    if (reference) {
      for (const view of graph.views) {
        const r = await stabilized(browser, graph, view);
        row.reference[view] = r;
        console.log(`${graph.name}, ${VIEWS[view].name}, stabilize(): ` + (r.timedOut ? 'not drawn in time'
          : `${r.time === null ? `not stable at ${seconds(r.limit)}` : `${seconds(r.time)}, ${r.steps} steps`}, ` +
            `${r.quality.overlaps} overlaps, spread ${r.quality.spread?.toFixed(3) ?? '-'}`));
      }
    }
    fs.writeFileSync(path.join(options.out, 'viewer-results.json'), JSON.stringify({ libraries: LIBRARIES, rows }, null, 1));
  }
} finally {
  await browser.close();
  clearInterval(loadSampler);
}
const ended = new Date();

// --------------------------------------------------------------- the tables

const mib = (bytes) => (bytes / 1048576).toFixed(0) + ' MiB';
const loadText = ({ low, high }) => (low.toFixed(1) === high.toFixed(1) ? low.toFixed(1) : `${low.toFixed(1)}–${high.toFixed(1)}`);
const first = (r) => (!r ? '-' : r.timedOut ? `> ${seconds(r.timedOut)}` : seconds(r.first));
const rest = (r) => (!r || r.timedOut ? '-' : r.rest === undefined ? `> ${seconds(r.restLimit)}` : seconds(r.rest));
const moving = (q, text) => (q.moving ? `${text}*` : text);
const overlaps = (r) => (!r?.quality ? '-' : moving(r.quality, String(r.quality.overlaps)));
const spread = (r) => (!r?.quality || r.quality.spread === null ? '-' : moving(r.quality, r.quality.spread.toFixed(3)));
const fps = (r) => (r?.fps == null ? '-' : r.fps.toFixed(1));
const restFrames = (r) => (r?.restFrames === undefined ? '-' : r.restFrames.toFixed(0));
const restBusy = (r) => (r?.restBusyMs === undefined ? '-' : r.restBusyMs.toFixed(0));

// How many times sooner `mine` came than `theirs`: a bound when theirs did not come.
function sooner(theirs, mine, done) {
  if (!theirs || !mine || mine.timedOut || done(mine) === undefined) return '-';
  const came = theirs.timedOut ? undefined : done(theirs);
  const bound = theirs.timedOut ?? (came === undefined ? theirs.restLimit : came);
  return (came === undefined ? '> ' : '') + (bound / done(mine)).toFixed(1) + '×';
}
const drawnAt = (r) => r.first;
const restedAt = (r) => r.rest;

// The columns of a table; each row is a graph in one view: { graph, view, libraries, reference }.
const subject = LIBRARIES.find((l) => l.key === 'tree') ?? LIBRARIES[LIBRARIES.length - 1];
const others = LIBRARIES.filter((l) => l !== subject && ['stock', 'old'].includes(l.key));
const of = (row, l) => row.libraries[l.key]?.[row.view];
const eachLibrary = (label, cell) => LIBRARIES.map((l, i) => ({ head: i ? l.name : `${label}, ${l.name}`, cell: (row) => cell(of(row, l), row.libraries[l.key]) }));
const ratios = (label, done) => others.map((o) => ({ head: `${label} than ${o.name}`, cell: (row) => sooner(of(row, o), of(row, subject), done) }));
const graphColumns = [{ head: 'graph', left: true, cell: (row) => row.graph }];
const viewColumns = [...graphColumns, { head: 'view', left: true, cell: (row) => VIEWS[row.view].name }];
const loadColumn = { head: 'load', cell: (row) => {
  const seen = LIBRARIES.map((l) => of(row, l)?.load).filter(Boolean);
  return seen.length ? loadText({ low: Math.min(...seen.map((l) => l.low)), high: Math.max(...seen.map((l) => l.high)) }) : '-';
} };
const referenced = (cell) => (row) => {
  const r = row.reference[row.view];
  return !r ? '-' : r.timedOut ? 'not drawn' : cell(r);
};
function table(rowsOf, columns) {
  return [`| ${columns.map((c) => c.head).join(' | ')} |`, `|${columns.map((c) => (c.left ? '---' : '---:')).join('|')}|`,
    ...rowsOf.map((row) => `| ${columns.map((c) => c.cell(row)).join(' | ')} |`)].join('\n');
}

const chromiumVersion = /^\S+ [\d.]+/.exec(spawnSync(process.env.CHROMIUM || '/usr/bin/chromium', ['--version'],
  { encoding: 'utf8' }).stdout)?.[0] ?? 'Chromium';
const commit = spawnSync('git', ['rev-parse', '--short', 'HEAD'], { cwd: root, encoding: 'utf8' }).stdout.trim();
const inViews = (want) => rows.flatMap((row) => row.views.filter(want).map((view) => ({ ...row, view })));
const sections = [
  `${begun.toISOString().slice(0, 16).replace('T', ' ')} to ${ended.toISOString().slice(11, 16)} UTC, at ${commit}, ` +
    `${chromiumVersion} headless, ${os.cpus().length} processors, load (1-minute average) ` +
    `${loadText(loadBetween(begun.getTime(), ended.getTime()))}. The rest waited for ${REST_LIMIT_MS / 1000} s ` +
    `(vis 4.21.0 ${OLD_REST_LIMIT_MS / 1000} s) after the drawing; * marks a layout still moving at that limit. ` +
    `Libraries: ${LIBRARIES.map((l) => `${l.name} (${path.relative(root, l.dist) || l.dist})`).join(', ')}.`,
];
const free = inViews((v) => v === 'free');
if (free.length) {
  sections.push('**The free layout**: from the start of the navigation to the first drawing, the frames a second in ' +
    `the ${FPS_WINDOW_MS / 1000} s after it, the time to the network's rest (its \`stabilized\` event), and the peak heap.`);
  sections.push(table(free, [...graphColumns, loadColumn,
    ...eachLibrary('first drawing', first), ...ratios('sooner', drawnAt),
    ...eachLibrary('frames/s', fps),
    ...eachLibrary('at rest', rest), ...ratios('sooner', restedAt),
    ...eachLibrary('peak heap', (r, all) => (all ? mib(all.peak) : '-'))]));
}
const trees = inViews((v) => v !== 'free');
if (trees.length) {
  sections.push('**The tree views**: from the click of the button to the tree drawn, and to its rest.');
  sections.push(table(trees, [...viewColumns, loadColumn,
    ...eachLibrary('drawn', first), ...ratios('sooner', drawnAt),
    ...eachLibrary('at rest', rest), ...ratios('sooner', restedAt)]));
}
sections.push('**The resting layouts**: the pairs of nodes whose boxes (labels included) overlap, and the spread of ' +
  'the edge lengths (standard deviation ÷ mean)' + (reference ? ", beside stock vis-network's own `stabilize()` on " +
  'the same page and view until its `stabilized` event (its steps, time and load)' : '') +
  `; and the frames drawn and the main thread's busy milliseconds in the ${AT_REST_MS / 1000} s after the rest.`);
sections.push(table(inViews(() => true), [...viewColumns,
  ...(reference ? [
    { head: 'stabilize(): steps', cell: referenced((r) => (r.time === null ? `> ${r.steps ?? '?'}` : String(r.steps))) },
    { head: 'time', cell: referenced((r) => (r.time === null ? `> ${seconds(r.limit)}` : seconds(r.time))) },
    { head: 'load', cell: referenced((r) => loadText(r.load)) },
    { head: 'overlaps, stabilize()', cell: referenced(overlaps) },
    ...eachLibrary('', overlaps).map((c, i) => (i ? c : { ...c, head: LIBRARIES[0].name })),
    { head: 'spread, stabilize()', cell: referenced(spread) },
    ...eachLibrary('', spread).map((c, i) => (i ? c : { ...c, head: LIBRARIES[0].name })),
  ] : [...eachLibrary('overlaps', overlaps), ...eachLibrary('spread', spread)]),
  ...eachLibrary('frames at rest', restFrames), ...eachLibrary('busy ms at rest', restBusy)]));

const summary = path.join(options.out, 'viewer-summary.md');
fs.writeFileSync(summary, sections.join('\n\n') + '\n');
console.log(`\n${sections.join('\n\n')}\n\n(written to ${summary}, every figure in ${path.join(options.out, 'viewer-results.json')})`);
