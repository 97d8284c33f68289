// Which statements the legend's filters hide, and which drawn items change when a filter does.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { filterUpdates, legendFits, markHidden } from './filters.mjs';
import { keptState } from './kept.mjs';

const LEGEND = {
	classes: [{ name: 'Person' }, { name: 'Place' }],
	relations: [{ name: 'parentOf' }, { name: 'bornIn' }],
	nodeClass: [0, 0, 1],
	edgeRelation: [0, 1],
};
const nodes = () => [{ id: 'p1' }, { id: 'p2' }, { id: 'c1' }];
const edges = () => [{ from: 'p2', to: 'p1' }, { from: 'p1', to: 'c1' }];
const hiding = (hiddenClasses, hiddenRelations) =>
	keptState(JSON.stringify({ hiddenClasses, hiddenRelations }));

test('a legend describes the statements of its own graph only', () => {
	assert.equal(legendFits(LEGEND, nodes(), edges()), true);
	assert.equal(legendFits(LEGEND, nodes().slice(1), edges()), false);
	assert.equal(legendFits(LEGEND, nodes(), []), false);
	const none = { classes: [], relations: [], nodeClass: [], edgeRelation: [] };
	assert.equal(legendFits(none, [], []), false);
});

test('new statements are marked hidden by class and relation name', () => {
	const n = nodes(), e = edges();
	markHidden(LEGEND, hiding({ Place: true }, { parentOf: true }), n, e);
	assert.deepEqual(n.map((x) => !!x.hidden), [false, false, true]);
	assert.deepEqual(e.map((x) => !!x.hidden), [true, false]);
	// The error graph's statements, which the legend does not describe, are left alone.
	const error = [{ id: 'Error' }, { id: '1' }, { id: '2' }, { id: '3' }];
	markHidden(LEGEND, hiding({ Person: true }, {}), error, edges());
	assert.deepEqual(error.filter((x) => x.hidden), []);
});

test('a change of the filters updates `hidden` of the items it changes, and no other', () => {
	// As drawn: p1 hidden, the bornIn edge (vis id e2) hidden; the statements have no edge ids.
	const drawn = new Map([['p1', { id: 'p1', hidden: true }], ['p2', { id: 'p2' }], ['c1', { id: 'c1' }],
		['e1', { id: 'e1' }], ['e2', { id: 'e2', hidden: true }]]);
	const data = {
		nodes: { get: (id) => drawn.get(id) ?? null },
		edges: { get: (id) => drawn.get(id) ?? null, getIds: () => ['e1', 'e2'] },
	};
	const cases = [
		[{ Person: true }, { bornIn: true }, { nodes: [{ id: 'p2', hidden: true }], edges: [] }],
		[{}, {}, { nodes: [{ id: 'p1', hidden: false }], edges: [{ id: 'e2', hidden: false }] }],
		[{ Place: true }, { parentOf: true }, {
			nodes: [{ id: 'p1', hidden: false }, { id: 'c1', hidden: true }],
			edges: [{ id: 'e1', hidden: true }, { id: 'e2', hidden: false }],
		}],
	];
	for (const [classes, relations, want] of cases) {
		assert.deepEqual(filterUpdates(LEGEND, hiding(classes, relations), nodes(), edges(), data), want);
	}
	assert.deepEqual(filterUpdates(LEGEND, hiding({}, {}), nodes().slice(1), edges(), data), { nodes: [], edges: [] });
});
