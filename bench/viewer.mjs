// The viewer benchmark: the pages of tovrel2 for generated list files, drawn in headless
// Chromium by vis 4.21.0 and by the asset tree's vis-network, one after the other for each
// size, each in a fresh page. For each: the time from the start of the navigation to the
// end of the first drawing of the network, the frames drawn per second in the 5 s after it
// (while the network moves), the time until the network stops moving (its "stabilized"
// event; at most 60 s after the first drawing is waited for) and the peak JavaScript heap
// of the page.
//
//   node bench/viewer.mjs PAGES_DIR SUMMARY.md SIZE...
//
// PAGES_DIR holds nodes-SIZE.htm for each SIZE (bench/viewer.sh writes them). Every request
// for /Graph/vis/dist/FILE is answered from the library's dist folder; any other request
// (the pages' pictures) gets 404, alike for both.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'browser', 'package.json'));
const { chromium } = require('playwright-core');

const LIBRARIES = [
  { name: 'vis 4.21.0', dist: path.join(root, 'browser', 'node_modules', 'vis', 'dist') },
  // VIEWER_DIST: another build of the tree's dist/, say one made with fewer patches.
  { name: 'vis-network', dist: path.resolve(process.env.VIEWER_DIST || path.join(root, 'build', 'assets', 'dist')) },
];
const FPS_WINDOW_MS = 5000;
const STOP_LIMIT_MS = 60000;
// How long the first drawing is waited for before the run is given up as not drawn.
const FIRST_LIMIT_MS = Number(process.env.VIEWER_FIRST_LIMIT_S || 300) * 1000;

const [pagesDir, summaryPath, ...sizeArgs] = process.argv.slice(2);
const sizes = sizeArgs.map(Number);
if (!pagesDir || !summaryPath || sizes.length === 0 || sizes.some((n) => !(n > 0))) {
  console.error('usage: node bench/viewer.mjs PAGES_DIR SUMMARY.md SIZE...');
  process.exit(2);
}

// Runs in the page before its scripts. The first drawing is the end of the script run in
// which a canvas first gets ink that stays: a microtask after the first drawing call looks
// whether that canvas still holds ink when the script has run (a library may draw the
// nodes once to measure them and clear the canvas again), or else waits for the next
// drawing call. A timer set at the first ink does not tell the end of that run: while the
// frames take long, Chromium runs the next frames before the timer, which then fired
// seconds later. The hooks on the canvas are taken away again at the first drawing, and
// the network's own events count the frames and tell the stop from there on.
function instrument() {
  const bench = { first: null, frames: [], stopped: null };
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
          const network = window.network;
          network.on('afterDrawing', () => bench.frames.push(performance.now()));
          network.on('stabilized', () => {
            if (bench.stopped === null) bench.stopped = performance.now();
          });
        });
      }
      return real[name].apply(this, args);
    };
  }
}

function contentType(file) {
  if (file.endsWith('.js')) return 'text/javascript';
  if (file.endsWith('.css')) return 'text/css';
  if (file.endsWith('.png')) return 'image/png';
  return 'application/octet-stream';
}

