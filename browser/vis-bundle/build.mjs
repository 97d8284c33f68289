// Makes the asset tree's library: dist/vis.js, one script that gives the pages the global
// `vis` (vis-data and vis-network from their ES modules, with the patch queue of patches/
// applied to vis-network's module first), its style sheet under the two names the pages ask
// for, and the licences of everything the script holds.
//
//   node browser/vis-bundle/build.mjs OUT_DIR [--stock]
//
// The queue is the one that patches/series lists, each patch applied exactly where it says;
// the module is the one the patches name. --stock bundles that module as npm installed it
// (the viewer benchmark's column of vis-network without the patches).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { PatchError, applyPatches } from './apply-patches.mjs';
import { PACKAGE, QueueError, moduleOf, readQueue } from './series.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = path.join(here, '..', 'node_modules');
const [outArgument, ...flags] = process.argv.slice(2);
if (!outArgument || flags.some((flag) => flag !== '--stock')) {
  console.error('usage: node build.mjs OUT_DIR [--stock]');
  process.exit(2);
}
const stock = flags.includes('--stock');

// A queue that does not hold stops the build with what to do about it.
function orStop(make) {
  try {
    return make();
  } catch (error) {
    if (!(error instanceof QueueError || error instanceof PatchError)) throw error;
    console.error(`${error.message}\n(browser/vis-bundle/patches/README.md: node browser/vis-bundle/queue.mjs check, refresh)`);
    process.exit(1);
  }
}
const queue = orStop(readQueue);
// esbuild takes the patched module's path only when it is absolute.
const out = path.resolve(outArgument);

// What dist/vis.js holds beyond vis-network itself, each with the file of its licence.
// vis-network's peer build carries Hammer.js, component-emitter, keycharm, vis-util,
// core-js and a Levenshtein function inside it; vis-data's esnext build imports vis-util
// (which imports Hammer.js and component-emitter) and uuid.
const BUNDLED = [
  { name: 'vis-network', licences: ['LICENSE-MIT', 'LICENSE-APACHE-2.0'] },
  { name: 'vis-data', licences: ['LICENSE-MIT', 'LICENSE-APACHE-2.0'] },
  { name: 'vis-util', licences: ['LICENSE-MIT', 'LICENSE-APACHE-2.0'] },
  { name: 'keycharm', licences: ['LICENSE-MIT', 'LICENSE-APACHE-2.0'] },
  { name: '@egjs/hammerjs', licences: ['LICENSE.md'] },
  { name: 'component-emitter', licences: ['license'] },
  { name: 'uuid', licences: ['LICENSE.md'] },
  { name: 'core-js', licences: ['LICENSE'] },
];

function packageVersion(name) {
  return JSON.parse(fs.readFileSync(path.join(modules, name, 'package.json'), 'utf8')).version;
}

// The notice that vis-network's source keeps on its Levenshtein function, word for word.
function levenshteinNotice(source) {
  const m = /\/\*\*\s*\n\s*\*\s*Compute the edit distance[\s\S]*?\*\//.exec(source);
  if (!m) throw new Error('vis-network no longer holds the Levenshtein notice: check what it bundles');
  return m[0].split('\n').map((line) => line.replace(/^\s*\/?\*+\/?\s*/, '')).filter((line) => !line.startsWith('@'))
    .join('\n').trim() + '\n';
}

function licenceText(network) {
  const parts = ['The licences of the code that dist/vis.js and the style sheets hold.\n'];
  for (const { name, licences } of BUNDLED) {
    for (const file of licences) {
      parts.push(`==== ${name} ${packageVersion(name)}: ${file}\n\n` +
        fs.readFileSync(path.join(modules, name, file), 'utf8').trim() + '\n');
    }
  }
  parts.push('==== The Levenshtein distance function inside vis-network\n\n' + levenshteinNotice(network));
  return parts.join('\n');
}

const work = path.join(out, '.vis-bundle');
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const networkSource = path.join(modules, PACKAGE, moduleOf(queue));
const original = fs.readFileSync(networkSource, 'utf8');
const patched = path.join(work, 'vis-network.js');
fs.writeFileSync(patched, stock ? original : orStop(() => applyPatches(original, queue)));

// The patched copy is `vis-network` for the entry, and vis-data's esnext module stands in for the
// peer module that vis-network imports: the peer builds each carry their own copy of
// core-js, which sets itself up as the script loads, while the esnext build uses the
// browser's own features (the same DataSet and DataView, from the same sources). Everything
// else resolves in browser/node_modules, the patched copy's imports too.
const VIS_DATA = 'vis-data/esnext/esm/vis-data.js';
const patchedNetwork = {
  name: 'patched-vis-network',
  setup(build) {
    build.onResolve({ filter: /^vis-network$/ }, () => ({ path: patched }));
    build.onResolve({ filter: /^vis-data\/(peer|esnext)\/esm\/vis-data\.js$/ }, () => ({ path: path.join(modules, VIS_DATA) }));
  },
};

await esbuild.build({
  entryPoints: [path.join(here, 'entry.mjs')],
  outfile: path.join(out, 'dist', 'vis.js'),
  bundle: true,
  format: 'iife',
  globalName: 'vis',
  minify: true,
  legalComments: 'eof',
  target: 'es2020',
  plugins: [patchedNetwork],
  nodePaths: [modules],
  logLevel: 'warning',
});

const css = fs.readFileSync(path.join(modules, 'vis-network', 'styles', 'vis-network.min.css'));
for (const name of ['vis.css', 'vis-network.min.css']) fs.writeFileSync(path.join(out, 'dist', name), css);
for (const file of ['LICENSE-MIT', 'LICENSE-APACHE-2.0']) {
  fs.copyFileSync(path.join(modules, 'vis-network', file), path.join(out, file));
}
fs.writeFileSync(path.join(out, 'THIRD-PARTY-LICENSES.txt'), licenceText(original));
fs.rmSync(work, { recursive: true, force: true });
