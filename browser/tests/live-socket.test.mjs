// How live pages of tovrel-serve hear of changes, in Chromium: each has one WebSocket, which
// the browser does not count among its few connections to a server, so that twenty tabs each
// redraw a save and the server's other pages still open. A socket that drops, or is refused
// before it opens, is opened again after a back-off; while a page has none it asks for each
// change with a held request instead, which also tells it when the server has gone or no
// longer knows the page. Each change is waited for,
// not timed: bench/live.sh measures how long a save takes to be drawn.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { BUILD, WAIT_MS, confine, launchBrowser, openPage, startLive } from '../lib/harness.mjs';

const TABS = 20;
const dir = path.join(BUILD, 'browser-test', 'live-socket');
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

// Waits until the page says over itself what `pattern` matches.
async function notice(page, pattern) {
  let last;
  for (const start = Date.now(); Date.now() - start < WAIT_MS; await sleep(50)) {
    last = await page.evaluate(() => {
      const shown = document.getElementById('tovrel-live-notice');
      return shown && shown.style.display === 'block' ? shown.textContent : '';
    });
    if (pattern.test(last)) return;
  }
  assert.fail(`no notice ${pattern} within ${WAIT_MS} ms: '${last}'`);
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

// Counts the page's WebSockets in `window.sockets`; with `refuseFirst`, the first is refused
// before the page sees it open, as by a server with all of its places taken.
function countSockets(refuseFirst) {
  const Real = window.WebSocket;
  window.sockets = [];
  window.WebSocket = function (url) {
    const socket = new Real(refuseFirst && window.sockets.length === 0 ? url + '-refused' : url);
    window.sockets.push(socket);
    return socket;
  };
}

describe('a live page whose WebSocket ends', () => {
  // How the first socket ends: each page opens another, and follows the list file on it.
  const ends = [
    ['drops soon after it opens', false, async (context) => {
      let opened = 0;
      // As a sleeping laptop's would.
      await context.routeWebSocket(/\.events$/, (socket) => {
        socket.connectToServer();
        if (++opened === 1) setTimeout(() => socket.close({ code: 4000 }), 300);
      });
    }],
    ['is refused before the page sees it open', true, async () => {}],
  ];
  for (const [name, refuseFirst, endFirst] of ends) {
    test(`opens another when the first ${name}, and follows the list file on it`, async () => {
      fs.writeFileSync(list, listText(TWO));
      const server = await startLive(list);
      const browser = await launchBrowser();
      try {
        await confine(browser.context, { origin: server.origin, base: 'http://localhost:8213' });
        await browser.context.addInitScript(countSockets, refuseFirst);
        await endFirst(browser.context);
        const { page, log } = await openPage(browser.context, server.url);
        await drawsNodes(page, ['p1', 'p2']);
        const secondOpen = () => window.sockets.length >= 2 && window.sockets.at(-1).readyState === 1;
        for (const start = Date.now(); !(await page.evaluate(secondOpen)) && Date.now() - start < WAIT_MS;) await sleep(50);
        assert.ok(await page.evaluate(secondOpen), 'no second socket open');
        // A poll made meanwhile is dropped, and the save comes on the socket alone.
        const pollsBefore = polls(log).length;
        fs.writeFileSync(list, listText([...TWO, 'p3 Person Hong_Sim']));
        await drawsNodes(page, ['p1', 'p2', 'p3']);
        assert.equal(polls(log).length, pollsBefore, 'polled with a socket open');
        assert.deepEqual(log.errors, []);
      } finally {
        await browser.close();
        await server.stop();
      }
    });
  }
});

describe('a live page of a tovrel-serve that stops', () => {
  test('says so, and still says so once another run listens at the address', async () => {
    fs.writeFileSync(list, listText(TWO));
    const first = await startLive(list);
    const viewer = await launchBrowser();
    let second;
    try {
      await confine(viewer.context, { origin: first.origin, base: 'http://localhost:8213' });
      const { page, log } = await openPage(viewer.context, first.url);
      await drawsNodes(page, ['p1', 'p2']);
      await first.stop();
      await notice(page, /^tovrel-serve has stopped: /);
      // A new run has a new secret: the page's address is unknown to it.
      second = await startLive(list, { listen: new URL(first.origin).host });
      const forgotten = `404 ${new URL(first.url).origin}${new URL(first.url).pathname}.events?since=`;
      for (const start = Date.now(); Date.now() - start < WAIT_MS; await sleep(100)) {
        if (log.responses.some((r) => r.startsWith(forgotten))) break;
      }
      assert.ok(log.responses.some((r) => r.startsWith(forgotten)), 'the new run was not asked');
      await notice(page, /open the address it prints\.$/);
      assert.deepEqual(await ids(page), ['p1', 'p2'], 'the graph stays under the notice');
    } finally {
      await viewer.close();
      await second?.stop();
      await first.stop();
    }
  });
});
