// Applies unified diffs, in the order given, to the text of vis-network's ES module, and
// fails on the first that does not apply cleanly.
import fs from 'node:fs';
import path from 'node:path';
import { applyPatch } from 'diff';

export function applyPatches(text, patches) {
  for (const file of patches) {
    const result = applyPatch(text, fs.readFileSync(file, 'utf8'));
    if (result === false) throw new Error(`${path.basename(file)} does not apply to vis-network's module`);
    text = result;
  }
  return text;
}
