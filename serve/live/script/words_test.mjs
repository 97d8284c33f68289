// The page's words in its two languages.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { WORDS, wordsFor } from './words.mjs';

test('the language of the browser picks the words', () => {
	const cases = [['ko', 'ko'], ['ko-KR', 'ko'], ['KO-kr', 'ko'], ['kok', 'en'], ['en-US', 'en'], ['de', 'en'],
		['', 'en'], [undefined, 'en']];
	for (const [language, lang] of cases) {
		const words = wordsFor(language);
		assert.equal(words.lang, lang, language);
		assert.equal(words.word('find'), lang === 'ko' ? '찾기' : 'Find');
	}
});

test('each Korean text has the values of its English one', () => {
	const values = (text) => (text.match(/\{\d\}/g) || []).sort().join();
	for (const [key, [english, korean]] of Object.entries(WORDS)) {
		if (korean !== undefined) assert.equal(values(korean), values(english), key);
	}
});

test('values take their places, each as often as it stands there', () => {
	assert.equal(wordsFor('en').word('step', 2, 5), '2 of 5');
	assert.equal(wordsFor('ko').word('step', 2, 5), '5개 중 2번째');
	assert.equal(wordsFor('en').word('saved', '{1}.png'), 'Saved {1}.png');
	// A text without its Korean form yet is said in English.
	assert.match(wordsFor('ko').word('serverGone'), /^tovrel-serve has stopped: /);
});
