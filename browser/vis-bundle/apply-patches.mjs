// Applies the unified diffs of the patch queue to the text of vis-network's module.
//
// The build applies them exactly: every hunk where its header says, its context as it stands,
// no offset and no fuzz. A hunk that fits only elsewhere means the patch was written against
// another state of the module than the patches before it leave, and would go wrong the day two
// places look alike; refresh.mjs writes it again. The loose way (offsets allowed, no fuzz) is
// only for refresh.mjs, which reads a queue that is not yet exact.
import { applyPatch, parsePatch } from 'diff';

export class PatchError extends Error {}

// The hunks of one patch's text, with the file it names (`a/peer/esm/vis-network.js` less its
// `a/`). A patch holds one file's diff: the queue patches one module.
export function parseModulePatch(name, patchText) {
  const files = parsePatch(patchText).filter((file) => file.hunks.length > 0);
  if (files.length !== 1) throw new PatchError(`${name} must hold the diff of one file, not ${files.length}`);
  const [file] = files;
  const module = (file.oldFileName ?? '').replace(/^a\//, '');
  if (!module || (file.newFileName ?? '').replace(/^b\//, '') !== module) {
    throw new PatchError(`${name} must name one file, as a/PATH and b/PATH`);
  }
  return { module, hunks: file.hunks };
}

const oldSide = (hunk) => hunk.lines.filter((l) => l[0] === ' ' || l[0] === '-').map((l) => l.slice(1));
const newSide = (hunk) => hunk.lines.filter((l) => l[0] === ' ' || l[0] === '+').map((l) => l.slice(1));

function matchesAt(lines, at, wanted) {
  if (at < 0 || at + wanted.length > lines.length) return false;
  for (let k = 0; k < wanted.length; k++) if (lines[at + k] !== wanted[k]) return false;
  return true;
}

// The distance to the nearest place where the hunk's old lines stand, or null when they stand
// nowhere: what to say of a hunk that does not apply where it says.
function nearestFit(lines, at, wanted) {
  for (let d = 1; at - d >= 0 || at + d < lines.length; d++) {
    if (matchesAt(lines, at + d, wanted)) return d;
    if (matchesAt(lines, at - d, wanted)) return -d;
  }
  return null;
}

// The module's text with one patch applied exactly, or a PatchError saying which hunk does not
// stand where it says, and where it would fit.
export function applyExactly(text, name, patchText) {
  const { hunks } = parseModulePatch(name, patchText);
  const lines = text.split('\n');
  const out = [];
  let from = 0;
  hunks.forEach((hunk, index) => {
    if (hunk.lines.some((l) => l[0] === '\\')) {
      throw new PatchError(`${name}: hunk ${index + 1} touches the module's last line, which has no line end`);
    }
    const at = hunk.oldStart - 1;
    const old = oldSide(hunk);
    if (at < from || !matchesAt(lines, at, old)) {
      const offset = nearestFit(lines, at, old);
      const where = offset === null ? 'its lines stand nowhere in the module'
        : `it would fit ${Math.abs(offset)} lines ${offset > 0 ? 'lower' : 'higher'}`;
      throw new PatchError(`${name}: hunk ${index + 1} (line ${hunk.oldStart}) does not apply where it says: ${where}`);
    }
    for (let k = from; k < at; k++) out.push(lines[k]);
    out.push(...newSide(hunk));
    from = at + old.length;
  });
  for (let k = from; k < lines.length; k++) out.push(lines[k]);
  return out.join('\n');
}

// The same, allowing each hunk any offset (in order, as `patch` does), but no fuzz.
export function applyLoosely(text, name, patchText) {
  parseModulePatch(name, patchText);
  const result = applyPatch(text, patchText);
  if (result === false) throw new PatchError(`${name} does not apply to vis-network's module, at any offset`);
  return result;
}

// The module's text after every patch, in order; `patches` are {name, text}.
export function applyPatches(text, patches, apply = applyExactly) {
  for (const { name, text: patchText } of patches) text = apply(text, name, patchText);
  return text;
}
