// tovrel-serve for real, at the asset base address: pages opened at the
// addresses serve.sh prints, from its list of pages, and straight from disk
// load vis.js, its style sheets and their pictures from it, with no request
// routed by the test. It needs the asset port 8213 for itself, so these tests
// skip when the port is taken (by a tovrel-serve a person left running, say)
// or when the programs were built for another asset base address.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import {
  BUILD, FIXTURES, ROOT, WAIT_MS, assertCleanLog, assetBase, confine, drawnPixels, freeze,
  launchBrowser, openPage, prepareTree,
} from '../lib/harness.mjs';

const ORIGIN = 'http://localhost:8213';

function portFree(port) {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
}

// Starts serve.sh (or another command) in a process group of its own, waits
// until tovrel-serve serves, and returns the page addresses it printed.
async function serve(args, command = ['bash', path.join(ROOT, 'scripts', 'serve.sh')]) {
  const child = spawn(command[0], [...command.slice(1), ...args], {
    stdio: ['ignore', 'pipe', 'pipe'], detached: true,
  });
  let out = '';
  child.stdout.on('data', (d) => (out += d));
  child.stderr.on('data', (d) => (out += d));
  const stop = () => new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.once('exit', resolve);
    process.kill(-child.pid, 'SIGTERM');
  });
  try {
    await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`serve.sh did not start:\n${out}`)), 120000);
      child.stdout.on('data', () => {
        if (out.includes(`tovrel-serve: serving ${ORIGIN}/ on `) && out.includes('Ctrl-C stops it')) {
          clearTimeout(timer);
          resolve();
        }
      });
      child.once('exit', (code) => {
        clearTimeout(timer);
        reject(new Error(`serve.sh exited with ${code}:\n${out}`));
      });
    });
  } catch (e) {
    await stop();
    throw e;
  }
  const addresses = out.split('\n').map((l) => l.trim()).filter((l) => l.startsWith(ORIGIN + '/pages/'));
  return { addresses, stop };
}

let tree, browser, skip = false;

before(async () => {
  tree = prepareTree('serve', {
    lists: [path.join(FIXTURES, 'statements.lst')],
    extras: [path.join(FIXTURES, 'pictures')],
  });
  const base = assetBase(path.join(tree.root, 'tovrel2', 'statements.htm'));
  if (base !== ORIGIN) skip = `the programs load their assets from ${base}`;
  else if (!await portFree(8213)) skip = 'port 8213 is in use';
  if (skip) return;
  browser = await launchBrowser();
  // Only the server that serve.sh started may answer.
  await confine(browser.context, { origin: ORIGIN });
});

after(async () => {
  await browser?.close();
});

// Opens a page from serve.sh and checks that it drew with nothing missing:
// vis.js, both style sheets, the navigation buttons with the pictures the style
// sheets hold, and the node pictures beside the page.
async function openServed(address, context = browser.context) {
  const { page, log } = await openPage(context, address);
  await freeze(page);
  await page.waitForFunction(() => Object.values(network.body.nodes)
    .filter((n) => n.imageObj).every((n) => n.imageObj.image.complete && n.imageObj.image.naturalWidth > 0),
  null, { timeout: WAIT_MS });
  assert.ok(await drawnPixels(page) > 1000, 'the canvas stays blank');
  for (const asset of ['vis.js', 'vis.css', 'vis-network.min.css']) {
    assert.ok(log.responses.includes(`200 ${ORIGIN}/Graph/vis/dist/${asset}`), `${asset} was not served`);
  }
  const buttons = await page.evaluate(() => [...document.querySelectorAll('.vis-navigation .vis-button')]
    .map((b) => getComputedStyle(b).backgroundImage));
  assert.equal(buttons.length, 7, 'navigation buttons');
  for (const picture of buttons) assert.match(picture, /^url\(/, 'a navigation button without its picture');
  assertCleanLog(log);
  return page;
}

describe('serve.sh', () => {
  test('serves a folder of pages and the assets they load', async (t) => {
    if (skip) return t.skip(skip);
    const dir = path.join(tree.root, 'tovrel2');
    const server = await serve([dir]);
    try {
      assert.deepEqual(server.addresses, [`${ORIGIN}/pages/tovrel2/statements.htm`]);
      const page = await openServed(server.addresses[0]);
      const picture = await page.evaluate(async () => {
        const r = await fetch('/Graph/vis/img/tovrel.jpg');
        const bytes = new Uint8Array(await r.arrayBuffer());
        return [r.status, r.headers.get('content-type'), bytes[0], bytes[1]];
      });
      assert.deepEqual(picture, [200, 'image/jpeg', 0xff, 0xd8]);
      await page.close();
    } finally {
      await server.stop();
    }
  });

  test('without a folder serves the examples converted by both programs', async (t) => {
    if (skip) return t.skip(skip);
    const server = await serve([]);
    try {
      for (const program of ['tovrel2', 'tovrel1']) {
        const address = `${ORIGIN}/pages/${program}/showcase.htm`;
        assert.ok(server.addresses.includes(address), `serve.sh did not list ${address}`);
        await (await openServed(address)).close();
      }
    } finally {
      await server.stop();
    }
  });

  test('a page opened from disk draws while tovrel-serve runs', async (t) => {
    if (skip) return t.skip(skip);
    const server = await serve([], [path.join(BUILD, 'tovrel-serve')]);
    try {
      const file = pathToFileURL(path.join(tree.root, 'tovrel2', 'statements.htm')).href;
      const fromDisk = await launchBrowser(['--allow-file-access-from-files']);
      try {
        await confine(fromDisk.context, { origin: ORIGIN });
        await (await openServed(file, fromDisk.context)).close();
      } finally {
        await fromDisk.close();
      }
    } finally {
      await server.stop();
    }
  });

  test('the list of pages at / links every page, and they open from it', async (t) => {
    if (skip) return t.skip(skip);
    const dirs = ['tovrel2', 'tovrel1'].map((p) => path.join(tree.root, p));
    const server = await serve(dirs, [path.join(BUILD, 'tovrel-serve')]);
    try {
      const index = await browser.context.newPage();
      const response = await index.goto(`${ORIGIN}/`);
      assert.equal(response.status(), 200);
      const links = await index.locator('a[href^="/pages/"]').evaluateAll((as) => as.map((a) => a.href));
      assert.deepEqual(links, [`${ORIGIN}/pages/tovrel2/statements.htm`, `${ORIGIN}/pages/tovrel1/statements.htm`]);
      await Promise.all([index.waitForURL(links[0]), index.locator('a[href^="/pages/"]').first().click()]);
      await index.waitForFunction(() => typeof network !== 'undefined' && network !== null);
      assert.ok(await drawnPixels(index) > 1000, 'the page opened from the list stays blank');
      await index.close();
      for (const link of links) await (await openServed(link)).close();
    } finally {
      await server.stop();
    }
  });
});
