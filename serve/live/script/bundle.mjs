// Bundles the live page's script (main.mjs and the modules it imports) with esbuild into one
// classic script, which tovrel-serve puts inside a <script> element of each live page.
//
//   node serve/live/script/bundle.mjs NPM_DIR OUT_FILE
//
// NPM_DIR is browser/node_modules, which holds esbuild.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { pageWordsOfTree } from './catalogue.mjs';

const [npm, out] = process.argv.slice(2);
if (!npm || !out) {
	console.error('usage: node bundle.mjs NPM_DIR OUT_FILE');
	process.exit(2);
}
const esbuild = createRequire(path.join(path.resolve(npm), 'bundle.js'))('esbuild');
const here = path.dirname(fileURLToPath(import.meta.url));

const { outputFiles } = await esbuild.build({
	entryPoints: [path.join(here, 'main.mjs')],
	bundle: true,
	format: 'iife',
	target: 'es2020',
	charset: 'ascii',
	legalComments: 'none',
	write: false,
	outfile: out,
	logLevel: 'warning',
	// The bundle names each module by its path in the tree, wherever the build runs.
	absWorkingDir: path.resolve(here, '..', '..', '..'),
	// The page's words, from the programs' catalogues.
	define: { TOVREL_PAGE_WORDS: JSON.stringify(pageWordsOfTree()) },
});
const script = outputFiles[0].text;
// Inside a <script> element these would end the element or change how the page reads it.
const bad = /<\/script|<!--|<script/i.exec(script);
if (bad) {
	console.error(`bundle.mjs: the script holds "${bad[0]}", which cannot stand inside a <script> element`);
	process.exit(1);
}
fs.mkdirSync(path.dirname(out), { recursive: true });
fs.writeFileSync(out, script);
