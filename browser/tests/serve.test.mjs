// scripts/serve.sh for real: pages opened at the addresses it prints load
// vis.js, its style sheets and their pictures from it, with no request routed
// by the test. It needs the asset port 8213 for itself, so these tests skip
// when the port is taken (by a serve.sh a person left running, say) or when
// the programs were built for another asset base address.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  FIXTURES, ROOT, assertCleanLog, assetBase, confine, drawnPixels, freeze, launchBrowser, openPage,
  prepareTree,
} from '../lib/harness.mjs';

const ORIGIN = 'http://localhost:8213';

function portFree(port) {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
}

// Starts serve.sh in a process group of its own, waits until it serves, and
// returns the page addresses it printed.
async function serve(args) {
  const child = spawn('bash', [path.join(ROOT, 'scripts', 'serve.sh'), ...args], {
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
        if (out.includes('Serving HTTP on 127.0.0.1 port 8213')) {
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
// vis.js, both style sheets, the navigation button pictures the style sheets
// name by relative address, and the node pictures beside the page.
async function openServed(address) {
  const { page, log } = await openPage(browser.context, address);
  await freeze(page);
  await page.waitForFunction(() => Object.values(network.body.nodes)
    .filter((n) => n.imageObj).every((n) => n.imageObj.image.complete && n.imageObj.image.naturalWidth > 0),
  null, { timeout: 5000 });
  assert.ok(await drawnPixels(page) > 1000, 'the canvas stays blank');
  const assets = ['vis.js', 'vis.css', 'vis-network.min.css', 'img/network/zoomExtends.png', 'img/network/upArrow.png'];
  for (const asset of assets) {
    assert.ok(log.responses.includes(`200 ${ORIGIN}/Graph/vis/dist/${asset}`), `${asset} was not served`);
  }
  assertCleanLog(log);
  return page;
}

describe('serve.sh', () => {
  test('serves a folder of pages and the assets they load', async (t) => {
    if (skip) return t.skip(skip);
    const dir = path.join(tree.root, 'tovrel2');
    const server = await serve([dir]);
    try {
      assert.deepEqual(server.addresses, [`${ORIGIN}/pages/tovrel2/`, `${ORIGIN}/pages/tovrel2/statements.htm`]);
      const page = await openServed(server.addresses[1]);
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
});