async function measure(browser, library, pageFile) {
  const html = fs.readFileSync(pageFile);
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const address = 'http://page.invalid/' + path.basename(pageFile);
  await page.route('**/*', (route) => {
    const u = new URL(route.request().url());
    if (u.href === address) return route.fulfill({ contentType: 'text/html', body: html });
    if (u.pathname.startsWith('/Graph/vis/dist/')) {
      const file = path.resolve(library.dist, '.' + decodeURIComponent(u.pathname.slice('/Graph/vis/dist'.length)));
      if (file.startsWith(library.dist + path.sep) && fs.existsSync(file)) {
        return route.fulfill({ contentType: contentType(file), body: fs.readFileSync(file) });
      }
    }
    return route.fulfill({ status: 404, body: '' });
  });
  await page.addInitScript(instrument);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  let peak = 0;
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      try {
        const { metrics } = await cdp.send('Performance.getMetrics');
        const used = metrics.find((m) => m.name === 'JSHeapUsedSize')?.value ?? 0;
        peak = Math.max(peak, used);
      } catch {
        break;
      }
      await new Promise((r) => setTimeout(r, 250));
    }
  })();
  const state = () => page.evaluate(() => ({ ...window.__bench, now: performance.now() }));
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  try {
    await page.goto(address, { waitUntil: 'commit', timeout: 60000 });
    const started = Date.now();
    let s = await state();
    while (s.first === null && Date.now() - started < FIRST_LIMIT_MS) {
      await sleep(250);
      s = await state();
    }
    if (s.first === null) return { first: null, limit: FIRST_LIMIT_MS, peak };
    while (s.now < s.first + FPS_WINDOW_MS && s.stopped === null) {
      await sleep(250);
      s = await state();
    }
    const windowEnd = Math.min(s.first + FPS_WINDOW_MS, s.stopped ?? Infinity);
    const frames = s.frames.filter((t) => t > s.first && t <= windowEnd).length;
    const fps = windowEnd > s.first ? frames / ((windowEnd - s.first) / 1000) : null;
    while (s.stopped === null && s.now < s.first + STOP_LIMIT_MS) {
      await sleep(500);
      s = await state();
    }
    return { first: s.first, fps, stopped: s.stopped, stopLimit: s.first + STOP_LIMIT_MS, peak };
  } finally {
    sampling = false;
    await sampler;
    await context.close();
  }
}

const seconds = (ms) => (ms / 1000).toFixed(ms < 10000 ? 2 : 1) + ' s';
const first = (r) => (r.first === null ? `> ${seconds(r.limit)}` : seconds(r.first));
const fps = (r) => (r.fps === null || r.fps === undefined ? '-' : r.fps.toFixed(1));
const stop = (r) => (r.first === null ? '-' : r.stopped === null ? `> ${seconds(r.stopLimit)}` : seconds(r.stopped));
const mib = (bytes) => (bytes / 1048576).toFixed(0) + ' MiB';

// How many times better the new library is: old ÷ new for times, new ÷ old for rates. A
// bound when the old one did not finish.
function ratio(oldValue, oldDone, newValue, newDone, times = true) {
  if (!newDone || newValue === null) return '-';
  const r = times ? oldValue / newValue : newValue / oldValue;
  if (!Number.isFinite(r)) return '-';
  return (oldDone ? '' : '> ') + r.toFixed(1) + '×';
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
});
const rows = [];
try {
  for (const size of sizes) {
    const pageFile = path.join(pagesDir, `nodes-${size}.htm`);
    const results = [];
    for (const library of LIBRARIES) {
      const r = await measure(browser, library, pageFile);
      console.log(`${size} nodes, ${library.name}: first drawing ${first(r)}, ${fps(r)} frames/s, ` +
        `stopped ${stop(r)}, peak heap ${mib(r.peak)}`);
      results.push(r);
    }
    rows.push({ size, results });
  }
} finally {
  await browser.close();
}

const [oldName, newName] = LIBRARIES.map((l) => l.name);
const lines = [
  `| nodes | first drawing, ${oldName} | ${newName} | sooner | frames/s, ${oldName} | ${newName} | more | ` +
    `stopped moving, ${oldName} | ${newName} | sooner | peak heap, ${oldName} | ${newName} |`,
  '|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|',
];
for (const { size, results: [o, n] } of rows) {
  lines.push(`| ${size.toLocaleString('en')} | ${first(o)} | ${first(n)} | ` +
    `${ratio(o.first ?? o.limit, o.first !== null, n.first, n.first !== null)} | ` +
    `${fps(o)} | ${fps(n)} | ${o.fps && n.fps ? (n.fps / o.fps).toFixed(1) + '×' : '-'} | ` +
    `${stop(o)} | ${stop(n)} | ` +
    `${ratio(o.stopped ?? o.stopLimit ?? o.limit, o.stopped != null, n.stopped, n.stopped != null)} | ` +
    `${mib(o.peak)} | ${mib(n.peak)} |`);
}
fs.mkdirSync(path.dirname(summaryPath), { recursive: true });
fs.writeFileSync(summaryPath, lines.join('\n') + '\n');
