// Save to redraw of the live page of tovrel-serve in headless Chromium: for each scenario, the
// time from the save of the list file to the drawing of the network that shows it, over a
// number of saves, as a median and a 95th percentile. bench/live.sh runs it.
//
//   node bench/live.mjs TOVREL_SERVE SUMMARY_FILE [SAVES [ONLY [rest|no-rest]]]
//
// ONLY: run only the scenarios whose name holds this text ("20 tabs", "added node"). Each save
// waits until the network of every tab has come to rest after the one before (at most
// REST_MS), so that it is timed from a page at rest; with no-rest the saves follow each other
// as soon as the last is drawn, while the tabs still lay out the one before.
// A save counts as drawn at the first 'afterDrawing' of the page's network in which the node
// that the save changed stands as the save left it, timed in the page; the save is timed in
// this process, once the list file is written. Both are read from the same clock. With several
// tabs, a save is drawn once the last tab has drawn it. "Told" is the same to the page's last
// WebSocket message before that drawing: the part of the time that is the server's.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  BUILD, CHROMIUM, EXAMPLES, ROOT, assetBaseOf, confine, launchBrowser, openPage, startLive,
} from '../browser/lib/harness.mjs';

// What a kind of save changes, on examples/family.lst: `steps(text, round)` gives the saves
// of measured round `round`, each with its text and the node `want` that shows it once drawn
// ({ id, label }; without a label, the node's being there). Only the last save of a round is
// timed; the ones before it set the file up for it.
const relabelled = (text, label) => text.replace(/^p2 Person Hong_Pan$/m, `p2 Person Hong_Pan_${label}`);

// `text` with more node lines and link lines.
function withLines(text, nodes, links) {
  return text.replace('#LINK\n', `${nodes.join('\n')}\n#LINK\n`).replace('#END', `${links.join('\n')}\n#END`);
}

const range = (n) => Array.from({ length: n }, (_, i) => i);

const CHANGES = [
  {
    name: 'label change',
    about: "one node's label changed",
    steps: (text, round) => [{ text: relabelled(text, round), want: { id: 'p2', label: `Hong Pan ${round}` } }],
  },
  {
    name: 'added node',
    about: 'one node and its link added',
    steps: (text, round) => [{
      text: withLines(text, range(round + 1).map((i) => `x${i} Person Extra_${i}`),
        range(round + 1).map((i) => `x${i} p1 parentOf`)),
      want: { id: `x${round}` },
    }],
  },
  {
    name: '2,000 added nodes',
    about: '2,000 nodes added, each linked to the one before (after an untimed save without them)',
    steps: (text, round) => [
      { text: relabelled(text, `before_${round}`), want: { id: 'p2', label: `Hong Pan before ${round}` } },
      {
        text: withLines(text, range(2000).map((i) => `n${round}_${i} Person Many_${i}`),
          range(1999).map((i) => `n${round}_${i + 1} n${round}_${i} parentOf`)),
        want: { id: `n${round}_1999` },
      },
    ],
  },
];

// A person's label in a family tree of bench/make_family_list.py, changed to show the round.
function relabelledPerson(text, id, round) {
  const line = new RegExp(`^(${id}\\s+\\S+\\s+)(\\S+)`, 'm');
  const label = line.exec(text)?.[2];
  if (!label) throw new Error(`no person ${id} in the family tree`);
  return { text: text.replace(line, `$1${label}_${round}`), want: { id, label: `${label}_${round}`.replace(/_/g, ' ') } };
}

// Each kind of save with one tab, and with twenty tabs of the same live page, where a save
// counts as drawn once the last of the tabs has drawn it; and a save while a family tree of
// 2,000 people is shown as a tree (its `view`, the button clicked in each tab first), at
// most `saves` of them (a save took seconds there).
const SCENARIOS = [
  ...CHANGES.flatMap((change) => [1, 20].map((tabs) => ({
    ...change, name: `${change.name}, ${tabs} ${tabs === 1 ? 'tab' : 'tabs'}`, list: 'family.lst',
    source: 'examples/family.lst', tabs,
  }))),
  {
    name: 'label change in the Vertical view, 1 tab',
    about: "one person's label changed, shown in the Vertical view",
    list: 'family-2000.lst', make: ['make_family_list.py', '2000'],
    source: 'a family tree of 2,000 people (bench/make_family_list.py)', view: 'btn-Vertical', tabs: 1, saves: 20,
    steps: (text, round) => [relabelledPerson(text, 'p1000', round)],
  },
];

