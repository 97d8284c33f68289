// How find matches what is typed with the nodes' ids and labels: letter case ignored, "_" and
// a space the same, and a Hangul initial consonant standing for any syllable that begins with
// it (ㅎㄱㄷ finds 홍길동), also where a Korean keyboard has joined two of them into one
// double final (ㄱ then ㅅ types ㄳ: ㄳㅇ finds 김서연).

// Hangul initial consonants, as typed, in the order of the syllables' arithmetic: a
// syllable is U+AC00 + (initial * 21 + medial) * 28 + final.
const INITIALS = 'ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ';

export function initialOf(c) {
	const code = c.charCodeAt(0);
	return code >= 0xAC00 && code <= 0xD7A3 ? INITIALS.charAt(Math.floor((code - 0xAC00) / 588)) : '';
}

// The double finals that a keyboard makes of two consonants typed one after the other, and
// the two they stand for.
const DOUBLE_FINALS = new Map([
	['ㄳ', 'ㄱㅅ'], ['ㄵ', 'ㄴㅈ'], ['ㄶ', 'ㄴㅎ'], ['ㄺ', 'ㄹㄱ'], ['ㄻ', 'ㄹㅁ'], ['ㄼ', 'ㄹㅂ'],
	['ㄽ', 'ㄹㅅ'], ['ㄾ', 'ㄹㅌ'], ['ㄿ', 'ㄹㅍ'], ['ㅀ', 'ㄹㅎ'], ['ㅄ', 'ㅂㅅ'],
]);
const DOUBLE_FINAL = new RegExp(`[${[...DOUBLE_FINALS.keys()].join('')}]`, 'g');

export function fold(text) {
	return String(text).normalize('NFC').toLowerCase().replace(/_/g, ' ')
		.replace(DOUBLE_FINAL, (c) => DOUBLE_FINALS.get(c));
}

// Where `query` starts in `text`, both folded: each character equal, or an initial consonant
// standing for a syllable that begins with it. -1 when nowhere.
export function matchIn(text, query) {
	for (let start = 0; start + query.length <= text.length; start++) {
		let k = 0;
		for (; k < query.length; k++) {
			const q = query.charAt(k), t = text.charAt(start + k);
			if (q !== t && !(INITIALS.includes(q) && initialOf(t) === q)) break;
		}
		if (k === query.length) return start;
	}
	return -1;
}

// What a search looks at of each node statement.
export function searchEntries(nodes) {
	return nodes.map((n) => {
		const label = n.label === undefined ? '' : String(n.label);
		return { id: n.id, label, idKey: fold(n.id), labelKey: fold(label) };
	});
}

// The entries that match `text` and whose node `shown(id)` says is drawn, the ones whose id
// or label starts with the text first, each group in file order.
export function matching(entries, text, shown) {
	const query = fold(text).trim();
	if (query === '') return [];
	const first = [], later = [];
	for (const e of entries) {
		const at = [matchIn(e.idKey, query), matchIn(e.labelKey, query)].filter((n) => n >= 0);
		if (at.length === 0 || !shown(e.id)) continue;
		(Math.min(...at) === 0 ? first : later).push(e);
	}
	return first.concat(later);
}
