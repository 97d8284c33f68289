// How find and the legend share the room under the tools.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { panelHeights } from './panels.mjs';

test('the legend keeps half of the room, or all it needs; the suggestions take what is left', () => {
	const find = { fixed: 60, list: 312 };  // twelve suggestions
	const cases = [
		// room, find, legend, the heights
		[900, find, 400, { list: 312, legend: 400 }],       // room for all of it
		[370, find, 400, { list: 125, legend: 185 }],       // a laptop: half each
		[370, find, 100, { list: 210, legend: 100 }],       // a short legend, whole
		[370, null, 400, { list: null, legend: 370 }],
		[370, find, null, { list: 310, legend: null }],
		[370, null, null, { list: null, legend: null }],
		[40, find, 400, { list: 0, legend: 0 }],            // no room: nothing over the buttons
		[-5, find, null, { list: 0, legend: null }],
	];
	for (const [room, f, legend, want] of cases) {
		const got = panelHeights(room, f, legend);
		assert.deepEqual(got, want, `${room} ${JSON.stringify(f)} ${legend}`);
		const used = (f && got.list !== null ? f.fixed + got.list : 0) + (got.legend || 0);
		if (room >= (f ? f.fixed : 0)) assert.ok(used <= Math.max(room, 0) + 1e-9, `${used} of ${room}`);
	}
});
