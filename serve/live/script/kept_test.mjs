// The state a tab keeps of a page: what is taken from its storage, and what is written back.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { keptState, openKept } from './kept.mjs';

const DEFAULTS = { hiddenClasses: {}, hiddenRelations: {}, search: '', findOpen: false, legendOpen: false };

test('what is taken of what the storage holds', () => {
	const cases = [
		[null, DEFAULTS],
		['', DEFAULTS],
		['{not json', DEFAULTS],
		['null', DEFAULTS],
		['[1,2]', DEFAULTS],
		['"text"', DEFAULTS],
		['{"search":"홍","findOpen":true,"hiddenClasses":{"Person":true},"other":1}',
			{ ...DEFAULTS, search: '홍', findOpen: true, hiddenClasses: { Person: true } }],
		// Of the wrong kind: left at the default, which every module can use.
		['{"search":3,"findOpen":"yes","hiddenClasses":null,"hiddenRelations":["knows"],"legendOpen":1}', DEFAULTS],
	];
	for (const [text, want] of cases) assert.deepEqual(keptState(text), want, text);
});

test('a state kept is taken again as it was', () => {
	const items = new Map();
	const storage = { getItem: (k) => items.get(k) ?? null, setItem: (k, v) => items.set(k, v) };
	const first = openKept(storage, 'tovrel-live /live/x/family.htm');
	first.state.hiddenRelations.knows = true;
	first.state.legendOpen = true;
	first.keep();
	assert.deepEqual(openKept(storage, 'tovrel-live /live/x/family.htm').state, first.state);
	assert.deepEqual(openKept(storage, 'tovrel-live /live/x/other.htm').state, DEFAULTS);
});

test('a storage that cannot be used keeps nothing, and says nothing', () => {
	const refusing = { getItem() { throw new Error('SecurityError'); }, setItem() { throw new Error('QuotaExceededError'); } };
	for (const storage of [refusing, null]) {
		const kept = openKept(storage, 'key');
		assert.deepEqual(kept.state, DEFAULTS);
		kept.state.search = 'a';
		kept.keep();
	}
});
