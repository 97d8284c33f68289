// The patch queue of browser/vis-bundle/patches/: the queue itself holds (every patch exact in
// the series' order, its needs named, its header whole, the README's table its headers' own),
// and the tools that keep it so apply, refuse, refresh and carry patches as they say.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { PatchError, applyExactly, applyLoosely, applyPatches } from '../vis-bundle/apply-patches.mjs';
import { continueCarry, startCarry } from '../vis-bundle/carry.mjs';
import {
  NODE_MODULES, PACKAGE, PATCH_DIR, QueueError, checkHeader, faultsOfQueue, moduleOf, parseSeries, readQueue,
  readmeWithTable,
} from '../vis-bundle/series.mjs';

const MODULE = 'peer/esm/vis-network.js';

test('every patch of the series applies exactly after those before it, and after its needs alone', () => {
  const queue = readQueue();
  const module = fs.readFileSync(path.join(NODE_MODULES, PACKAGE, moduleOf(queue)), 'utf8');
  assert.deepEqual(faultsOfQueue(queue, module), []);
});

test("every patch has its header's fields, names a test that exists, and the README's table is theirs", () => {
  const queue = readQueue();
  assert.deepEqual(queue.flatMap((p) => checkHeader(p.name, p.fields)), []);
  const tests = new Set(fs.readdirSync(path.join(PATCH_DIR, '..', '..', 'tests')));
  for (const p of queue) {
    const named = [...p.fields.get('Test').join(' ').matchAll(/`([\w-]+\.test\.mjs)`/g)].map((m) => m[1]);
    assert.ok(named.length > 0, `${p.name} names no test file`);
    for (const file of named) assert.ok(tests.has(file), `${p.name} names ${file}, which browser/tests/ lacks`);
  }
  const readme = fs.readFileSync(path.join(PATCH_DIR, 'README.md'), 'utf8');
  assert.equal(readme, readmeWithTable(readme, queue), 'run node browser/vis-bundle/queue.mjs table');
});

// A made-up module of numbered lines, and patches of it written by diff -u as the queue's are.
const lines = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => `line ${from + i}`);
const text = (list) => list.join('\n') + '\n';
const BASE = lines(1, 40);

function diff(before, after) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'patch-diff-'));
  fs.writeFileSync(path.join(dir, 'a'), before);
  fs.writeFileSync(path.join(dir, 'b'), after);
  const result = spawnSync('diff', ['-u', '--label', `a/${MODULE}`, '--label', `b/${MODULE}`, 'a', 'b'], { cwd: dir, encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true });
  return result.stdout;
}

const replaced = (list, at, ...by) => [...list.slice(0, at), ...by, ...list.slice(at + 1)];
const HEADER = 'Description: a change\n Why: a test.\nOrigin: vendor\nForwarded: no\nMeasured: nothing\nTest: `x.test.mjs`\n\n';
// Line 20 becomes "twenty"; line 30 "thirty", each patch made on BASE.
const TWENTY = HEADER + diff(text(BASE), text(replaced(BASE, 19, 'twenty')));
const THIRTY = HEADER + diff(text(BASE), text(replaced(BASE, 29, 'thirty')));

test('the applier takes a hunk only where its header says, and says where else it would fit', () => {
  const cases = [
    { name: 'exact', module: BASE, result: replaced(BASE, 19, 'twenty') },
    { name: 'two lines more above', module: ['new', 'new', ...BASE], fault: /would fit 2 lines lower/,
      loosely: ['new', 'new', ...replaced(BASE, 19, 'twenty')] },
    { name: 'a line fewer above', module: BASE.slice(1), fault: /would fit 1 lines higher/,
      loosely: replaced(BASE.slice(1), 18, 'twenty') },
    { name: 'a context line changed (fuzz)', module: replaced(BASE, 17, 'eighteen'), fault: /stand nowhere/, loosely: null },
    { name: 'the changed line changed', module: replaced(BASE, 19, 'XX'), fault: /stand nowhere/, loosely: null },
  ];
  for (const c of cases) {
    if (c.result) {
      assert.equal(applyExactly(text(c.module), 'p', TWENTY), text(c.result), c.name);
      continue;
    }
    assert.throws(() => applyExactly(text(c.module), 'p', TWENTY), (e) => e instanceof PatchError && c.fault.test(e.message), c.name);
    if (c.loosely) assert.equal(applyLoosely(text(c.module), 'p', TWENTY), text(c.loosely), c.name);
    else assert.throws(() => applyLoosely(text(c.module), 'p', TWENTY), PatchError, c.name);
  }
  const twoFiles = TWENTY + TWENTY.slice(HEADER.length).replaceAll(MODULE, 'other.js');
  assert.throws(() => applyExactly(text(BASE), 'p', twoFiles), /one file/);
});

