// The name and the size of the saved picture.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { LEAST_LABEL_PIXELS, MOST_AREA, MOST_SIDE, pictureName, pictureSize } from './picture.mjs';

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

test('a picture is twice the canvas, or large enough for labels 12 pixels high', () => {
	const canvas = { width: 1366, height: 600 };
	const always = () => true;
	const cases = [
		// extent, font, the picture
		[{ width: 800, height: 400 }, 15, { width: 2732, height: 1200, cut: false }],
		[{ width: 0, height: 0 }, 15, { width: 2732, height: 1200, cut: false }],
		// A family tree of 2,000 people laid out in the vertical tree.
		[{ width: 60000, height: 1650 }, 15, { width: 52800, height: 1452, cut: true }],
		[{ width: 20000, height: 1650 }, 15, { width: 17600, height: 1453, cut: false }],
		[{ width: 5000, height: 5000 }, 10, { width: 6600, height: 6600, cut: false }],
	];
	for (const [extent, font, want] of cases) {
		const got = pictureSize(extent, font, canvas, always);
		if (!want.cut) {
			assert.deepEqual(got, want, JSON.stringify(extent));
			continue;
		}
		// Cut down to the most any browser draws, its shape kept.
		assert.equal(got.cut, true);
		assert.ok(got.width <= MOST_SIDE && got.height <= MOST_SIDE && got.width * got.height <= MOST_AREA);
		assert.ok(Math.abs(got.width / got.height - want.width / want.height) < 0.01 * want.width / want.height);
	}
	// Where labels come out smaller in twice the canvas, they are 12 pixels high at least.
	const size = pictureSize({ width: 20000, height: 1650 }, 15, canvas, always);
	assert.ok(Math.min(size.width / (20000 * 1.1), size.height / (1650 * 1.1)) * 15 >= LEAST_LABEL_PIXELS - 0.01);
});

test('a picture the browser cannot draw is cut down until it can, and said to be', () => {
	const asked = [];
	const upTo = (most) => (w, h) => { asked.push([w, h]); return w * h <= most; };
	const got = pictureSize({ width: 20000, height: 1650 }, 15, { width: 1366, height: 600 }, upTo(4e6));
	assert.equal(got.cut, true);
	assert.ok(got.width * got.height <= 4e6 && got.width * got.height > 0.6 * 4e6, JSON.stringify(got));
	assert.ok(asked.length > 1 && asked.length < 20, asked.length);
	assert.deepEqual(pictureSize({ width: 20000, height: 1650 }, 15, { width: 10, height: 10 }, () => false),
		{ width: 1, height: 1, cut: true });
});
