// Writes every patch of the queue again against the patches before it, on the module it was
// made for or on another (a newer vis-network, another of its modules).
//
// The old states of the module are the old module with the old patches applied one by one (at
// any offset). Each patch is carried by a three-way merge (`git merge-file`): what it changed
// in the old state before it is merged into the new state before it, and the patch is written
// again as the difference between the new states (`diff -u`), its header kept. On the module it
// was made for, the merge is the patch itself, so a refresh only moves hunks to where they now
// stand. Where the merge conflicts, each hunk goes where its lines stand in the new module, in
// one place alone; a hunk that finds none stops the carry, with the file that holds the others
// in the work folder, to be mended by hand and continued.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { applyExactly, applyLoosely, parseModulePatch } from './apply-patches.mjs';
import { headerText } from './series.mjs';

export class CarryError extends Error {}

const STATE = 'carry.json';
const MENDED = 'vis-network.js';

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 30 });
  if (result.error) throw new CarryError(`${command} did not run: ${result.error.message}`);
  return result;
}

// The patch body that turns `before` into `after`, naming the module as a/PATH and b/PATH;
// empty when they are the same.
function diffOf(work, module, before, after) {
  const a = path.join(work, 'diff-a.js');
  const b = path.join(work, 'diff-b.js');
  fs.writeFileSync(a, before);
  fs.writeFileSync(b, after);
  const result = run('diff', ['-u', '--label', `a/${module}`, '--label', `b/${module}`, a, b]);
  if (result.status > 1) throw new CarryError(`diff failed: ${result.stderr}`);
  return result.stdout;
}

// What the patch did to the old module (old before it to old after it), merged into the new
// module as the patches before it left it; where it conflicts, `text` holds the conflict marks.
function merge(work, name, newBefore, oldBefore, oldAfter) {
  if (newBefore === oldBefore) return { text: oldAfter, conflicts: 0 };
  const files = ['new-before.js', 'old-before.js', 'old-after.js'].map((f) => path.join(work, f));
  [newBefore, oldBefore, oldAfter].forEach((text, i) => fs.writeFileSync(files[i], text));
  const result = run('git', ['merge-file', '-p', '--diff3',
    '-L', 'the new module, with the patches before', '-L', 'the old module, with the patches before',
    '-L', `the old module, with ${name}`, ...files]);
  if (result.status < 0 || result.status > 127) throw new CarryError(`git merge-file failed: ${result.stderr}`);
  return { text: result.stdout, conflicts: result.status };
}

// The old module's state after each old patch: states[i] is before patch i, states[n] after all.
function oldStates(oldModule, oldPatches) {
  const states = [oldModule];
  for (const { name, text } of oldPatches) states.push(applyLoosely(states.at(-1), name, text));
  return states;
}

// Carries the queue. `patches` are {name, text} in the series' order, in `dir`; `oldModule` the
// text they were made against, `newModule` the text (at `module`) to carry them to. The work
// folder keeps what a stopped carry needs to continue. Returns {done: true, changed: [names]}
// or {done: false, stoppedAt, conflicts, file, message}.
export function startCarry({ dir, patches, oldModule, newModule, module, work }) {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(path.join(work, 'old'), { recursive: true });
  fs.writeFileSync(path.join(work, 'old-module.js'), oldModule);
  fs.writeFileSync(path.join(work, 'new-module.js'), newModule);
  for (const p of patches) fs.writeFileSync(path.join(work, 'old', p.name), p.text);
  const state = { dir, module, names: patches.map((p) => p.name), next: 0, changed: [] };
  return carryFrom(work, state, null);
}

// Continues a stopped carry, taking the mended file of the work folder for the patch it
// stopped at.
export function continueCarry(work) {
  const file = path.join(work, STATE);
  if (!fs.existsSync(file)) throw new CarryError(`no carry to continue in ${work}`);
  const state = JSON.parse(fs.readFileSync(file, 'utf8'));
  const mended = fs.readFileSync(path.join(work, MENDED), 'utf8');
  if (/^(<<<<<<<|\|\|\|\|\|\|\||>>>>>>>) the (new|old) module/m.test(mended)) {
    throw new CarryError(`${path.join(work, MENDED)} still holds conflict marks: mend every one first`);
  }
  return carryFrom(work, state, mended);
}

