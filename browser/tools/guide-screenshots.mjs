// Takes the screenshots of the Korean guide, docs/README.ko.md, in headless
// Chromium: examples/family-ko.lst as tovrel2 draws it in the free layout
// (docs/ko-family.png), and the error graph of a copy with the three mistakes
// that the guide walks through (docs/ko-family-error.png), and that copy's
// live page in tovrel-serve with its findings panel (docs/ko-live-findings.png).
// The outputs are
// committed; run this again when the example or the page changes:
//   node browser/tools/guide-screenshots.mjs
import fs from 'node:fs';
import path from 'node:path';
import {
  EXAMPLES, ROOT, WAIT_MS, assetBase, confine, freeze, launchBrowser, openPage, prepareTree,
  startLive, startServer,
} from '../lib/harness.mjs';

const example = path.join(EXAMPLES, 'family-ko.lst');
// The guide's mistakes, each one line of the example written wrong.
const MISTAKES = [
  ['유씨 여자 유씨_부인', "유씨 여자 유씨'부인"],
  ['춘섬 여자 춘섬', '춘섬 여성 춘섬'],
  ['길동 한양 출생지', '길동 한향 출생지'],
];
let mistaken = fs.readFileSync(example, 'utf8');
for (const [right, wrong] of MISTAKES) {
  if (!mistaken.includes(right + '\n')) throw new Error(`family-ko.lst has no line "${right}"`);
  mistaken = mistaken.replace(right + '\n', wrong + '\n');
}

const shots = [
  { list: 'family-ko.lst', out: 'docs/ko-family.png' },
  { list: 'family-ko-mistakes.lst', out: 'docs/ko-family-error.png' },
];
const tree = prepareTree('guide-screenshots', {
  lists: [example, { name: 'family-ko-mistakes.lst', content: mistaken }],
  extras: ['pictures', 'pages'].map((d) => path.join(EXAMPLES, d)),
});
const server = await startServer(tree.root);
const browser = await launchBrowser();
try {
  await confine(browser.context, { origin: server.origin, base: assetBase(tree.file('tovrel2', 'family-ko.lst')) });
  for (const shot of shots) {
    const { page } = await openPage(browser.context, server.origin + tree.url('tovrel2', shot.list));
    await freeze(page);
    await page.waitForFunction(() => Object.values(network.body.nodes)
      .filter((n) => n.imageObj).every((n) => n.imageObj.image.complete), null, { timeout: WAIT_MS });
    const out = path.join(ROOT, shot.out);
    await page.screenshot({ path: out });
    console.log(`${shot.out}: ${fs.statSync(out).size} bytes`);
    await page.close();
  }
} finally {
  await browser.close();
  await server.stop();
}

// The live page of the copy with the mistakes, served by tovrel-serve from the folder it is in.
const folder = path.dirname(tree.file('tovrel2', 'family-ko-mistakes.lst'));
if (!fs.existsSync(path.join(folder, 'family-ko-mistakes.lst'))) throw new Error(`no list file in ${folder}`);
const live = await startLive(path.join(folder, 'family-ko-mistakes.lst'));
const liveBrowser = await launchBrowser();
try {
  await confine(liveBrowser.context, { origin: live.origin, base: 'http://localhost:8213' });
  const { page } = await openPage(liveBrowser.context, live.url);
  await page.waitForSelector('#tovrel-live-findings tr');
  await freeze(page);
  const out = path.join(ROOT, 'docs/ko-live-findings.png');
  await page.screenshot({ path: out });
  console.log(`docs/ko-live-findings.png: ${fs.statSync(out).size} bytes`);
} finally {
  await liveBrowser.close();
  await live.stop();
}
