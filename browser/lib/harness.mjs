// Shared machinery of the browser tests: builds and runs the two converters on
// list files copied into build/, serves the pages and the vis.js assets from a
// Python http.server bound to 127.0.0.1, and drives Debian's Chromium through
// playwright-core. Everything a test starts is stopped by the test itself.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const BUILD = path.join(ROOT, 'build');
export const FIXTURES = path.join(ROOT, 'browser', 'fixtures');
export const EXAMPLES = path.join(ROOT, 'examples');
export const SCREENSHOTS = path.join(BUILD, 'screenshots');
// The asset tree of the build, as tovrel-serve publishes it under /Graph/vis/, and the list
// of its files that the build writes beside it.
export const ASSET_TREE = path.join(BUILD, 'assets');
const ASSET_LIST = path.join(BUILD, 'asset-tree.txt');
export const CHROMIUM = '/usr/bin/chromium';
export const EDITIONS = ['tovrel2', 'tovrel1'];

// How long a test waits for an event: long enough for a machine busy with other work. A
// wait is never a measure of speed; bench/ has the figures.
export const WAIT_MS = 30000;

const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// ---------------------------------------------------------------- programs

function programsBuilt() {
  return EDITIONS.every((p) => fs.existsSync(path.join(BUILD, p))) && fs.existsSync(ASSET_LIST) &&
    fs.readFileSync(ASSET_LIST, 'utf8').split('\n').filter(Boolean)
      .every((file) => fs.existsSync(path.join(ASSET_TREE, file)));
}

// Builds build/tovrel2, build/tovrel1 and the asset tree with scripts/build.sh
// when one of them is missing. scripts/test-browser.sh builds them before the tests; this
// covers `node --test` run on its own. Test files run in parallel, so the
// build is guarded by a lock directory.
export function ensurePrograms() {
  if (programsBuilt()) return;
  fs.mkdirSync(BUILD, { recursive: true });
  const lock = path.join(BUILD, '.browser-tests-build.lock');
  for (;;) {
    try {
      fs.mkdirSync(lock);
      break;
    } catch (e) {
      if (e.code !== 'EEXIST') throw e;
      // A lock left behind by a run that was killed while building.
      const since = fs.statSync(lock, { throwIfNoEntry: false })?.mtimeMs;
      if (since && Date.now() - since > 20 * 60 * 1000) fs.rmSync(lock, { recursive: true, force: true });
      spawnSync('sleep', ['1']);
    }
  }
  try {
    if (programsBuilt()) return;
    const r = spawnSync('bash', [path.join(ROOT, 'scripts', 'build.sh')], { cwd: ROOT, stdio: 'inherit' });
    assert.equal(r.status, 0, 'scripts/build.sh failed');
  } finally {
    fs.rmdirSync(lock);
  }
}

// The page that a list file gives, by the rule of tests/page_path.py.
function pagePath(listPath) {
  const r = spawnSync('python3', [path.join(ROOT, 'tests', 'page_path.py')], {
    input: listPath + '\n', encoding: 'utf8',
  });
  assert.equal(r.status, 0, `tests/page_path.py failed: ${r.stderr}`);
  return r.stdout.slice(0, -1);
}

// Runs one converter the way a user does: one argument, the list file, here
// given by its bare name from inside its folder, so that the name is all the
// page can show of the path.
export function convert(program, listPath) {
  const r = spawnSync(path.join(BUILD, program), [path.basename(listPath)], {
    cwd: path.dirname(listPath), encoding: 'utf8', timeout: 30000,
  });
  assert.equal(r.status, 0, `${program} ${listPath}: exit ${r.status}, stderr: ${r.stderr}`);
  assert.equal(r.stdout, '', `${program} printed on stdout`);
  assert.equal(r.stderr, '', `${program} printed on stderr`);
  const page = pagePath(listPath);
  assert.ok(fs.existsSync(page), `${program} wrote no page for ${listPath}`);
  return page;
}

// --------------------------------------------------------------- test tree

