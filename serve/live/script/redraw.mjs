// A new graph of the list file drawn in place: nodes matched by id and edges by their ends,
// label and title keep where they stand, with the view; only what differs is added, changed
// or removed (changes.mjs). The tree layouts lay the network out again by themselves.
import { placesAfter, rememberAcross, standsIn } from './arrangement.mjs';
import { applyChanges, changesOf, edgeKey, graphOf, nodeKey, placeNew } from './changes.mjs';
import { filterUpdates, markHidden } from './filters.mjs';
import { dataSet, setStatements, shownNetwork, statements, treeLayout } from './page.mjs';

// A network keeps removed items in its selection: only the ones that stay stay selected.
function keepSelection(net) {
	const data = net.body.data, chosen = net.getSelection();
	const nodes = chosen.nodes.filter((id) => data.nodes.get(id) !== null);
	const edges = chosen.edges.filter((id) => data.edges.get(id) !== null);
	if (nodes.length < chosen.nodes.length || edges.length < chosen.edges.length) {
		net.setSelection({ nodes, edges }, { highlightEdges: false });
	}
}

// The drawing of a live page, which starts as the page's own graph of `findings` and `legend`
// (as tovrel-serve gave them) and kept state `kept` (the filters). Returns
//   legend()        the legend of the graph drawn now
//   applyFilters()  sets `hidden` on the drawn items whose filter changed, and nothing else
//   redraw(event)   draws a "graph" event in place; false when it cannot, and the page is to
//                   be loaded again
//   afterPageDraw() follows the page's draw() (on load, and for each layout button)
export function makeDrawing({ findings, legend, kept }) {
	const now = {
		legend,
		// The graph section of the last change drawn in place, which the page's own draw()
		// does not know of; null while the page's section is current.
		section: null,
		standsIn: false,     // whether the graph drawn stands in for the list file's
		arrangement: null,   // what the list file's graph was like before a stand-in came
	};

	function applyFilters() {
		const net = shownNetwork();
		if (net === null) return;
		const { nodes, edges } = statements(), data = net.body.data;
		const updates = filterUpdates(now.legend, kept.state, nodes, edges, data);
		if (updates.nodes.length > 0) data.nodes.update(updates.nodes);
		if (updates.edges.length > 0) data.edges.update(updates.edges);
	}

	// What is changed of the network to draw `fresh` in place, from the view at `view`.
	function drawInPlace(net, fresh, view, restore, tree) {
		const data = net.body.data, shown = statements();
		const nodes = changesOf(data.nodes, shown.nodes, fresh.nodes, nodeKey);
		const edges = changesOf(data.edges, shown.edges, fresh.edges, edgeKey);
		const added = nodes.renew.concat(nodes.add);
		const standing = added.length > 0 ? net.getPositions() : {};
		for (const id of nodes.remove) delete standing[id];
		const places = placesAfter(standing, restore);
		applyChanges(data, nodes, placeNew(added, fresh.edges, places, view.position, { tree }), edges);
		if (restore !== null && !tree) {
			// A node of the stand-in that has the id of one of the graph's stays where it is.
			const placed = new Set(added.map((n) => n.id));
			for (const { id } of fresh.nodes) {
				const at = restore.positions[id];
				if (at && !placed.has(id)) net.moveNode(id, at.x, at.y);
			}
		}
		keepSelection(net);
	}

	function redraw(event) {
		let fresh;
		try {
			fresh = graphOf(event.graph);
		} catch (e) {
			return false;
		}
		const net = shownNetwork();
		if (net === null) return false;
		const view = { position: net.getViewPosition(), scale: net.getScale() }, tree = treeLayout();
		now.legend = event.legend;
		markHidden(now.legend, kept.state, fresh.nodes, fresh.edges);
		const nextStandsIn = standsIn(event.findings, fresh.nodes);
		const before = now.arrangement;
		now.arrangement = rememberAcross(before, {
			shownStandsIn: now.standsIn, nextStandsIn, arrangement: () => ({ positions: net.getPositions(), view, tree }),
		});
		// The view of the graph's nodes is given back where they are back, in the layout they
		// were arranged in.
		const restore = !nextStandsIn && before !== null && before.tree === tree ? before : null;
		try {
			drawInPlace(net, fresh, view, restore, tree);
		} catch (e) {
			return false;
		}
		now.section = event.graph;
		now.standsIn = nextStandsIn;
		setStatements(fresh.nodes, fresh.edges);
		net.moveTo({ ...(restore !== null ? restore.view : view), animation: false });
		return true;
	}

	function afterPageDraw() {
		const net = shownNetwork();
		if (net === null) return;
		if (now.section === null) {
			now.standsIn = standsIn(findings, statements().nodes);
			applyFilters();
			return;
		}
		// A new network for the same graph: the newest statements and the filters again.
		const fresh = graphOf(now.section);
		setStatements(fresh.nodes, fresh.edges);
		markHidden(now.legend, kept.state, fresh.nodes, fresh.edges);
		net.setData({ nodes: dataSet(fresh.nodes), edges: dataSet(fresh.edges) });
	}

	return { legend: () => now.legend, applyFilters, redraw, afterPageDraw };
}
