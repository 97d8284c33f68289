// The difference of two graph sections, as changes to the network's data sets: what stayed
// keeps its place, only what differs is added, changed or removed.
import { has } from './kept.mjs';

// The statements of a graph section (the page's `nodesArray.push(...)` lines), run in a
// function of its own that has its own nodesArray and edgesArray.
export function graphOf(section) {
	const make = new Function('var nodesArray = [], edgesArray = [];\n' + section +
		'\nreturn { nodes: nodesArray, edges: edgesArray };');
	return make();
}

const own = (key) => key !== 'id' && key !== 'hidden';

// What a statement draws, but for its id and the filters' `hidden`.
function lookOf(item) {
	const look = {};
	for (const key in item) if (own(key)) look[key] = item[key];
	return JSON.stringify(look);
}

function sameKeys(a, b) {
	const keys = (item) => Object.keys(item).filter(own).sort().join('\n');
	return keys(a) === keys(b);
}

// Nodes are matched by id; edges, which have none in the page, by their ends, label and title.
export const nodeKey = (node) => String(node.id);
export const edgeKey = (edge) => JSON.stringify([edge.from, edge.to, edge.label, edge.title]);

// The changes that take the drawn items of `data` from the statements `before` to `after`:
// items of the same key stay, the ones of one key paired in order, and each statement of
// `after` that stays is given the id of the item it stays as. A statement that has lost a
// property is renewed (removed and added again), as an update only merges properties.
export function changesOf(data, before, after, keyOf) {
	const waiting = new Map(), changes = { remove: [], update: [], add: [], renew: [] };
	for (const old of before) {
		const key = keyOf(old);
		if (!waiting.has(key)) waiting.set(key, []);
		waiting.get(key).push(old);
	}
	for (const fresh of after) {
		const old = waiting.get(keyOf(fresh))?.shift();
		if (old === undefined) {
			changes.add.push(fresh);
			continue;
		}
		fresh.id = old.id;
		const drawn = data.get(old.id);
		if (!drawn) changes.add.push(fresh);
		else if (!sameKeys(old, fresh)) changes.renew.push(fresh);
		else if (lookOf(old) !== lookOf(fresh) || !!drawn.hidden !== !!fresh.hidden) {
			fresh.hidden = !!fresh.hidden;
			changes.update.push(fresh);
		}
	}
	for (const left of waiting.values()) for (const old of left) changes.remove.push(old.id);
	return changes;
}

// The nodes to add, each in the free layout with a place to start at: where `standing` (the
// places of nodes by id) has it, else beside a neighbour that stands already, else about
// `centre`, rather than where the network would put it: about its origin. `random` gives
// numbers in [0, 1). The statements themselves are left as they are, to be compared with the
// next save's. A tree layout places the nodes itself.
export function placeNew(added, edges, standing, centre, { tree = false, random = Math.random } = {}) {
	if (tree || added.length === 0) return added;
	const neighbours = new Map();
	const link = (a, b) => {
		if (!neighbours.has(a)) neighbours.set(a, []);
		neighbours.get(a).push(b);
	};
	for (const e of edges) {
		link(e.from, e.to);
		link(e.to, e.from);
	}
	const spread = Math.sqrt(added.length) * 60 + 60;
	return added.map((statement) => {
		const node = Object.assign({}, statement);
		if (has(standing, node.id)) {
			node.x = standing[node.id].x;
			node.y = standing[node.id].y;
			return node;
		}
		const beside = (neighbours.get(node.id) || []).find((id) => has(standing, id));
		const near = beside === undefined ? null : standing[beside];
		const angle = 2 * Math.PI * random(), reach = near ? 150 : spread * Math.sqrt(random());
		const from = near || centre;
		node.x = from.x + reach * Math.cos(angle);
		node.y = from.y + reach * Math.sin(angle);
		standing[node.id] = { x: node.x, y: node.y };
		return node;
	});
}

const idsOf = (items) => items.map((item) => item.id);

// Applies the changes of nodes and edges to the data sets, each kind in one call (a network
// lays itself out again after each): edges are removed before their nodes and added after
// them. `placed` are the nodes to add, renewed ones first, as placeNew gives them.
export function applyChanges(data, nodes, placed, edges) {
	const steps = [
		[data.edges, 'remove', edges.remove.concat(idsOf(edges.renew))],
		[data.nodes, 'remove', nodes.remove.concat(idsOf(nodes.renew))],
		[data.nodes, 'update', nodes.update],
		[data.nodes, 'add', placed],
		[data.edges, 'update', edges.update],
		[data.edges, 'add', edges.add.concat(edges.renew)],
	];
	for (const [set, call, items] of steps) if (items.length > 0) set[call](items);
}
