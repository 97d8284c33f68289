// The patch queue of patches/ as the build and the tools read it: the `series` file (the order,
// and beside each patch the patches it needs) and each patch's header of fields, which the
// README's table is made from.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { applyExactly, applyLoosely, parseModulePatch } from './apply-patches.mjs';

export const PATCH_DIR = path.join(path.dirname(fileURLToPath(import.meta.url)), 'patches');
export const NODE_MODULES = path.join(PATCH_DIR, '..', '..', 'node_modules');
// The package whose module the queue patches; the module is the file that the patches name.
export const PACKAGE = 'vis-network';

export class QueueError extends Error {}

// A patch's number, the two digits its name starts with: how the series names its needs.
export const numberOf = (name) => /^(\d\d)-/.exec(name)?.[1];

// The lines of `series`: "NAME", or "NAME  # needs NN NN", blank lines and "#" comments between.
export function parseSeries(text) {
  const entries = [];
  text.split('\n').forEach((raw, index) => {
    const [body, comment = ''] = raw.split(/#(.*)/s);
    const name = body.trim();
    if (!name) return;
    const where = `series, line ${index + 1}`;
    if (!/^\d\d-[a-z0-9-]+\.patch$/.test(name)) throw new QueueError(`${where}: "${name}" is not a patch's name (NN-words.patch)`);
    const needs = /^\s*needs\s+(.*)$/.exec(comment);
    entries.push({ name, needs: needs ? needs[1].trim().split(/\s+/) : [], line: index + 1 });
  });
  const seen = new Map();
  for (const entry of entries) {
    const where = `series, line ${entry.line}`;
    const number = numberOf(entry.name);
    if (seen.has(number)) throw new QueueError(`${where}: ${entry.name} has the number of ${seen.get(number)}`);
    for (const need of entry.needs) {
      if (!seen.has(need)) {
        throw new QueueError(`${where}: ${entry.name} needs ${need}, which is not a patch before it`);
      }
    }
    seen.set(number, entry.name);
  }
  return entries;
}

// The header's fields: "Name: value" lines with continuation lines that start with a space, a
// continuation of " ." being an empty line, up to the first empty line or the diff's "---".
export function parseHeader(name, text) {
  const fields = new Map();
  let last = null;
  for (const line of text.split('\n')) {
    if (line === '' || line.startsWith('--- ')) break;
    if (line.startsWith(' ')) {
      if (!last) throw new QueueError(`${name}: its header starts with a continuation line`);
      fields.get(last).push(line === ' .' ? '' : line.slice(1));
      continue;
    }
    const m = /^([A-Za-z][A-Za-z-]*):\s?(.*)$/.exec(line);
    if (!m) throw new QueueError(`${name}: "${line}" is neither a field nor a continuation`);
    if (fields.has(m[1])) throw new QueueError(`${name}: the field ${m[1]} is given twice`);
    fields.set(m[1], [m[2]]);
    last = m[1];
  }
  return fields;
}

// What precedes the diff: the header, kept as it is when a patch is written again.
export function headerText(text) {
  const at = text.search(/^--- /m);
  return at < 0 ? text : text.slice(0, at);
}

// A field's paragraphs, each one line of text.
export const paragraphs = (lines) => lines.join('\n').split(/\n{2,}/).map((p) => p.replace(/\n/g, ' ').trim()).filter(Boolean);

// The fields every patch has, with what each must hold.
const REQUIRED = [
  ['Description', 'what it does, on its first line; why, on the lines after'],
  ['Origin', '"vendor": written here'],
  ['Forwarded', '"no", "not-needed" (why in the description), or where it was offered'],
  ['Measured', 'what it saves, with the load; or what it mends'],
  ['Test', 'the test file of browser/tests/ first, and what it checks'],
];

export function checkHeader(name, fields) {
  const faults = [];
  for (const [field, what] of REQUIRED) {
    if (!fields.has(field) || fields.get(field).join('').trim() === '') faults.push(`${name}: no ${field} (${what})`);
  }
  const synopsis = fields.get('Description')?.[0] ?? '';
  if (synopsis.length > 80) faults.push(`${name}: the first line of its Description is longer than 80 characters`);
  if ((fields.get('Description')?.length ?? 0) < 2) faults.push(`${name}: its Description has no long text (why)`);
  const forwarded = fields.get('Forwarded')?.[0] ?? '';
  if (forwarded && !/^(no|not-needed|https?:\/\/\S+)$/.test(forwarded)) {
    faults.push(`${name}: Forwarded is "${forwarded}", not no, not-needed or an address`);
  }
  return faults;
}

// The queue in the series' order: each patch's name, number, needs, text, header and module.
export function readQueue(dir = PATCH_DIR) {
  const series = parseSeries(fs.readFileSync(path.join(dir, 'series'), 'utf8'));
  const listed = new Set(series.map((e) => e.name));
  const unlisted = fs.readdirSync(dir).filter((f) => f.endsWith('.patch') && !listed.has(f));
  if (unlisted.length) throw new QueueError(`not in the series: ${unlisted.join(', ')} (add each where it applies)`);
  const queue = series.map(({ name, needs }) => {
    const file = path.join(dir, name);
    if (!fs.existsSync(file)) throw new QueueError(`the series names ${name}, which is not in ${dir}`);
    const text = fs.readFileSync(file, 'utf8');
    return { name, number: numberOf(name), needs, text, fields: parseHeader(name, text), module: parseModulePatch(name, text).module };
  });
  const modules = [...new Set(queue.map((p) => p.module))];
  if (modules.length > 1) throw new QueueError(`the patches name more than one module: ${modules.join(', ')}`);
  return queue;
}

// The module that the queue patches, as a path inside the package.
export const moduleOf = (queue, fallback = 'peer/esm/vis-network.js') => queue[0]?.module ?? fallback;

// Every patch that `patch` needs, directly or through another, by number.
export function needsOf(queue, patch) {
  const byNumber = new Map(queue.map((p) => [p.number, p]));
  const all = new Set();
  const visit = (p) => p.needs.forEach((n) => { if (!all.has(n)) { all.add(n); visit(byNumber.get(n)); } });
  visit(patch);
  return all;
}

const cell = (text) => text.replace(/\|/g, '\\|');

// The README's table of the queue, made from the headers.
export function tableOf(queue) {
  const rows = queue.map((p) => {
    const f = (name) => paragraphs(p.fields.get(name) ?? []);
    const [synopsis, ...long] = p.fields.get('Description') ?? [''];
    const why = paragraphs(long);
    const what = [`**${synopsis.replace(/\.?$/, '.')}**`, ...why, ...f('Measured').map((m, i) => (i ? m : `Measured: ${m}`))].join(' ');
    const needs = p.needs.length ? p.needs.join(', ') : '';
    return `| \`${p.name}\` | ${needs} | ${cell(what)} | ${cell(f('Test').join(' '))} | ${f('Forwarded').join(' ')} |`;
  });
  return ['| patch | needs | what it does, why, and what it measured | test | forwarded |', '|---|---|---|---|---|', ...rows].join('\n') + '\n';
}

export const TABLE_START = '<!-- The table is made from the patches\' headers: node browser/vis-bundle/queue.mjs table -->\n';
export const TABLE_END = '<!-- end of the table -->\n';

// The README with its table made again from the headers.
export function readmeWithTable(readme, queue) {
  const start = readme.indexOf(TABLE_START);
  const end = readme.indexOf(TABLE_END);
  if (start < 0 || end < start) throw new QueueError('the README has lost the marks around its table');
  return readme.slice(0, start + TABLE_START.length) + tableOf(queue) + readme.slice(end);
}

// What is wrong with the queue on `moduleText` (the module as installed): each patch must apply
// exactly after those before it, and at any offset after its needs alone, so that the series
// says what a patch rests on.
export function faultsOfQueue(queue, moduleText) {
  const faults = [];
  let text = moduleText;
  for (const p of queue) {
    try {
      text = applyExactly(text, p.name, p.text);
    } catch (error) {
      faults.push(error.message);
      try { text = applyLoosely(text, p.name, p.text); } catch { return faults; }
    }
  }
  for (const p of queue) {
    const needs = needsOf(queue, p);
    let alone = moduleText;
    try {
      for (const q of queue) if (needs.has(q.number)) alone = applyLoosely(alone, q.name, q.text);
      applyLoosely(alone, p.name, p.text);
    } catch {
      faults.push(`${p.name} does not apply after its needs alone (${[...needs].join(' ') || 'none'}): ` +
        'its lines rest on another patch, which the series should name after "needs"');
    }
  }
  return faults;
}
