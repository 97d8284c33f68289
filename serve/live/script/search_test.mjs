// Find's matching of what is typed with ids and labels.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fold, matchIn, matching, searchEntries } from './search.mjs';

test('where a query stands in a text', () => {
	const cases = [
		// text, query (as typed), where it starts
		['Hong_Gildong', 'gil', 5],
		['Hong_Gildong', 'HONG G', 0],
		['Hong Gildong', 'hong_g', 0],
		['홍길동', 'ㅎㄱㄷ', 0],
		['홍길동', 'ㄱㄷ', 1],
		['홍길동', 'ㅎ길', 0],
		['홍길동', '길ㄷ', 1],
		['홍길동', 'ㄱㅎ', -1],
		['까치', 'ㄲ', 0],
		['까치', 'ㄱ', -1],            // ㄲ is a consonant of its own
		['ㄱ자', 'ㄱ', 0],             // the letter itself
		['가', 'ㅏ', -1],              // a medial stands for nothing
		['\u1112\u1169\u11bc길동', 'ㅎㄱ', 0],  // 홍 typed as its letters (NFD)
		// Two initials that a Korean keyboard typed as one double final.
		['김서연', 'ㄳㅇ', 0],
		['김서연', 'ㄳ', 0],
		['이김서', 'ㄳ', 1],
		['넋', 'ㄳ', -1],             // a syllable's own final is no initial
		['ㄳ', 'ㄱㅅ', 0],            // the letter written in a label
		['Dongil', 'gil dong', -1],
		['', 'a', -1],
	];
	for (const [text, query, at] of cases) {
		assert.equal(matchIn(fold(text), fold(query)), at, `${query} in ${text}`);
	}
});

test('each double final stands for its two initials', () => {
	const doubles = [
		['ㄳ', '김수'], ['ㄵ', '나준'], ['ㄶ', '노희'], ['ㄺ', '류경'], ['ㄻ', '림민'], ['ㄼ', '리박'],
		['ㄽ', '라수'], ['ㄾ', '로태'], ['ㄿ', '류표'], ['ㅀ', '류현'], ['ㅄ', '박서'],
	];
	for (const [typed, name] of doubles) {
		assert.equal(matchIn(fold(name), fold(typed)), 0, `${typed} in ${name}`);
		assert.equal(matchIn(fold(name.charAt(0)), fold(typed)), -1, `${typed} in ${name.charAt(0)}`);
	}
});

test('the nodes that match, those that start with the query first, each in file order', () => {
	const entries = searchEntries([
		{ id: 'p1', label: '홍길동' },
		{ id: 'p2', label: '김홍도' },
		{ id: 'hong', label: 'Hong_Gildong_Jr' },
		{ id: 'p4' },
		{ id: 'p5', label: '홍판서' },
		{ id: 42, label: 7 },
	]);
	const shownAll = () => true;
	const list = (text, shown = shownAll) => matching(entries, text, shown).map((e) => e.id);
	assert.deepEqual(list('ㅎ'), ['p1', 'p5', 'p2']);
	assert.deepEqual(list('hong'), ['hong']);
	assert.deepEqual(list('  p  '), ['p1', 'p2', 'p4', 'p5']);
	assert.deepEqual(list('ㅎ', (id) => id !== 'p1'), ['p5', 'p2']);
	assert.deepEqual(list('4'), [42, 'p4']);
	assert.deepEqual(list('7'), [42]);
	assert.deepEqual(list(' '), []);
	assert.deepEqual(entries[3].label, '');
});