test('the series gives the order and the needs, each need above the patch that needs it', () => {
  assert.deepEqual(parseSeries('# comment\n\n01-a.patch\n02-b.patch  # needs 01\n03-c.patch # a word\n'), [
    { name: '01-a.patch', needs: [], line: 3 }, { name: '02-b.patch', needs: ['01'], line: 4 },
    { name: '03-c.patch', needs: [], line: 5 },
  ]);
  const faults = [
    ['02-b.patch  # needs 01\n01-a.patch\n', /needs 01, which is not a patch before it/],
    ['01-a.patch\n01-b.patch\n', /has the number of 01-a.patch/],
    ['a.patch\n', /not a patch's name/],
    ['01-a.diff\n', /not a patch's name/],
  ];
  for (const [series, fault] of faults) assert.throws(() => parseSeries(series), (e) => e instanceof QueueError && fault.test(e.message), series);
});

// A made-up queue folder of two patches, 10 and 20, and its series.
function queueFolder(patches, series = '10-twenty.patch\n20-thirty.patch\n') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'patch-queue-'));
  fs.writeFileSync(path.join(dir, 'series'), series);
  for (const [name, body] of Object.entries(patches)) fs.writeFileSync(path.join(dir, name), body);
  return dir;
}
const read = (dir) => readQueue(dir).map(({ name, text: t }) => ({ name, text: t }));

test('the queue folder lists every patch in its series, and the needs name the patches a patch rests on', () => {
  const dir = queueFolder({ '10-twenty.patch': TWENTY, '20-thirty.patch': THIRTY, '30-stray.patch': TWENTY });
  assert.throws(() => readQueue(dir), /not in the series: 30-stray.patch/);
  fs.rmSync(path.join(dir, '30-stray.patch'));
  fs.rmSync(path.join(dir, '20-thirty.patch'));
  assert.throws(() => readQueue(dir), /names 20-thirty.patch, which is not in/);
  // A patch whose context holds another's line, without naming it.
  const afterTwenty = replaced(BASE, 19, 'twenty');
  fs.writeFileSync(path.join(dir, '20-thirty.patch'), HEADER + diff(text(afterTwenty), text(replaced(afterTwenty, 20, 'twenty-one'))));
  assert.match(faultsOfQueue(readQueue(dir), text(BASE)).join('\n'), /20-thirty.patch does not apply after its needs alone/);
  fs.writeFileSync(path.join(dir, 'series'), '10-twenty.patch\n20-thirty.patch  # needs 10\n');
  assert.deepEqual(faultsOfQueue(readQueue(dir), text(BASE)), []);
  fs.rmSync(dir, { recursive: true });
});

test('a refresh writes every patch at its line, keeps its header, and leaves the module it makes the same', () => {
  // 20 was made on BASE: after 10 it applies only at an offset once 10 adds lines above it.
  const ten = HEADER + diff(text(BASE), text(replaced(BASE, 4, 'five', 'five and a half', 'five and more')));
  const dir = queueFolder({ '10-twenty.patch': ten, '20-thirty.patch': THIRTY });
  const made = applyPatches(text(BASE), read(dir), applyLoosely);
  assert.throws(() => applyPatches(text(BASE), read(dir)), /would fit 2 lines lower/);
  const work = path.join(dir, 'work');
  const result = startCarry({ dir, patches: read(dir), oldModule: text(BASE), newModule: text(BASE), module: MODULE, work });
  assert.deepEqual(result, { done: true, changed: ['20-thirty.patch'] });
  assert.equal(applyPatches(text(BASE), read(dir)), made);
  assert.ok(fs.readFileSync(path.join(dir, '20-thirty.patch'), 'utf8').startsWith(HEADER));
  assert.equal(fs.existsSync(work), false);
  const again = startCarry({ dir, patches: read(dir), oldModule: text(BASE), newModule: text(BASE), module: MODULE, work });
  assert.deepEqual(again, { done: true, changed: [] });
  fs.rmSync(dir, { recursive: true });
});