const [program, summaryFile, savesArgument = '50', only = '', restArgument = 'rest'] = process.argv.slice(2);
const rest = restArgument !== 'no-rest';
const saves = Number(savesArgument);
if (!program || !summaryFile || !(saves > 0)) {
  console.error('usage: node bench/live.mjs TOVREL_SERVE SUMMARY_FILE [SAVES [ONLY]]');
  process.exit(2);
}

const now = () => performance.timeOrigin + performance.now();
const REST_MS = 5000;
// How long a save is waited for before the scenario is given up.
const SAVE_LIMIT_MS = 120000;

// Run in each page before its own scripts: every network the page makes reports the first
// drawing that shows the save that sessionStorage names, which survives the reloads that the
// live page makes for another graph.
function reportDrawings() {
  let current = null;
  // When the page last heard from the server over its WebSocket: the drawing is reported with
  // it, which tells the server's part from the page's.
  let told;
  const Socket = window.WebSocket;
  if (typeof Socket === 'function') {
    window.WebSocket = function (...args) {
      const socket = new Socket(...args);
      socket.addEventListener('message', () => { told = performance.timeOrigin + performance.now(); });
      return socket;
    };
    window.WebSocket.prototype = Socket.prototype;
  }
  const drawn = () => {
    const want = JSON.parse(sessionStorage.getItem('tovrelBenchWant') || 'null');
    if (!want || sessionStorage.getItem('tovrelBenchDrawn') === String(want.round)) return;
    const node = current.body.data.nodes.get(want.id);
    if (!node || (want.label !== undefined && node.label !== want.label)) return;
    sessionStorage.setItem('tovrelBenchDrawn', String(want.round));
    window.tovrelBenchDrawn(want.round, performance.timeOrigin + performance.now(), told);
  };
  Object.defineProperty(window, 'network', {
    configurable: true,
    get: () => current,
    set: (network) => {
      current = network;
      if (network) network.on('afterDrawing', drawn);
    },
  });
}

// Saves `text` as the list file and returns the milliseconds until every tab drew `want`
// (drawn), and until the last of them had last heard from the server before that (told).
async function timeSave(list, pages, waiting, round, text, want) {
  const drawn = pages.map((page) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`save ${round} was not drawn within ${SAVE_LIMIT_MS} ms`)),
      SAVE_LIMIT_MS);
    waiting.set(`${pages.indexOf(page)} ${round}`, (at, told) => {
      clearTimeout(timer);
      resolve({ at, told });
    });
  }));
  if (rest) {
    await Promise.all(pages.map((page) => page.waitForFunction(() => !network || !network.physics.viewFunction,
      null, { timeout: REST_MS, polling: 50 }).catch(() => {})));
  }
  for (const page of pages) {
    await page.evaluate((w) => sessionStorage.setItem('tovrelBenchWant', JSON.stringify(w)), { ...want, round });
  }
  fs.writeFileSync(list, text);
  const saved = now();
  const tabs = await Promise.all(drawn);
  return {
    drawn: Math.max(...tabs.map((t) => t.at)) - saved,
    told: tabs.every((t) => t.told >= saved) ? Math.max(...tabs.map((t) => t.told)) - saved : NaN,
  };
}

// The value below which `share` of the sorted `values` lie, by the nearest rank.
function percentile(sorted, share) {
  return sorted[Math.max(0, Math.ceil(share * sorted.length) - 1)];
}

