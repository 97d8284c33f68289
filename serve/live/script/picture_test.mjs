// The name of the saved picture.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pictureName } from './picture.mjs';

test('the picture is named after the list file, else after the page', () => {
	const cases = [
		['family.lst', '/live/t/family.htm', 'family.png'],
		['홍씨 가계도.lst', '/live/t/x.htm', '홍씨 가계도.png'],
		['a.b.lst', '/live/t/a.b.htm', 'a.b.png'],
		['noext', '/live/t/noext.htm', 'noext.png'],
		['.lst', '/live/t/-.htm', 'graph.png'],
		['', '/live/t/%ED%99%8D.htm', '홍.png'],
		['', '/live/t/', 'graph.png'],
	];
	for (const [list, pathname, want] of cases) assert.equal(pictureName(list, pathname), want, list + ' ' + pathname);
});
