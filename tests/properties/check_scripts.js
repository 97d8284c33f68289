// Reads the jobs of check_pages.py (one JSON object a line) and checks each page: every
// inline script element compiles as JavaScript, the graph section, run on its own with
// empty nodesArray and edgesArray, pushes exactly the nodes and edges the list file holds,
// and what selecting a node opens has one of the six schemes a page may open.
//
//   node check_scripts.js JOBS_FILE

'use strict';
const fs = require('fs');
const vm = require('vm');

function sameList(actual, expected) {
  return JSON.stringify(actual) === JSON.stringify(expected);
}

// What selecting a node opens, as the page's handler computes it, must have one of these
// schemes as the URL parser reads it (a relative address takes the page's): a javascript:
// address would run in the page.
const OPENABLE = new Set(['http:', 'https:', 'ftp:', 'file:', 'mailto:', 'tel:']);

function unsafeAddress(url) {
  let scheme;
  try {
    scheme = new URL(encodeURI(decodeURI(url)), 'http://localhost:8213/pages/x.htm').protocol;
  } catch (e) {
    return null;  // a malformed escape or address: the page opens nothing
  }
  return OPENABLE.has(scheme) ? null : `url ${JSON.stringify(url)} opens ${scheme}`;
}

function checkJob(job, context) {
  for (const [i, text] of job.scripts.entries()) {
    try {
      new vm.Script(text, {filename: `script ${i + 1}`});
    } catch (e) {
      return `script ${i + 1} does not parse: ${e.message}`;
    }
  }
  if (job.scripts.length !== 2) return `${job.scripts.length} inline scripts, not 2`;
  context.nodesArray = [];
  context.edgesArray = [];
  try {
    vm.runInContext(job.section, context);
  } catch (e) {
    return `graph section fails: ${e.message}`;
  }
  const nodes = context.nodesArray.map((node) => node.id);
  const edges = context.edgesArray.map((edge) => [edge.from, edge.to]);
  if (!sameList(nodes, job.nodes)) return `${job.kind} graph: node ids differ`;
  if (!sameList(edges, job.edges)) return `${job.kind} graph: edge ends differ`;
  for (const node of context.nodesArray) {
    const fault = node.url ? unsafeAddress(node.url) : null;
    if (fault !== null) return `node ${JSON.stringify(node.id)}: ${fault}`;
  }
  return null;
}

function main() {
  const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l !== '');
  const context = vm.createContext({});
  const counts = {};
  let faults = 0;
  for (const line of lines) {
    const job = JSON.parse(line);
    counts[job.kind] = (counts[job.kind] || 0) + 1;
    const fault = checkJob(job, context);
    if (fault === null) continue;
    if (++faults <= 10) console.log(`${job.where}: ${fault}`);
  }
  const kinds = Object.entries(counts).map(([k, n]) => `${n} ${k}`).join(', ');
  console.log(`check_scripts.js: ${lines.length} pages (${kinds}), ${faults} faults`);
  process.exitCode = faults === 0 ? 0 : 1;
}

main();