function median(sorted) {
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function run(scenario) {
  const dir = path.join(BUILD, 'bench', 'live', scenario.name.replace(/\W+/g, '-'));
  fs.rmSync(dir, { recursive: true, force: true });
  fs.cpSync(EXAMPLES, dir, { recursive: true });
  const list = path.join(dir, scenario.list);
  if (scenario.make) {
    const [script, ...args] = scenario.make;
    const made = spawnSync('python3', [path.join(ROOT, 'bench', script), ...args, list], { encoding: 'utf8' });
    if (made.status !== 0) throw new Error(`${script}: ${made.stderr}`);
  }
  const start = fs.readFileSync(list, 'utf8');
  const server = await startLive(list, { program });
  const browser = await launchBrowser();
  try {
    const waiting = new Map();
    const pages = [];
    const { context } = browser;
    const base = assetBaseOf(await (await fetch(server.url)).text(), server.url);
    await confine(context, { origin: server.origin, base });
    await context.exposeBinding('tovrelBenchDrawn', ({ page }, round, at, told) => {
      waiting.get(`${pages.indexOf(page)} ${round}`)?.(at, told);
    });
    await context.addInitScript(reportDrawings);
    for (let tab = 0; tab < scenario.tabs; tab++) {
      const { page } = await openPage(context, server.url);
      if (scenario.view) {
        // The button's draw() lays the tree out before it returns; the tree is drawn after.
        await page.evaluate((id) => {
          document.getElementById(id).click();
          return new Promise((resolve) => network.once('afterDrawing', () => resolve()));
        }, scenario.view);
      }
      pages.push(page);
    }
    // The first round warms up the server and the pages, and is not counted.
    const times = [];
    // The machine's load (1-minute average) at each save, to quote beside the figures.
    const loads = [os.loadavg()[0]];
    const told = [];
    let save = 0;
    const rounds = Math.min(saves, scenario.saves ?? saves);
    for (let round = 0; round <= rounds; round++) {
      let ms;
      for (const { text, want } of scenario.steps(start, round)) {
        ms = await timeSave(list, pages, waiting, save++, text, want);
      }
      if (round > 0) {
        times.push(ms.drawn);
        loads.push(os.loadavg()[0]);
        told.push(ms.told);
      }
    }
    times.sort((a, b) => a - b);
    told.sort((a, b) => a - b);
    return {
      scenario, saves: rounds, load: [Math.min(...loads), Math.max(...loads)], median: median(times), p95: percentile(times, 0.95), fastest: times[0],
      slowest: times[times.length - 1], told: told.some(Number.isNaN) ? NaN : median(told),
    };
  } finally {
    await browser.close();
    await server.stop();
  }
}

// A scenario whose saves are not all drawn within the limit gets a row that says so.
const results = [];
for (const scenario of SCENARIOS.filter((s) => s.name.includes(only))) {
  let result;
  try {
    result = await run(scenario);
    console.log(`  ${scenario.name}: median ${result.median.toFixed(0)} ms, 95th percentile ${result.p95.toFixed(0)} ms`);
  } catch (e) {
    result = { scenario, failed: e.message };
    console.log(`  ${scenario.name}: ${e.message}`);
  }
  results.push(result);
}

const sha = spawnSync('sha256sum', [program], { encoding: 'utf8' }).stdout.slice(0, 12);
const commit = spawnSync('git', ['rev-parse', '--short', 'HEAD'], { cwd: ROOT, encoding: 'utf8' }).stdout.trim();
const chromium = /^\S+ [\d.]+/.exec(spawnSync(CHROMIUM, ['--version'], { encoding: 'utf8' }).stdout)?.[0] ??
  'Chromium';
const cpus = os.cpus();
const ms = (value) => (Number.isFinite(value) ? value.toFixed(0) : '—');
const lines = [
  `${path.basename(program)} (sha256 ${sha}) at ${commit || 'an unknown commit'}, ${chromium} headless,` +
    ` ${saves} saves per scenario (or the fewer a scenario takes) after one not counted,` +
    ` ${rest ? `each once the tabs were at rest (at most ${REST_MS / 1000} s)` : 'back to back'}, ${cpus.length} processors of` +
    ` ${cpus[0]?.model ?? 'an unknown kind'}, ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC.`,
  '',
  '| scenario | tabs | saves | load | median ms | 95th percentile ms | fastest ms | slowest ms | told, median ms |',
  '|---|---|---|---|---|---|---|---|---|',
  ...results.map((r) => `| ${r.scenario.source}, ${r.scenario.about} | ${r.scenario.tabs} | ${r.saves ?? '-'} | ` + (r.failed
    ? `| ${r.failed} | | | | |`
    : `${r.load.map((l) => l.toFixed(1)).join('–')} | ${ms(r.median)} | ${ms(r.p95)} | ${ms(r.fastest)} | ${ms(r.slowest)} | ${ms(r.told)} |`)),
];
fs.mkdirSync(path.dirname(summaryFile), { recursive: true });
fs.writeFileSync(summaryFile, lines.join('\n') + '\n');