test('a carry merges the queue into another module, and stops where a patch conflicts until it is mended', () => {
  const work = (dir) => path.join(dir, 'work');
  const carry = (dir, newModule) => startCarry({ dir, patches: read(dir), oldModule: text(BASE), newModule: text(newModule), module: MODULE, work: work(dir) });

  // A newer module with lines added at the top and one changed far from the patches: both merge.
  const newer = ['header', ...replaced(BASE, 9, 'ten, changed')];
  let dir = queueFolder({ '10-twenty.patch': TWENTY, '20-thirty.patch': THIRTY });
  assert.deepEqual(carry(dir, newer), { done: true, changed: ['10-twenty.patch', '20-thirty.patch'] });
  assert.equal(applyPatches(text(newer), read(dir)), text(replaced(replaced(newer, 20, 'twenty'), 30, 'thirty')));
  fs.rmSync(dir, { recursive: true });

  // A module whose lines around 20 moved to the top: the merge conflicts, but the hunk's lines
  // stand in one place alone, where it goes.
  const moved = [...lines(17, 23), ...lines(1, 16), ...lines(24, 40)];
  dir = queueFolder({ '10-twenty.patch': TWENTY, '20-thirty.patch': THIRTY });
  assert.deepEqual(carry(dir, moved), { done: true, changed: ['10-twenty.patch'] });
  assert.equal(applyPatches(text(moved), read(dir)), text(replaced(replaced(moved, 3, 'twenty'), 29, 'thirty')));
  fs.rmSync(dir, { recursive: true });

  // A newer module that changed line 30 itself: 20 conflicts, its hunk stands nowhere, and the
  // carry stops at it.
  const conflicting = replaced(BASE, 29, 'line 30, rewritten');
  dir = queueFolder({ '10-twenty.patch': TWENTY, '20-thirty.patch': THIRTY });
  const stopped = carry(dir, conflicting);
  assert.equal(stopped.done, false);
  assert.equal(stopped.stoppedAt, '20-thirty.patch');
  assert.equal(stopped.conflicts, 1);
  assert.match(stopped.message, /1 of its 1 hunks stand nowhere/);
  const inWork = (f) => fs.readFileSync(path.join(work(dir), f), 'utf8');
  const before = text(replaced(conflicting, 19, 'twenty'));
  assert.equal(inWork('new-before.js'), before);
  assert.equal(fs.readFileSync(stopped.file, 'utf8'), before);
  assert.match(inWork('rejected.patch'), /^@@ -27,7 \+27,7 @@\n line 27\n line 28\n line 29\n-line 30\n\+thirty\n/m);
  assert.match(inWork('merged.js'), /^<<<<<<< the new module, with the patches before\nline 30, rewritten\n\|\|\|\|\|\|\| the old module, with the patches before\nline 30\n=======\nthirty\n>>>>>>> the old module, with 20-thirty.patch$/m);
  fs.copyFileSync(path.join(work(dir), 'merged.js'), stopped.file);
  assert.throws(() => continueCarry(work(dir)), /still holds conflict marks/);
  // 10 is carried already; 20 waits for the mend.
  assert.equal(applyExactly(text(conflicting), '10', fs.readFileSync(path.join(dir, '10-twenty.patch'), 'utf8')), before);
  fs.writeFileSync(stopped.file, inWork('merged.js').replace(/<<<<<<<[^]*>>>>>>> [^\n]*\n/, 'thirty, over the rewritten line\n'));
  // 10 stood where it stands, and so was left as it was.
  assert.deepEqual(continueCarry(work(dir)), { done: true, changed: ['20-thirty.patch'] });
  assert.equal(applyPatches(text(conflicting), read(dir)), text(replaced(replaced(conflicting, 19, 'twenty'), 29, 'thirty, over the rewritten line')));
  fs.rmSync(dir, { recursive: true });

  // A newer module that does what 10 did: the carry stops there, since 10 would be empty.
  dir = queueFolder({ '10-twenty.patch': TWENTY, '20-thirty.patch': THIRTY });
  const empty = carry(dir, replaced(BASE, 19, 'twenty'));
  assert.equal(empty.stoppedAt, '10-twenty.patch');
  assert.match(empty.message, /changes nothing in the new module/);
  // Taken out of the queue, it is left out, and 20 is carried on.
  fs.rmSync(path.join(dir, '10-twenty.patch'));
  fs.writeFileSync(path.join(dir, 'series'), '20-thirty.patch\n');
  assert.deepEqual(continueCarry(work(dir)), { done: true, changed: [] });
  assert.equal(applyPatches(text(replaced(BASE, 19, 'twenty')), read(dir)), text(replaced(replaced(BASE, 19, 'twenty'), 29, 'thirty')));
  fs.rmSync(dir, { recursive: true });
});
