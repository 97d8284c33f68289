// Which node and edge statements the legend's filters hide. The legend (legendJson of the
// server) names each class and relation, and gives the class of each node statement and the
// relation of each edge statement by their index.
import { has } from './kept.mjs';

export const NO_LEGEND = { classes: [], relations: [], nodeClass: [], edgeRelation: [] };

// Whether the legend describes these statements; an error graph has none of its own.
export function legendFits(legend, nodes, edges) {
	return legend.nodeClass.length === nodes.length && legend.edgeRelation.length === edges.length &&
		legend.nodeClass.length + legend.edgeRelation.length > 0;
}

function hiddenBy(entries, hidden, index) {
	const entry = entries[index];
	return !!entry && has(hidden, entry.name);
}

// Whether the filters of `kept` hide node statement `i` and edge statement `k`.
export function nodeHidden(legend, kept, i) {
	return hiddenBy(legend.classes, kept.hiddenClasses, legend.nodeClass[i]);
}

export function edgeHidden(legend, kept, k) {
	return hiddenBy(legend.relations, kept.hiddenRelations, legend.edgeRelation[k]);
}

// Marks the statements that the filters hide, before they are drawn.
export function markHidden(legend, kept, nodes, edges) {
	if (!legendFits(legend, nodes, edges)) return;
	nodes.forEach((node, i) => { if (nodeHidden(legend, kept, i)) node.hidden = true; });
	edges.forEach((edge, k) => { if (edgeHidden(legend, kept, k)) edge.hidden = true; });
}

// The updates of `hidden` that bring the drawn items of `data` ({ nodes, edges }, vis data
// sets) to the filters, and nothing else of them. An edge statement without an id is the
// data set's edge of its index.
export function filterUpdates(legend, kept, nodes, edges, data) {
	const updates = { nodes: [], edges: [] };
	if (!legendFits(legend, nodes, edges)) return updates;
	nodes.forEach((statement, i) => {
		const hide = nodeHidden(legend, kept, i), node = data.nodes.get(statement.id);
		if (node && !!node.hidden !== hide) updates.nodes.push({ id: node.id, hidden: hide });
	});
	const edgeIds = data.edges.getIds();
	edges.forEach((statement, k) => {
		const id = statement.id !== undefined ? statement.id : edgeIds[k];
		const hide = edgeHidden(legend, kept, k), edge = data.edges.get(id);
		if (edge && !!edge.hidden !== hide) updates.edges.push({ id, hidden: hide });
	});
	return updates;
}
