// Reading the events of the feed: what each kind gives the page, and what is dropped.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { decodeEvent } from './envelope.mjs';
import { NO_LEGEND } from './filters.mjs';

const FINDINGS = '{"total":1,"rows":[{"place":"line 3","what":"q: invalid Target name","node":"q","lines":["p q r"]}]}';
const LEGEND = '{"classes":[{"name":"Person"}],"relations":[],"nodeClass":[0],"edgeRelation":[]}';
const SECTION = "nodesArray.push({\n\tid: 'p1'\n});\n\nedgesArray.push({ from: 'p1', to: 'p1' });\n";
const NO_FINDINGS = { total: 0, rows: [] };

const cases = [
	['a graph', `7 graph\n${FINDINGS}\n${LEGEND}\n${SECTION}`,
		{ version: 7, kind: 'graph', findings: JSON.parse(FINDINGS), legend: JSON.parse(LEGEND), graph: SECTION }],
	['a graph with an empty section', `7 graph\n${FINDINGS}\n${LEGEND}\n`,
		{ version: 7, kind: 'graph', findings: JSON.parse(FINDINGS), legend: JSON.parse(LEGEND), graph: '' }],
	['findings and legend that are not JSON', `7 graph\n{total\n[\n${SECTION}`,
		{ version: 7, kind: 'graph', findings: NO_FINDINGS, legend: NO_LEGEND, graph: SECTION }],
	['findings and legend of the wrong form', `7 graph\n{"total":"1","rows":[]}\n{"classes":[]}\n${SECTION}`,
		{ version: 7, kind: 'graph', findings: NO_FINDINGS, legend: NO_LEGEND, graph: SECTION }],
	['a graph cut short', `7 graph\n${FINDINGS}`, null],
	['a missing list file', '8 missing\nfamily.lst was removed or renamed',
		{ version: 8, kind: 'missing', notice: 'family.lst was removed or renamed' }],
	['"same"', '9 same\n', { version: 9, kind: 'same' }],
	['a kind not known', '9 later\nwhatever', { version: 9, kind: 'later' }],
	['version 0', '0 same\n', null],
	['a negative version', '-3 graph\n\n\n', null],
	['a version with a fraction', '3.5 same\n', null],
	['a version beyond what a number holds exactly', '9007199254740993 same\n', null],
	['no version', ' same\n', null],
	['no line end', '7 same', null],
	['nothing', '', null],
	['no text', undefined, null],
];
for (const [name, text, want] of cases) {
	test(`the event of ${name}`, () => assert.deepEqual(decodeEvent(text), want));
}
