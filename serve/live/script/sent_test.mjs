// The name of the page to send, which no converter gives a page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageWordsOfTree } from './catalogue.mjs';
import { sentPageName } from './sent.mjs';
import { wordsFor } from './words.mjs';

test('the page to send is named after the list file, in the reader\'s language', () => {
	const words = pageWordsOfTree();
	const english = wordsFor('en', words).word, korean = wordsFor('ko', words).word;
	const cases = [
		['family.lst', '/live/t/family.htm', english, 'family (to send).htm'],
		['family.lst', '/live/t/family.htm', korean, 'family (보내기).htm'],
		['홍씨 가계도.lst', '/live/t/x.htm', korean, '홍씨 가계도 (보내기).htm'],
		['', '/live/t/%ED%99%8D.htm', english, '홍 (to send).htm'],
		['.lst', '/live/t/-.htm', english, 'graph (to send).htm'],
	];
	for (const [list, pathname, say, want] of cases) assert.equal(sentPageName(list, pathname, say), want);
});
