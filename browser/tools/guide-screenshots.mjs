// Takes the screenshots of the Korean guide, docs/README.ko.md, in headless
// Chromium: examples/family-ko.lst as tovrel2 draws it in the free layout
// (docs/ko-family.png), and the error graph of a copy with the three mistakes
// that the guide walks through (docs/ko-family-error.png), and that copy's
// live page in tovrel-serve with its findings panel, in Korean (docs/ko-live-findings.png), a row of it
// chosen (docs/ko-live-findings-focus.png), and the tools of the example's live page in a
// browser set to Korean: 홍길동 found by ㅎㄱㄷ (docs/ko-live-find.png), the legend with a
// class and a relation hidden (docs/ko-live-legend.png), and the picture saved
// (docs/ko-live-save.png).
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
// In Korean, as the guide's reader sees it: the panel's places ("줄 14") and the tools.
const liveBrowser = await launchBrowser([], { locale: 'ko-KR' });
try {
  await confine(liveBrowser.context, { origin: live.origin, base: 'http://localhost:8213' });
  const { page } = await openPage(liveBrowser.context, live.url);
  await page.waitForSelector('#tovrel-live-findings tr');
  await freeze(page);
  await shoot(page, 'docs/ko-live-findings.png');
  await page.click('#tovrel-live-findings tr >> nth=2');
  await page.waitForFunction(() => network.getSelectedNodes().length === 1 && network.getScale() > 1.45,
    null, { timeout: WAIT_MS });
  await settled(page);
  await shoot(page, 'docs/ko-live-findings-focus.png');
} finally {
  await liveBrowser.close();
  await live.stop();
}

// The tools, on the example's own live page, in Korean.
const tools = await startLive(path.join(folder, 'family-ko.lst'));
const koBrowser = await launchBrowser([], { locale: 'ko-KR' });
try {
  await confine(koBrowser.context, { origin: tools.origin, base: 'http://localhost:8213' });
  const { page } = await openPage(koBrowser.context, tools.url);
  await freeze(page);
  await page.waitForFunction(() => Object.values(network.body.nodes)
    .filter((n) => n.imageObj).every((n) => n.imageObj.image.complete), null, { timeout: WAIT_MS });
  await page.click('#tovrel-find-button');
  await page.fill('#tovrel-find-input', 'ㅎㄱㄷ');
  await page.waitForSelector('#tovrel-find-list [role=option]');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => network.getSelectedNodes()[0] === '길동' && network.getScale() > 1.45,
    null, { timeout: WAIT_MS });
  await settled(page);
  await shoot(page, 'docs/ko-live-find.png');
  await page.keyboard.press('Escape');
  await page.evaluate(() => { network.unselectAll(); network.fit({ animation: false }); });
  await page.click('#tovrel-legend-button');
  await page.click('#tovrel-legend .tovrel-legend-item >> text=장소');
  await page.click('#tovrel-legend .tovrel-legend-item >> text=부부');
  await page.waitForFunction(() => network.body.data.nodes.get('한양').hidden === true, null, { timeout: WAIT_MS });
  await shoot(page, 'docs/ko-live-legend.png');
  await page.click('#tovrel-legend-button');
  await Promise.all([page.waitForEvent('download', { timeout: WAIT_MS }), page.click('#tovrel-save-button')]);
  await page.waitForSelector('#tovrel-live-message', { state: 'visible', timeout: WAIT_MS });
  await shoot(page, 'docs/ko-live-save.png');
  // The filters are kept for the tab; show the legend's items again for the next run's page.
  await page.evaluate(() => sessionStorage.clear());
} finally {
  await koBrowser.close();
  await tools.stop();
}

async function shoot(page, name) {
  const out = path.join(ROOT, name);
  await page.screenshot({ path: out });
  console.log(`${name}: ${fs.statSync(out).size} bytes`);
}

// Waits until vis's view animation has ended.
async function settled(page) {
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 800)));
}