// Lays out build/browser-test/<suite>/ as the asset server does (the build's
// asset tree under /Graph/vis/) and converts the given list files with both
// programs into <suite>/<program>/.
// lists: paths of list files, or { name, content } for one made on the spot.
// extras: folders copied beside the list files (pictures, target pages).
// Returns { root, url(program, listName), file(program, listName) }: the page's
// address relative to the server, and its path.
export function prepareTree(suite, { lists, extras = [] }) {
  ensurePrograms();
  const root = path.join(BUILD, 'browser-test', suite);
  fs.rmSync(root, { recursive: true, force: true });
  fs.mkdirSync(path.join(root, 'Graph'), { recursive: true });
  fs.symlinkSync(ASSET_TREE, path.join(root, 'Graph', 'vis'));
  const pages = {};
  for (const program of EDITIONS) {
    const dir = path.join(root, program);
    fs.mkdirSync(dir);
    for (const extra of extras) fs.cpSync(extra, path.join(dir, path.basename(extra)), { recursive: true });
    pages[program] = {};
    for (const list of lists) {
      const name = typeof list === 'string' ? path.basename(list) : list.name;
      const target = path.join(dir, name);
      if (typeof list === 'string') fs.copyFileSync(list, target);
      else fs.writeFileSync(target, list.content);
      pages[program][name] = path.relative(root, convert(program, target));
    }
  }
  return {
    root,
    url: (program, listName) => '/' + pages[program][listName].split(path.sep).map(encodeURIComponent).join('/'),
    file: (program, listName) => path.join(root, pages[program][listName]),
  };
}

// The set-up that a test file shares: its list files converted by both programs
// (prepareTree), a server for them, and a browser confined to it, where the
// asset base goes to that server and the `stubs` origins get a page of their
// own, and `init(context)` may prepare the browser context further. Call at the top level of a test file: the returned { tree, server,
// browser } is filled in before the file's tests and closed after them, and its
// open(program, listName) opens that list file's page as openPage() does.
export function servedSuite(name, { lists, extras = [], stubs = [], init = async () => {} }) {
  const suite = {
    open: (program, listName) =>
      openPage(suite.browser.context, suite.server.origin + suite.tree.url(program, listName)),
  };
  before(async () => {
    suite.tree = prepareTree(name, { lists, extras });
    suite.server = await startServer(suite.tree.root);
    suite.browser = await launchBrowser();
    const first = typeof lists[0] === 'string' ? path.basename(lists[0]) : lists[0].name;
    await confine(suite.browser.context, {
      origin: suite.server.origin,
      base: assetBase(suite.tree.file('tovrel2', first)),
      stubs,
    });
    await init(suite.browser.context);
  });
  after(async () => {
    await suite.browser?.close();
    await suite.server?.stop();
  });
  return suite;
}

// ------------------------------------------------------------------ server

// Starts `python3 -m http.server` on a free port of 127.0.0.1 for dir.
export async function startServer(dir) {
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGTERM');
      reject(new Error(`http.server did not start: ${out}`));
    }, WAIT_MS);
    const onData = (chunk) => {
      out += chunk;
      const m = /Serving HTTP on \S+ port (\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`http.server exited with ${code}: ${out}`));
    });
  });
  drain(child);  // its request log
  return { origin: `http://127.0.0.1:${port}`, stop: () => stopChild(child) };
}

// Starts tovrel-serve (build/tovrel-serve, or `program`) for the list file or folder `list`
// from the folder it is in, on a free loopback port (or at `listen`), and waits until it
// serves the live page of the list file named `page` (for a list file, itself). Returns
// { origin, url, output, stop }: the server's origin, the live page's address, what the
// server has printed so far, and a function that stops the server.
export async function startLive(list, {
  program = path.join(BUILD, 'tovrel-serve'), page = path.basename(list), listen = '127.0.0.1:0',
} = {}) {
  const name = path.basename(list);
  const child = spawn(program, ['--no-browser', '--listen', listen, name], {
    cwd: path.dirname(list), stdio: ['ignore', 'pipe', 'pipe'],
  });
  const literal = page.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const address = new RegExp(` live page of (?:.*/)?${literal}: (http://[^/]+)(/live/\\S+)\n`);
  let out = '';
  const found = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGTERM');
      reject(new Error(`tovrel-serve did not start:\n${out}`));
    }, WAIT_MS);
    const look = (chunk) => {
      out += chunk;
      const m = address.exec(out);
      if (m && out.includes('Ctrl-C stops it')) {
        clearTimeout(timer);
        resolve({ origin: m[1], url: m[1] + m[2] });
      }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`tovrel-serve exited with ${code}:\n${out}`));
    });
  });
  child.removeAllListeners('exit');
  return { ...found, output: () => out, stop: () => stopChild(child) };
}

