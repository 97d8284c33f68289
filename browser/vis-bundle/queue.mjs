// The patch queue's tools (patches/README.md says when to use each):
//
//   node browser/vis-bundle/queue.mjs check
//       every patch applies exactly after those before it, and after its needs alone; every
//       header has its fields; the README's table is the headers' own
//   node browser/vis-bundle/queue.mjs refresh [--from PACKAGE_DIR] [--module PATH]
//       writes every patch again against those before it, on the module installed in
//       browser/node_modules; --from: the vis-network package they were made against (another
//       version, say an unpacked `npm pack`), when that is not the one installed; --module: the
//       module of the installed package to carry them to, when not the one they name
//   node browser/vis-bundle/queue.mjs continue
//       goes on with a refresh that stopped at a patch that did not merge, once its file is mended
//   node browser/vis-bundle/queue.mjs table
//       makes the README's table again from the patches' headers
//   node browser/vis-bundle/queue.mjs module OUT [--through NN]
//       writes the module with the queue applied (up to patch NN), to make a patch against
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { applyPatches } from './apply-patches.mjs';
import { continueCarry, startCarry } from './carry.mjs';
import {
  NODE_MODULES, PACKAGE, PATCH_DIR, checkHeader, faultsOfQueue, moduleOf, readQueue, readmeWithTable,
} from './series.mjs';

const WORK = path.join(PATCH_DIR, '..', '..', '..', 'build', 'patch-carry');
const README = path.join(PATCH_DIR, 'README.md');
const installed = path.join(NODE_MODULES, PACKAGE);

function check() {
  const queue = readQueue();
  const module = fs.readFileSync(path.join(installed, moduleOf(queue)), 'utf8');
  const faults = [...queue.flatMap((p) => checkHeader(p.name, p.fields)), ...faultsOfQueue(queue, module)];
  if (fs.readFileSync(README, 'utf8') !== readmeWithTable(fs.readFileSync(README, 'utf8'), queue)) {
    faults.push('the README\'s table is not the headers\' own: node browser/vis-bundle/queue.mjs table');
  }
  for (const fault of faults) console.error(fault);
  console.log(`${queue.length} patches on ${PACKAGE}/${moduleOf(queue)}: ${faults.length ? `${faults.length} faults` : 'in order'}`);
  return faults.length ? 1 : 0;
}

function report(result) {
  if (result.done) {
    console.log(result.changed.length ? `written again: ${result.changed.join(', ')}` : 'every patch was exact already');
    console.log('now: node browser/vis-bundle/queue.mjs check, the build and the browser tests');
    return 0;
  }
  console.error(result.message);
  console.error(`beside it in ${path.dirname(result.file)}: new-before.js (the new module before the patch), ` +
    'old-before.js and old-after.js (what the patch did to the old one)');
  console.error('then: node browser/vis-bundle/queue.mjs continue');
  return 1;
}

function refresh(options) {
  const queue = readQueue();
  const from = options.from ? path.resolve(options.from) : installed;
  const oldPath = path.join(from, moduleOf(queue));
  const module = options.module ?? moduleOf(queue);
  if (!fs.existsSync(oldPath)) throw new Error(`${oldPath} is not there: --from names the package folder (its package.json inside)`);
  return report(startCarry({
    dir: PATCH_DIR, patches: queue, module, work: WORK,
    oldModule: fs.readFileSync(oldPath, 'utf8'),
    newModule: fs.readFileSync(path.join(installed, module), 'utf8'),
  }));
}

function writeModule(out, through) {
  const queue = readQueue();
  const upTo = through === undefined ? queue.length : queue.findIndex((p) => p.number === through) + 1;
  if (upTo === 0) throw new Error(`no patch ${through} in the series`);
  const module = fs.readFileSync(path.join(installed, moduleOf(queue)), 'utf8');
  fs.writeFileSync(out, applyPatches(module, queue.slice(0, upTo)));
  console.log(`${out}: ${PACKAGE}/${moduleOf(queue)} with ${upTo} patches, through ${queue[upTo - 1]?.name ?? 'none'}`);
  return 0;
}

function table() {
  fs.writeFileSync(README, readmeWithTable(fs.readFileSync(README, 'utf8'), readQueue()));
  return 0;
}

const { positionals, values } = parseArgs({
  allowPositionals: true,
  options: { from: { type: 'string' }, module: { type: 'string' }, through: { type: 'string' } },
});
const [name, ...rest] = positionals;
const commands = {
  check: [0, check], table: [0, table], refresh: [0, () => refresh(values)],
  continue: [0, () => report(continueCarry(WORK))], module: [1, () => writeModule(rest[0], values.through)],
};
const [operands, command] = commands[name] ?? [];
if (!command || rest.length !== operands) {
  console.error('usage: node browser/vis-bundle/queue.mjs check | refresh [--from PACKAGE_DIR] [--module PATH] | ' +
    'continue | table | module OUT [--through NN]');
  process.exit(2);
}
try {
  process.exitCode = command();
} catch (error) {
  console.error(error.message);
  process.exitCode = 1;
}
