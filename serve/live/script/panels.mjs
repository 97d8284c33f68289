// How the open panels under the tools share the height down to the buttons below the network:
// on a small screen (a laptop's 1366 by 768 at 125 %) find's suggestions give way first, so
// that the legend keeps at least half of the room, or all that it needs.

// The heights of find's suggestion list and of the legend, each null where the panel is closed,
// for `room` pixels from the top of the first open panel to the buttons below, less the gap
// between the panels. `find` is { fixed, list }: the box without its list, and the list as
// long as it would be; `legend` is the legend's own height.
export function panelHeights(room, find, legend) {
	room = Math.max(0, room);
	if (find && legend === null) return { list: Math.max(0, room - find.fixed), legend: null };
	if (!find) return { list: null, legend: legend === null ? null : Math.min(legend, room) };
	const legendHeight = Math.min(legend, Math.max(room / 2, room - find.fixed - find.list));
	const list = Math.max(0, Math.min(find.list, room - legendHeight - find.fixed));
	return { list, legend: Math.max(0, Math.min(legendHeight, room - find.fixed - list)) };
}