// Drops what a started child prints from now on, so that its pipes never fill.
function drain(child) {
  child.stdout.removeAllListeners('data');
  child.stderr.removeAllListeners('data');
  child.removeAllListeners('exit');
  child.stdout.resume();
  child.stderr.resume();
}

export function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
}

// ----------------------------------------------------------------- browser

// Launches Chromium with a fresh profile folder that close() removes again.
// extraArgs: more command-line switches, such as --allow-file-access-from-files
// for a page opened from disk whose canvas is read back (its pictures from disk
// would otherwise make the canvas unreadable). contextOptions: more options of
// playwright's browser context, such as { locale: 'ko-KR' }.
export async function launchBrowser(extraArgs = [], contextOptions = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tovrel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: [...CHROMIUM_ARGS, ...extraArgs],
    viewport: { width: 1280, height: 800 },
    acceptDownloads: true,
    ...contextOptions,
  });
  return {
    context,
    close: async () => {
      await context.unrouteAll({ behavior: 'ignoreErrors' });
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Reads the asset base address that the converter was built with from a
// page: the part of the vis.js address before /Graph/vis/dist/vis.js.
export function assetBase(pageFile) {
  return assetBaseOf(fs.readFileSync(pageFile, 'utf8'), pageFile);
}

// The same from the text of a page; `name` names it in the fault.
export function assetBaseOf(text, name) {
  const m = /src='([^']*)\/Graph\/vis\/dist\/vis\.js'/.exec(text);
  assert.ok(m, `no vis.js script element in ${name}`);
  return m[1];
}

// Keeps a browser context on this machine: requests to the asset base go to
// the test server instead (so a serve.sh already running on the asset port
// does not matter), the addresses in `stubs` get a small page of their own,
// and any other request that leaves `origin` is answered 404, which the page
// log of openPage() then holds as a failed request.
export async function confine(context, { origin, base, stubs = [] }) {
  await context.route(
    (u) => /^https?:$/.test(u.protocol) && !u.href.startsWith(origin + '/'),
    (route) => route.fulfill({ status: 404, contentType: 'text/plain', body: 'not on this machine' }));
  for (const stub of stubs) {
    await context.route((u) => u.href.startsWith(stub),
      (route) => route.fulfill({ contentType: 'text/html', body: '<title>stub</title>stub page' }));
  }
  if (base) {
    await context.route((u) => u.href.startsWith(base + '/'), async (route) => {
      const u = new URL(route.request().url());
      try {
        const response = await route.fetch({ url: origin + u.pathname + u.search });
        await route.fulfill({ response });
      } catch (e) {
        // A page closed while its request was on the way; nobody waits for it.
        if (!/disposed|closed/i.test(String(e))) throw e;
      }
    });
  }
}

// vis-network's option validator rejects the page's direction "Normal" in the
// free layout with these two console errors; every draw() in that layout
// prints them once. Any other console message is unexpected.
export const FREE_LAYOUT_NOTES = [
  /^%cInvalid option detected in "direction"\. Allowed values are:UD, DU, LR, RL not "Normal"\./,
  /^%cErrors have been found in the supplied options object\./,
];

