// The arrangement of a graph across a save that does not draw it: an error graph, a notice
// graph or an empty one stands in for the graph until a later save brings it back, and then
// the nodes that stayed return to where they stood, and the view with them.

// Whether a graph of these findings and node statements stands in for the list file's graph.
export function standsIn(findings, nodes) {
	return (!!findings && findings.total > 0) || nodes.length === 0;
}

// What to remember across the redraw from what is shown to the next graph: `kept` (what was
// remembered, or null) while stand-ins follow each other, what `arrangement()` reads of the
// graph shown ({ positions, view }) when a stand-in replaces it, and nothing once the graph
// is back.
export function rememberAcross(kept, { shownStandsIn, nextStandsIn, arrangement }) {
	if (!nextStandsIn) return null;
	if (kept !== null || shownStandsIn) return kept;
	return arrangement();
}

// The places to start the next graph's nodes at: where they stand now, and for the nodes that
// stood before the stand-in, where they stood then.
export function placesAfter(standing, kept) {
	return kept === null ? standing : Object.assign({}, standing, kept.positions);
}
