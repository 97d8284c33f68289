// A findings row's place and hint, worded in the page's language from the row's numbers.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageWordsOfTree } from './catalogue.mjs';
import { hintOf, placeOf } from './findings.mjs';
import { wordsFor } from './words.mjs';

test('a row\'s place and hint are worded from its numbers', () => {
	const words = pageWordsOfTree();
	const en = wordsFor('en', words).word, ko = wordsFor('ko', words).word;
	const cases = [
		// row, say, place
		[{ place: 'line 14', at: [14] }, en, 'line 14'],
		[{ place: 'line 14', at: [14] }, ko, '줄 14'],
		[{ at: [3, 7, 9] }, ko, '줄 3, 7, 9'],
		[{ at: [1, 2], more: 5 }, en, 'lines 1, 2 and 5 more'],
		[{ at: [1, 2], more: 5 }, ko, '줄 1, 2 외 5개'],
		[{ at: [7], column: 10 }, en, 'line 7, column 10'],
		[{ at: [7], column: 10 }, ko, '줄 7, 열 10'],
		// From a tovrel-serve that sends no numbers, the place as sent.
		[{ place: 'line 2' }, ko, 'line 2'],
		[{ place: 'line 2', at: [] }, ko, 'line 2'],
	];
	for (const [row, say, place] of cases) assert.equal(placeOf(row, say), place, JSON.stringify(row));
	assert.match(hintOf({ saved: 'UTF-16' }, ko), /^UTF-16\(메모장의 "유니코드"\)으로 저장된 파일입니다\./);
	assert.match(hintOf({ saved: 'CP949' }, en), /^the file is saved as CP949/);
	assert.equal(hintOf({ saved: 'Latin-1' }, en), '');
	assert.equal(hintOf({}, en), '');
});
