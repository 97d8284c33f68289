// Many live pages of one tovrel-serve in one Chromium: each has one WebSocket, which the
// browser does not count among its few connections to a server, so that twenty tabs each
// redraw a save and the server's other pages still open. A page that cannot have its socket
// asks for each change with a held request instead. Each change is waited for, not timed:
// bench/live.sh measures how long a save takes to be drawn.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { BUILD, WAIT_MS, confine, launchBrowser, openPage, startLive } from '../lib/harness.mjs';

const TABS = 20;
const dir = path.join(BUILD, 'browser-test', 'tabs');
const list = path.join(dir, 'family.lst');

function listText(nodes) {
  return ['#CLASS', 'Person red box', '#RELATION', 'parentOf null arrow 1', '#NODE', ...nodes,
    '#LINK', 'p2 p1 parentOf', '#END', ''].join('\n');
}
const TWO = ['p1 Person Hong_Gildong', 'p2 Person Hong_Pan'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The ids of the nodes that the page's network holds now; none while it reloads.
async function ids(page) {
  try {
    return await page.evaluate(() => (typeof network !== 'undefined' && network && network.body
      ? network.body.data.nodes.getIds().sort() : []));
  } catch (e) {
    if (!/context was destroyed|navigation/i.test(String(e))) throw e;
    return [];
  }
}

// Waits until the page's network holds the nodes `wanted`.
async function drawsNodes(page, wanted) {
  let last;
  for (const start = Date.now(); Date.now() - start < WAIT_MS; await sleep(50)) {
    last = await ids(page);
    if (JSON.stringify(last) === JSON.stringify(wanted)) return;
  }
  assert.fail(`not drawn within ${WAIT_MS} ms: ${JSON.stringify(last)} for ${JSON.stringify(wanted)}`);
}

const polls = (log) => log.responses.filter((r) => r.includes('.events?since='));

describe('live tabs of one tovrel-serve', () => {
  let server;
  let browser;
  before(async () => {
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(list, listText(TWO));
    server = await startLive(list);
    browser = await launchBrowser();
    await confine(browser.context, { origin: server.origin, base: 'http://localhost:8213' });
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test(`${TABS} tabs each redraw a save, and / still opens`, async () => {
    const tabs = [];
    for (let i = 0; i < TABS; i++) tabs.push(await openPage(browser.context, server.url));
    await Promise.all(tabs.map(({ page }) => drawsNodes(page, ['p1', 'p2'])));
    fs.writeFileSync(list, listText([...TWO, 'p3 Person Hong_Sim']));
    await Promise.all(tabs.map(({ page }) => drawsNodes(page, ['p1', 'p2', 'p3'])));
    fs.writeFileSync(list, listText([...TWO, 'p4 Person Hong_Four']));
    await Promise.all(tabs.map(({ page }) => drawsNodes(page, ['p1', 'p2', 'p4'])));

    const index = await browser.context.newPage();
    const response = await index.goto(server.origin + '/', { timeout: WAIT_MS });
    assert.equal(response.status(), 200);
    assert.match(await index.content(), /vis-network/);
    for (const [i, { log }] of tabs.entries()) {
      assert.ok(log.sockets.length >= 1, `tab ${i} opened no WebSocket`);
      assert.deepEqual(polls(log), [], `tab ${i} polled`);
      assert.deepEqual(log.errors, [], `tab ${i}`);
    }
    await Promise.all([index, ...tabs.map(({ page }) => page)].map((page) => page.close()));
  });

  test('a page refused its WebSocket follows the list file by polling', async () => {
    await browser.context.addInitScript(() => {
      // As a server with all of its places taken: the socket is refused before it opens.
      const Real = window.WebSocket;
      window.WebSocket = function (url) { return new Real(url + '-refused'); };
    });
    fs.writeFileSync(list, listText(TWO));
    const { page, log } = await openPage(browser.context, server.url);
    await drawsNodes(page, ['p1', 'p2']);
    fs.writeFileSync(list, listText([...TWO, 'p5 Person Hong_Five']));
    await drawsNodes(page, ['p1', 'p2', 'p5']);
    assert.ok(polls(log).length >= 1, 'no poll');
    assert.deepEqual(log.errors, []);
  });
});