// Opens a page and records its console, its script errors, the status of
// every response, every request that failed or was answered with an
// error status, and the addresses of the WebSockets it opened.
export async function openPage(context, url) {
  const page = await context.newPage();
  const log = { console: [], errors: [], failed: [], responses: [], sockets: [] };
  page.on('websocket', (s) => log.sockets.push(s.url()));
  page.on('console', (m) => log.console.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.errors.push(String(e)));
  page.on('requestfailed', (r) => log.failed.push(`${r.failure()?.errorText} ${r.url()}`));
  page.on('response', (r) => {
    log.responses.push(`${r.status()} ${r.url()}`);
    if (r.status() >= 400) log.failed.push(`${r.status()} ${r.url()}`);
  });
  await page.goto(url, { waitUntil: 'load' });
  const created = await page.evaluate(() => typeof network !== 'undefined' && network !== null);
  assert.ok(created, `no network on ${url}: ${JSON.stringify(log, null, 1)}`);
  return { page, log };
}

// vis-network as published, with vis-data inside: the library that the tree's patched one
// is compared with.
export const PUBLISHED_VIS_NETWORK = path.join(ROOT, 'browser', 'node_modules', 'vis-network', 'standalone',
  'umd', 'vis-network.min.js');

// Opens the page that tovrel2 writes for `listName` of a servedSuite() with both libraries
// in it: the tree's as `vis` (the page's own) and the published one as `reference`. The
// page's network is taken away.
export async function openWithReference(suite, listName) {
  const { page } = await suite.open('tovrel2', listName);
  await page.evaluate(() => {
    window.network.destroy();
    window.tree = window.vis;
    // The reference adds itself to a `vis` that is there already.
    window.vis = undefined;
  });
  await page.addScriptTag({ path: PUBLISHED_VIS_NETWORK });
  await page.evaluate(() => {
    window.reference = window.vis;
    window.vis = window.tree;
  });
  assert.ok(await page.evaluate(() => window.reference.Network !== window.vis.Network), 'one library twice');
  return page;
}

// A graph with fixed starting places, made of a seeded generator: clusters that leave
// many cells of the tree empty, chains, nodes far out, and pairs of nodes on the same
// spot (which the tree moves apart with its own random numbers).
export function seededGraph(seed, count) {
  let s = seed;
  const random = () => {
    s = (s * 16807) % 2147483647;
    return s / 2147483647;
  };
  const nodes = [];
  for (let i = 0; i < count; i++) {
    const cluster = i % 5;
    nodes.push({
      id: `n${i}`,
      x: cluster * 400 - 800 + random() * 150,
      y: (cluster % 2) * 300 + random() * 150,
    });
  }
  nodes.push({ id: 'far', x: 20000, y: -15000 });
  for (let i = 0; i < 6; i++) nodes.push({ id: `twin${i}`, x: nodes[i].x, y: nodes[i].y });
  const edges = [];
  for (let i = 1; i < count; i++) edges.push({ from: `n${i}`, to: `n${Math.floor(random() * i)}` });
  for (let i = 0; i < count / 2; i++) {
    edges.push({ from: `n${Math.floor(random() * count)}`, to: `n${Math.floor(random() * count)}` });
  }
  edges.push({ from: 'far', to: 'n0' }, { from: 'twin0', to: 'n3' });
  // Ids of their own, which name the bodies that dynamic smooth edges add.
  return { nodes, edges: edges.map((e, i) => ({ id: `e${i}`, ...e })) };
}

// Asserts a clean run: no script error, no failed request but the expected
// `failed` ones (each of which Chromium also reports on the console), and no
// console message but the two notes of each of `freeDraws` draws in the free
// layout.
export function assertCleanLog(log, { freeDraws = 1, failed = [] } = {}) {
  assert.deepEqual(log.errors, [], 'page errors');
  assert.deepEqual(log.failed, failed, 'failed requests');
  const loadErrors = log.console.filter((m) => m.startsWith('error: Failed to load resource: '));
  assert.equal(loadErrors.length, failed.length, `console messages:\n${log.console.join('\n')}`);
  const messages = log.console.filter((m) => !loadErrors.includes(m));
  const notes = [];
  for (let i = 0; i < freeDraws; i++) notes.push(...FREE_LAYOUT_NOTES);
  assert.equal(messages.length, notes.length, `console messages:\n${log.console.join('\n')}`);
  messages.forEach((m, i) => assert.match(m, new RegExp('^error: ' + notes[i].source.slice(1))));
}

