// The page's words in its two languages, from the programs' catalogues.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { catalogueTexts, pageWords, pageWordsOfTree } from './catalogue.mjs';
import { wordsFor } from './words.mjs';

const WORDS = pageWordsOfTree();

test('the language of the browser picks the words', () => {
	const cases = [['ko', 'ko'], ['ko-KR', 'ko'], ['KO-kr', 'ko'], ['kok', 'en'], ['en-US', 'en'], ['de', 'en'],
		['', 'en'], [undefined, 'en']];
	for (const [language, lang] of cases) {
		const words = wordsFor(language, WORDS);
		assert.equal(words.lang, lang, language);
		assert.equal(words.word('find'), lang === 'ko' ? '찾기' : 'Find');
	}
});

test('values take their places, each as often as it stands there', () => {
	assert.equal(wordsFor('en', WORDS).word('step', 2, 5), '2 of 5');
	assert.equal(wordsFor('ko', WORDS).word('step', 2, 5), '5개 중 2번째');
	assert.equal(wordsFor('en', WORDS).word('saved', '{1}.png'), 'Saved {1}.png');
	assert.equal(wordsFor('ko', { only: ['English'] }).word('only'), 'English');
});

test('a catalogue is read as the programs read it', () => {
	const source = [
		'// TOVREL_TEXT(kPageNot, "in a comment")',
		'TOVREL_TEXT(kPageOne, "one")',
		'TOVREL_TEXT(kPageTwoParts,',
		'            "a \\"quoted\\" " "back\\\\slash\\nline")',
		'TOVREL_TEXT(kNotThePages, "x")',
	].join('\n');
	assert.deepEqual([...catalogueTexts(source)],
		[['kPageOne', 'one'], ['kPageTwoParts', 'a "quoted" back\\slash\nline'], ['kNotThePages', 'x']]);
	assert.deepEqual(pageWords(source, 'TOVREL_TEXT(kPageOne, "하나")'),
		{ one: ['one', '하나'], twoParts: ['a "quoted" back\\slash\nline', undefined] });
});

// Every text the script asks for by name is in the catalogues, in both languages.
test('every word the script says is in the catalogues', () => {
	const here = path.dirname(fileURLToPath(import.meta.url));
	const asked = new Set(['label0', 'label1', 'label2', 'label3']);
	for (const file of fs.readdirSync(here).filter((f) => f.endsWith('.mjs') && !f.endsWith('_test.mjs'))) {
		const source = fs.readFileSync(path.join(here, file), 'utf8');
		for (const [, key] of source.matchAll(/\bword\('(\w+)'[,)]/g)) asked.add(key);
		for (const [, key] of source.matchAll(/: '(arrow\w*)'/g)) asked.add(key);
	}
	assert.ok(asked.size > 30, [...asked].join());
	for (const key of asked) {
		assert.ok(WORDS[key] && WORDS[key][0] && WORDS[key][1], `${key} in both catalogues`);
	}
});
