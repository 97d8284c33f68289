// The one door to the page that the live script is added to: the template's globals (its
// draw(), network, nodesArray and edgesArray, the layout's direction, its buttons), the
// library's `vis`, and what tovrel-serve gives the script (tovrelLiveState). No other module
// names them.
/* global network, nodesArray, edgesArray, vis, tovrelLiveState */
import { startState } from './envelope.mjs';

// What tovrel-serve gave the page (startState): the version of the feed it shows, the findings
// and legend of its graph, or the notice of a list file it could not read, and the list file's
// name.
export function given() {
	return startState(typeof tovrelLiveState === 'undefined' ? null : tovrelLiveState);
}

// The page's network, or null while there is none (before the page's draw(), or on the page
// shown while the list file cannot be read).
export function shownNetwork() {
	return typeof network !== 'undefined' && network !== null && network.body ? network : null;
}

// The statements of the graph drawn now, in the page's own order.
export function statements() {
	return { nodes: nodesArray, edges: edgesArray };
}

export function setStatements(nodes, edges) {
	nodesArray = nodes;
	edgesArray = edges;
}

// Whether the page has a draw() of its own, which makes the network on load and again for
// each layout button; `after` runs after each.
export function afterEachDraw(after) {
	const pageDraw = window.draw;
	if (typeof pageDraw !== 'function') return false;
	window.draw = function () {
		const result = pageDraw.apply(this, arguments);
		after();
		return result;
	};
	return true;
}

// Whether a tree layout (the Vertical or Horizontal button) is shown.
export function treeLayout() {
	const direction = document.getElementById('direction');
	return !!direction && (direction.value === 'UD' || direction.value === 'LR');
}

// The element that holds the network's canvas.
export function networkHolder(net) {
	return net.body.container || document.getElementById('mynetwork');
}

// The buttons below the network (its own, and the layout buttons), which the tools' panels
// keep clear of.
export function buttonsBelow() {
	return [...document.querySelectorAll('.vis-navigation .vis-button, #layout-selection input')];
}

export function dataSet(items) {
	return new vis.DataSet(items);
}

export function newNetwork(holder, nodes, edges, options) {
	return new vis.Network(holder, { nodes: dataSet(nodes), edges: dataSet(edges) }, options);
}

// Centres the view on node `id` and selects it (which raises no selectNode event: the node's
// address is not opened).
export function focusNode(id) {
	const net = shownNetwork();
	if (net === null || !net.body.data.nodes.get(id)) return;
	net.selectNodes([id]);
	net.focus(id, { scale: Math.max(net.getScale(), 1.5), animation: { duration: 400 } });
}
