// The arrangement of the graph across saves that draw a stand-in for it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { placesAfter, rememberAcross, standsIn } from './arrangement.mjs';

const CLEAN = { total: 0, rows: [] };
const FAULTY = { total: 2, rows: [] };

test('which graphs stand in for the list file\'s', () => {
	assert.equal(standsIn(CLEAN, [{ id: 'p1' }]), false);
	assert.equal(standsIn(null, [{ id: 'p1' }]), false);
	assert.equal(standsIn(FAULTY, [{ id: 'Error' }]), true);
	assert.equal(standsIn(CLEAN, []), true);
});

test('the graph\'s arrangement is kept through stand-ins until the graph is back', () => {
	let read = 0;
	const arrangement = () => ({ positions: { p1: { x: read++, y: 0 } } });
	// Each save: the kind of graph it draws. What is kept after it.
	const saves = [
		['graph', null],
		['stand-in', { positions: { p1: { x: 0, y: 0 } } }],
		['stand-in', { positions: { p1: { x: 0, y: 0 } } }],
		['graph', null],
		['graph', null],
		['stand-in', { positions: { p1: { x: 1, y: 0 } } }],
		['graph', null],
	];
	let kept = null, shownStandsIn = false;
	for (const [kind, want] of saves) {
		const nextStandsIn = kind === 'stand-in';
		kept = rememberAcross(kept, { shownStandsIn, nextStandsIn, arrangement });
		shownStandsIn = nextStandsIn;
		assert.deepEqual(kept, want);
	}
	assert.equal(read, 2);
});

test('a page that opens on a stand-in has no arrangement to keep', () => {
	const kept = rememberAcross(null, { shownStandsIn: true, nextStandsIn: true, arrangement: () => assert.fail('read') });
	assert.equal(kept, null);
});

test('the nodes that stood before the stand-in start where they stood', () => {
	const standing = { Error: { x: 5, y: 5 }, p1: { x: 1, y: 1 } };
	assert.equal(placesAfter(standing, null), standing);
	assert.deepEqual(placesAfter(standing, { positions: { p1: { x: 9, y: 9 }, p2: { x: 3, y: 3 } } }),
		{ Error: { x: 5, y: 5 }, p1: { x: 9, y: 9 }, p2: { x: 3, y: 3 } });
	assert.deepEqual(standing.p1, { x: 1, y: 1 });
});