function carryFrom(work, state, mended) {
  const read = (f) => fs.readFileSync(path.join(work, f), 'utf8');
  const oldPatches = state.names.map((name) => ({ name, text: read(path.join('old', name)) }));
  const old = oldStates(read('old-module.js'), oldPatches);
  let current = read('new-module.js');
  // A patch whose file was taken away while the carry stood (its change is the new module's
  // own) is left out: the patches after it are merged from the old states that hold it.
  const kept = (i) => fs.existsSync(path.join(state.dir, state.names[i]));
  for (let i = 0; i < state.next; i++) {
    const name = state.names[i];
    if (kept(i)) current = applyExactly(current, name, fs.readFileSync(path.join(state.dir, name), 'utf8'));
  }
  for (let i = state.next; i < state.names.length; i++) {
    const name = state.names[i];
    if (!kept(i)) continue;
    let after;
    if (i === state.next && mended !== null) {
      after = mended;
    } else {
      const merged = merge(work, name, current, old[i], old[i + 1]);
      after = merged.text;
      if (merged.conflicts) {
        const placed = placeHunks(current, parseModulePatch(name, oldPatches[i].text).hunks);
        after = placed.text;
        if (placed.rejected.length) {
          return stop(work, { ...state, next: i }, {
            mended: placed.text, merged: merged.text, rejected: placed.rejected, newBefore: current,
            oldBefore: old[i], oldAfter: old[i + 1], name, conflicts: merged.conflicts,
            message: `${name} does not merge into the new module (${merged.conflicts} conflicts), and ` +
              `${placed.rejected.length} of its ${placed.count} hunks stand nowhere in it, or in more than one place: ` +
              `${path.join(work, MENDED)} holds the others; port those of rejected.patch into it`,
          });
        }
      }
    }
    const body = diffOf(work, state.module, current, after);
    if (!body) {
      return stop(work, { ...state, next: i }, { mended: current, newBefore: current, oldBefore: old[i],
        oldAfter: old[i + 1], name, conflicts: 0,
        message: `${name} changes nothing in the new module (it may do so already): remove its file and its ` +
          `line in the series, or mend ${path.join(work, MENDED)}` });
    }
    const text = headerText(oldPatches[i].text) + body;
    const file = path.join(state.dir, name);
    if (fs.readFileSync(file, 'utf8') !== text) {
      fs.writeFileSync(file, text);
      state.changed.push(name);
    }
    current = after;
  }
  fs.rmSync(work, { recursive: true, force: true });
  return { done: true, changed: state.changed };
}

// Where a merge conflicts (another module, or a version that changed the patch's lines), each
// hunk of the patch goes where its old lines stand in the new module, as `patch` would put it
// at an offset, but only where they stand in one place alone; the others are rejected.
function placeHunks(text, hunks) {
  let lines = text.split('\n');
  const rejected = [];
  for (const hunk of hunks) {
    const old = hunk.lines.filter((l) => l[0] !== '+').map((l) => l.slice(1));
    const fits = [];
    for (let at = 0; at + old.length <= lines.length && fits.length < 2; at++) {
      if (old.every((line, k) => lines[at + k] === line)) fits.push(at);
    }
    if (fits.length !== 1 || old.length === 0) {
      rejected.push(hunk);
      continue;
    }
    const added = hunk.lines.filter((l) => l[0] !== '-').map((l) => l.slice(1));
    lines = [...lines.slice(0, fits[0]), ...added, ...lines.slice(fits[0] + old.length)];
  }
  return { text: lines.join('\n'), rejected, count: hunks.length };
}

const hunkText = (h) => [`@@ -${h.oldStart},${h.oldLines} +${h.newStart},${h.newLines} @@`, ...h.lines].join('\n');

// Leaves the file to mend, and beside it the new module before the patch and the old module
// before and after it (what the patch did: `diff -u old-before.js old-after.js`); where the
// hunks were placed one by one, the three-way merge with its conflict marks (merged.js) and
// the hunks that found no place (rejected.patch).
function stop(work, state, { mended, merged, rejected, newBefore, oldBefore, oldAfter, name, conflicts, message }) {
  fs.writeFileSync(path.join(work, MENDED), mended);
  for (const f of ['merged.js', 'rejected.patch']) fs.rmSync(path.join(work, f), { force: true });
  if (merged) fs.writeFileSync(path.join(work, 'merged.js'), merged);
  if (rejected) {
    fs.writeFileSync(path.join(work, 'rejected.patch'), `--- a/${state.module}\n+++ b/${state.module}\n` +
      rejected.map(hunkText).join('\n') + '\n');
  }
  fs.writeFileSync(path.join(work, 'new-before.js'), newBefore);
  fs.writeFileSync(path.join(work, 'old-before.js'), oldBefore);
  fs.writeFileSync(path.join(work, 'old-after.js'), oldAfter);
  fs.writeFileSync(path.join(work, STATE), JSON.stringify(state, null, 1) + '\n');
  return {
    done: false, stoppedAt: name, conflicts, file: path.join(work, MENDED),
    message: message ?? `${name} does not merge into the new module (${conflicts} conflicts): mend ${path.join(work, MENDED)}`,
  };
}
