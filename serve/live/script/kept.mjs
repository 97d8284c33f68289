// The filters and the search of a page, kept in the tab's session storage so that they outlast
// a reload of the page. Classes and relations by name: a save may reorder them.

function defaults() {
	return { hiddenClasses: {}, hiddenRelations: {}, search: '', findOpen: false, legendOpen: false };
}

const isMap = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// The state that `text` (what the storage held, or null) keeps: each field of the right kind
// taken, the others left at their defaults. Anything may be stored under the key, by an older
// page or another one of the site.
export function keptState(text) {
	const state = defaults();
	let kept = null;
	try {
		kept = JSON.parse(text || 'null');
	} catch (e) {
		return state;
	}
	if (!isMap(kept)) return state;
	for (const key of Object.keys(state)) {
		if (!Object.prototype.hasOwnProperty.call(kept, key)) continue;
		const value = kept[key];
		if (isMap(state[key]) ? isMap(value) : typeof value === typeof state[key]) state[key] = value;
	}
	return state;
}

// { state, keep() }: the state kept under `key` of `storage`, and a function that keeps it
// again after a change. A storage that cannot be used (a private window, one that is full)
// keeps nothing.
export function openKept(storage, key) {
	let text = null;
	try {
		text = storage.getItem(key);
	} catch (e) {}
	const state = keptState(text);
	return {
		state,
		keep() {
			try {
				storage.setItem(key, JSON.stringify(state));
			} catch (e) {}
		},
	};
}

export function has(map, name) {
	return Object.prototype.hasOwnProperty.call(map, name);
}
