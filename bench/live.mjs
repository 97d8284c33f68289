// Save to redraw of the live page of tovrel-serve in headless Chromium: for each scenario, the
// time from the save of the list file to the drawing of the network that shows it, over a
// number of saves, as a median and a 95th percentile. bench/live.sh runs it.
//
//   node bench/live.mjs TOVREL_SERVE SUMMARY_FILE [SAVES [ONLY]]
//
// ONLY: run only the scenarios whose name holds this text ("20 tabs", "added node").
// A save counts as drawn at the first 'afterDrawing' of the page's network in which the node
// that the save changed stands as the save left it, timed in the page; the save is timed in
// this process, once the list file is written. Both are read from the same clock.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  BUILD, CHROMIUM, EXAMPLES, ROOT, WAIT_MS, assetBaseOf, confine, launchBrowser, openPage, startLive,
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

// Each kind of save with one tab, and with twenty tabs of the same live page, where a save
// counts as drawn once the last of the tabs has drawn it.
const SCENARIOS = CHANGES.flatMap((change) => [1, 20].map((tabs) => ({
  ...change, name: `${change.name}, ${tabs} ${tabs === 1 ? 'tab' : 'tabs'}`, list: 'family.lst', tabs,
})));

const [program, summaryFile, savesArgument = '50', only = ''] = process.argv.slice(2);
const saves = Number(savesArgument);
if (!program || !summaryFile || !(saves > 0)) {
  console.error('usage: node bench/live.mjs TOVREL_SERVE SUMMARY_FILE [SAVES [ONLY]]');
  process.exit(2);
}

const now = () => performance.timeOrigin + performance.now();

// Run in each page before its own scripts: every network the page makes reports the first
// drawing that shows the save that sessionStorage names, which survives the reloads that the
// live page makes for another graph.
function reportDrawings() {
  let current = null;
  const drawn = () => {
    const want = JSON.parse(sessionStorage.getItem('tovrelBenchWant') || 'null');
    if (!want || sessionStorage.getItem('tovrelBenchDrawn') === String(want.round)) return;
    const node = current.body.data.nodes.get(want.id);
    if (!node || (want.label !== undefined && node.label !== want.label)) return;
    sessionStorage.setItem('tovrelBenchDrawn', String(want.round));
    window.tovrelBenchDrawn(want.round, performance.timeOrigin + performance.now());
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

// Saves `text` as the list file and returns the milliseconds until every tab drew `want`.
async function timeSave(list, pages, waiting, round, text, want) {
  const drawn = pages.map((page) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`save ${round} was not drawn within ${WAIT_MS} ms`)), WAIT_MS);
    waiting.set(`${pages.indexOf(page)} ${round}`, (at) => {
      clearTimeout(timer);
      resolve(at);
    });
  }));
  for (const page of pages) {
    await page.evaluate((w) => sessionStorage.setItem('tovrelBenchWant', JSON.stringify(w)), { ...want, round });
  }
  fs.writeFileSync(list, text);
  const saved = now();
  return Math.max(...await Promise.all(drawn)) - saved;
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
  const start = fs.readFileSync(list, 'utf8');
  const server = await startLive(list, { program });
  const browser = await launchBrowser();
  try {
    const waiting = new Map();
    const pages = [];
    const { context } = browser;
    const base = assetBaseOf(await (await fetch(server.url)).text(), server.url);
    await confine(context, { origin: server.origin, base });
    await context.exposeBinding('tovrelBenchDrawn', ({ page }, round, at) => {
      waiting.get(`${pages.indexOf(page)} ${round}`)?.(at);
    });
    await context.addInitScript(reportDrawings);
    for (let tab = 0; tab < scenario.tabs; tab++) pages.push((await openPage(context, server.url)).page);
    // The first round warms up the server and the pages, and is not counted.
    const times = [];
    let save = 0;
    for (let round = 0; round <= saves; round++) {
      let ms;
      for (const { text, want } of scenario.steps(start, round)) {
        ms = await timeSave(list, pages, waiting, save++, text, want);
      }
      if (round > 0) times.push(ms);
    }
    times.sort((a, b) => a - b);
    return {
      scenario, median: median(times), p95: percentile(times, 0.95), fastest: times[0],
      slowest: times[times.length - 1],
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
const ms = (value) => value.toFixed(0);
const lines = [
  `${path.basename(program)} (sha256 ${sha}) at ${commit || 'an unknown commit'}, ${chromium} headless,` +
    ` ${saves} saves per scenario after one not counted, ${cpus.length} processors of` +
    ` ${cpus[0]?.model ?? 'an unknown kind'}, ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC.`,
  '',
  '| scenario | tabs | saves | median ms | 95th percentile ms | fastest ms | slowest ms |',
  '|---|---|---|---|---|---|---|',
  ...results.map((r) => `| examples/${r.scenario.list}, ${r.scenario.about} | ${r.scenario.tabs} | ${saves} | ` + (r.failed
    ? `${r.failed} | | | |`
    : `${ms(r.median)} | ${ms(r.p95)} | ${ms(r.fastest)} | ${ms(r.slowest)} |`)),
];
fs.mkdirSync(path.dirname(summaryFile), { recursive: true });
fs.writeFileSync(summaryFile, lines.join('\n') + '\n');
