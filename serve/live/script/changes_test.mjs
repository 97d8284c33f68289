// The difference of two graph sections as changes to the network's data sets, where new nodes
// start, and the order the changes are made in.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { applyChanges, changesOf, edgeKey, graphOf, nodeKey, placeNew } from './changes.mjs';

// A vis data set as changesOf reads it: the drawn items by id.
const drawnAs = (items) => {
	const byId = new Map(items.map((item) => [item.id, item]));
	return { get: (id) => byId.get(id) ?? null };
};

const ids = (items) => items.map((i) => i.id);
const summary = (c) => ({ remove: c.remove, update: ids(c.update), add: ids(c.add), renew: ids(c.renew) });
const none = { remove: [], update: [], add: [], renew: [] };

describe('the changes of nodes', () => {
	const p1 = { id: 'p1', label: 'Hong' }, p2 = { id: 'p2', label: 'Pan', shape: 'box' };
	const cases = [
		['none', [p1, p2], [{ ...p1 }, { ...p2 }], none],
		['a label', [p1, p2], [{ ...p1, label: 'Gildong' }, { ...p2 }], { ...none, update: ['p1'] }],
		['a property gained', [p1], [{ ...p1, shape: 'box' }], { ...none, renew: ['p1'] }],
		['a property lost', [p2], [{ id: 'p2', label: 'Pan' }], { ...none, renew: ['p2'] }],
		['one added, one gone', [p1, p2], [{ ...p2 }, { id: 'p3' }], { ...none, remove: ['p1'], add: ['p3'] }],
		['the order', [p1, p2], [{ ...p2 }, { ...p1 }], none],
		['ids that an object has already', [{ id: 'constructor' }], [{ id: 'constructor' }, { id: '__proto__' }],
			{ ...none, add: ['__proto__'] }],
	];
	for (const [name, before, after, want] of cases) {
		test(name, () => {
			const changes = changesOf(drawnAs(before), before, after, nodeKey);
			assert.deepEqual(summary(changes), want);
		});
	}

	test('an item that the network no longer has is added again', () => {
		assert.deepEqual(summary(changesOf(drawnAs([]), [p1], [{ ...p1 }], nodeKey)), { ...none, add: ['p1'] });
	});

	test('the filters\' hidden alone is an update to `hidden`, and nothing else counts it', () => {
		const drawn = drawnAs([{ ...p1, hidden: true }, p2]);
		const after = [{ ...p1 }, { ...p2, hidden: false }];
		const changes = changesOf(drawn, [p1, p2], after, nodeKey);
		assert.deepEqual(summary(changes), { ...none, update: ['p1'] });
		assert.equal(changes.update[0].hidden, false);
	});
});

describe('the changes of edges', () => {
	// Edges have the data set's ids; the page's statements have none.
	const edge = (id, from, to, label) => ({ id, from, to, label });
	const fresh = (from, to, label) => ({ from, to, label });
	const cases = [
		['twins, the first taken away', [edge('e1', 'a', 'b', 'x'), edge('e2', 'a', 'b', 'x')], [fresh('a', 'b', 'x')],
			{ ids: ['e1'], changes: { ...none, remove: ['e2'] } }],
		['a twin added', [edge('e1', 'a', 'b', 'x')], [fresh('a', 'b', 'x'), fresh('a', 'b', 'x')],
			{ ids: ['e1', undefined], changes: { ...none, add: [undefined] } }],
		['another relation between the same nodes', [edge('e1', 'a', 'b', 'x'), edge('e2', 'a', 'b', 'y')],
			[fresh('a', 'b', 'y')], { ids: ['e2'], changes: { ...none, remove: ['e1'] } }],
		['turned round', [edge('e1', 'a', 'b', 'x')], [fresh('b', 'a', 'x')],
			{ ids: [undefined], changes: { ...none, remove: ['e1'], add: [undefined] } }],
	];
	for (const [name, before, after, want] of cases) {
		test(name, () => {
			const changes = changesOf(drawnAs(before), before, after, edgeKey);
			assert.deepEqual(ids(after), want.ids, 'the ids the statements stay as');
			assert.deepEqual(summary(changes), want.changes);
		});
	}
});

describe('where new nodes start', () => {
	const random = () => 0.25;  // a quarter turn, and half of the reach
	const centre = { x: 1000, y: 2000 };

	test('a renewed node where it stood, a new one beside a neighbour, a lone one about the middle', () => {
		const standing = { p1: { x: 10, y: 20 }, p2: { x: -50, y: 0 } };
		const added = [{ id: 'p1', label: 'renewed' }, { id: 'p3' }, { id: 'p4' }, { id: 'p5' }];
		const edges = [{ from: 'p3', to: 'p2' }, { from: 'p4', to: 'p3' }];
		const placed = placeNew(added, edges, standing, centre, { random });
		const at = Object.fromEntries(placed.map((n) => [n.id, [Math.round(n.x), Math.round(n.y)]]));
		assert.deepEqual(at, {
			p1: [10, 20],
			p3: [-50, 150],        // 150 from p2
			p4: [-50, 300],        // 150 from p3, placed just before it
			p5: [1000, 2000 + 0.5 * (Math.sqrt(4) * 60 + 60)],
		});
		assert.equal(placed[0].label, 'renewed');
		assert.deepEqual(added.map((n) => n.x), [undefined, undefined, undefined, undefined], 'statements changed');
	});

	test('a tree layout places them itself', () => {
		const added = [{ id: 'p3' }];
		assert.equal(placeNew(added, [], {}, centre, { tree: true }), added);
	});

	test('nodes named like an object\'s own properties', () => {
		const added = [{ id: 'constructor' }, { id: 'toString' }];
		const placed = placeNew(added, [{ from: 'constructor', to: 'toString' }], {}, centre, { random });
		assert.ok(placed.every((n) => Number.isFinite(n.x) && Number.isFinite(n.y)));
	});
});

test('the changes are made edges first and last, each kind in one call', () => {
	const calls = [];
	// Removals name ids, the others give items.
	const named = (items) => items.map((i) => (typeof i === 'string' ? i : i.id));
	const set = (name) => new Proxy({}, { get: (_, call) => (items) => calls.push(`${name} ${call} ${named(items)}`) });
	const data = { nodes: set('nodes'), edges: set('edges') };
	const nodes = { remove: ['n1'], update: [{ id: 'n2' }], add: [{ id: 'n3' }], renew: [{ id: 'n4' }] };
	const edges = { remove: ['e1'], update: [{ id: 'e2' }], add: [{ id: 'e3' }], renew: [{ id: 'e4' }] };
	applyChanges(data, nodes, [{ id: 'n4' }, { id: 'n3' }], edges);
	assert.deepEqual(calls, [
		'edges remove e1,e4', 'nodes remove n1,n4', 'nodes update n2', 'nodes add n4,n3',
		'edges update e2', 'edges add e3,e4',
	]);
	calls.length = 0;
	applyChanges(data, { ...nodes, remove: [], renew: [] }, [], { remove: [], update: [], add: [], renew: [] });
	assert.deepEqual(calls, ['nodes update n2']);
});

test('a graph section runs with arrays of its own', () => {
	globalThis.nodesArray = ['the page\'s'];
	try {
		const graph = graphOf("nodesArray.push({ id: 'a' });\nedgesArray.push({ from: 'a', to: 'a' });");
		assert.deepEqual(graph, { nodes: [{ id: 'a' }], edges: [{ from: 'a', to: 'a' }] });
		assert.deepEqual(globalThis.nodesArray, ['the page\'s']);
	} finally {
		delete globalThis.nodesArray;
	}
});
