// Reading the envelopes of the feed and the page's first state: what each kind gives the page,
// and what is dropped.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { NO_FINDINGS, decodeEvent, startState } from './envelope.mjs';
import { NO_LEGEND } from './filters.mjs';

const FINDINGS = { total: 1, rows: [{ place: 'line 3', what: 'q: invalid Target name', node: 'q', lines: ['p q r'] }] };
const LEGEND = { classes: [{ name: 'Person' }], relations: [], nodeClass: [0], edgeRelation: [] };
const SECTION = "nodesArray.push({\n\tid: 'p1'\n});\n\nedgesArray.push({ from: 'p1', to: 'p1' });\n";
const text = (value) => JSON.stringify(value);
const graph = (fields) => text({ version: 7, kind: 'graph', findings: FINDINGS, legend: LEGEND, graph: SECTION, ...fields });

test('the envelope of each kind', () => {
	const cases = [
		['a graph', graph({}), { version: 7, kind: 'graph', findings: FINDINGS, legend: LEGEND, graph: SECTION }],
		['a graph with an empty section', graph({ graph: '' }),
			{ version: 7, kind: 'graph', findings: FINDINGS, legend: LEGEND, graph: '' }],
		['a graph with fields not known here', graph({ changed: ['p1'], findings: { ...FINDINGS, columns: true } }),
			{ version: 7, kind: 'graph', findings: { ...FINDINGS, columns: true }, legend: LEGEND, graph: SECTION, changed: ['p1'] }],
		['findings and legend of the wrong form', graph({ findings: { total: '1', rows: [] }, legend: { classes: [] } }),
			{ version: 7, kind: 'graph', findings: NO_FINDINGS, legend: NO_LEGEND, graph: SECTION }],
		['findings and legend left out', text({ version: 7, kind: 'graph', graph: SECTION }),
			{ version: 7, kind: 'graph', findings: NO_FINDINGS, legend: NO_LEGEND, graph: SECTION }],
		['a graph without its section', graph({ graph: undefined }), null],
		['a graph whose section is not text', graph({ graph: 42 }), null],
		['a missing list file', text({ version: 8, kind: 'missing', notice: 'family.lst was removed or renamed' }),
			{ version: 8, kind: 'missing', notice: 'family.lst was removed or renamed' }],
		['a missing list file without its notice', text({ version: 8, kind: 'missing' }),
			{ version: 8, kind: 'missing', notice: '' }],
		['"same"', text({ version: 9, kind: 'same' }), { version: 9, kind: 'same' }],
		['"same" with a wait', text({ version: 9, kind: 'same', retryAfter: 2000 }),
			{ version: 9, kind: 'same', retryAfter: 2000 }],
		['"same" with a wait that is none', text({ version: 9, kind: 'same', retryAfter: -5 }), { version: 9, kind: 'same' }],
		['"same" with a wait that is no number', text({ version: 9, kind: 'same', retryAfter: '2000' }),
			{ version: 9, kind: 'same' }],
		['a kind not known', text({ version: 9, kind: 'later', what: 1 }), { version: 9, kind: 'later', what: 1 }],
		['no kind', text({ version: 9 }), null],
		['version 0', text({ version: 0, kind: 'same' }), null],
		['a negative version', text({ version: -3, kind: 'same' }), null],
		['a version with a fraction', text({ version: 3.5, kind: 'same' }), null],
		['a version as text', text({ version: '3', kind: 'same' }), null],
		['a version beyond what a number holds exactly', '{"version":9007199254740993,"kind":"same"}', null],
		['an array', '[1]', null],
		['JSON cut short', graph({}).slice(0, 40), null],
		['the form of the text events before', `7 graph\n${text(FINDINGS)}\n${text(LEGEND)}\n${SECTION}`, null],
		['nothing', '', null],
		['no text', undefined, null],
	];
	for (const [name, event, want] of cases) assert.deepEqual(decodeEvent(event), want, name);
});

test('the page\'s first state', () => {
	const cases = [
		['a graph', { version: 3, kind: 'graph', findings: FINDINGS, legend: LEGEND, list: 'family.lst' },
			{ version: 3, findings: FINDINGS, legend: LEGEND, notice: '', list: 'family.lst' }],
		['a page made before the list file could be read', { version: 0, kind: 'missing', notice: '', list: 'a.lst' },
			{ version: 0, findings: NO_FINDINGS, legend: NO_LEGEND, notice: '', list: 'a.lst' }],
		['a list file that cannot be read', { version: 2, kind: 'missing', notice: 'a.lst was removed or renamed' },
			{ version: 2, findings: NO_FINDINGS, legend: NO_LEGEND, notice: 'a.lst was removed or renamed', list: '' }],
		['nothing given', undefined, { version: 0, findings: NO_FINDINGS, legend: NO_LEGEND, notice: '', list: '' }],
		['a broken one', { version: -1, kind: 'graph' }, { version: 0, findings: NO_FINDINGS, legend: NO_LEGEND, notice: '', list: '' }],
	];
	for (const [name, state, want] of cases) assert.deepEqual(startState(state), want, name);
});