// Waits for the network to be drawn once more and returns how many canvas
// pixels are neither white nor transparent.
export async function drawnPixels(page) {
  return page.evaluate(() => new Promise((resolve) => {
    network.once('afterDrawing', () => {
      const canvas = document.querySelector('#mynetwork canvas');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let inked = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i + 3] > 0 && (data[i] < 240 || data[i + 1] < 240 || data[i + 2] < 240)) inked++;
      }
      resolve(inked);
    });
    network.redraw();
  }));
}

// The items of the network's DataSets in the order of the page's statements
// (a DataSet lists ids that look like numbers first), edges without the ids
// that vis makes up for them.
export async function dataSets(page) {
  return page.evaluate(() => ({
    nodes: nodesArray.map((n) => network.body.data.nodes.get(n.id)),
    edges: edgesArray.map((e) => network.body.data.edges.get(e.id)).map(({ id, ...rest }) => rest),
  }));
}

// Lets the physics spread the nodes out (vis computes the iterations without
// drawing them), then stops it and fits the network into view, so that the
// nodes hold still under the mouse. The end of the iterations is waited for:
// "stabilized" also comes of the running simulation that stabilize() stops
// first, and vis starts the simulation again after the iterations unless the
// nodes came to rest, hence the stop one turn later. vis draws nothing during the
// iterations, and finds the node under the mouse by the boxes of the last drawing: the
// network is drawn once more before the nodes are looked for.
export async function freeze(page) {
  await page.evaluate(() => new Promise((resolve) => {
    network.once('stabilizationIterationsDone', () => setTimeout(() => {
      network.stopSimulation();
      network.fit();
      network.once('afterDrawing', () => resolve());
      network.redraw();
    }, 0));
    network.stabilize(300);
  }));
}

// The page coordinates of a node's centre, checked to be over that node.
export async function nodePoint(page, id) {
  const p = await page.evaluate((id) => {
    const c = network.canvasToDOM(network.getPositions([id])[id]);
    const r = document.querySelector('#mynetwork canvas').getBoundingClientRect();
    return { x: r.left + c.x, y: r.top + c.y, at: network.getNodeAt(c) };
  }, id);
  assert.equal(String(p.at), String(id), `another node covers node ${id}`);
  return p;
}

// The page coordinates of a point of the edge (from, to), as near to its
// middle as can be found with no node and no other edge over it.
export async function edgePoint(page, from, to) {
  const p = await page.evaluate(([from, to]) => {
    const edge = Object.values(network.body.edges).find((e) => e.fromId === from && e.toId === to);
    const r = document.querySelector('#mynetwork canvas').getBoundingClientRect();
    for (const t of [0.5, 0.45, 0.55, 0.4, 0.6, 0.35, 0.65, 0.3, 0.7, 0.25, 0.75, 0.2, 0.8]) {
      const c = network.canvasToDOM(edge.edgeType.getPoint(t));
      if (network.getNodeAt(c) === undefined && network.getEdgeAt(c) === edge.id) {
        return { x: r.left + c.x, y: r.top + c.y };
      }
    }
    return null;
  }, [from, to]);
  assert.ok(p, `nodes or other edges cover the edge ${from} -> ${to}`);
  return p;
}

// Moves the mouse to a point and returns vis's tooltip once it shows. The
// mouse first goes to an empty corner, so that a tooltip still open for an
// earlier item closes.
export async function hoverAt(page, point) {
  const tooltip = page.locator('div.vis-tooltip');
  const box = await page.locator('#mynetwork canvas').boundingBox();
  await page.mouse.move(box.x + 3, box.y + 3);
  await tooltip.waitFor({ state: 'hidden', timeout: WAIT_MS });
  await page.mouse.move(point.x - 1, point.y);
  await page.mouse.move(point.x, point.y);
  await tooltip.waitFor({ state: 'visible', timeout: WAIT_MS });
  return tooltip;
}

export function screenshotPath(name) {
  fs.mkdirSync(SCREENSHOTS, { recursive: true });
  return path.join(SCREENSHOTS, name + '.png');
}
