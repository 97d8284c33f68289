// The bar over the top of the page: why the list file cannot be shown now (it was removed, it
// cannot be read), or that tovrel-serve can no longer be reached.
import { lang, word } from './words.mjs';

let bar = null;
let beforeGone = null;  // what the bar said before the server went, while it is gone

// Told on the window when the bar comes, goes or changes its height: the tools and the
// findings panel stand below it (the CSS variable --tovrel-notice-height), so that it covers
// no button of theirs.
export const NOTICE_CHANGED = 'tovrel-notice-changed';

function barHeightChanged() {
	const height = bar.style.display === 'none' ? 0 : bar.getBoundingClientRect().height;
	const now = document.documentElement.style.getPropertyValue('--tovrel-notice-height');
	if (now === height + 'px') return;
	document.documentElement.style.setProperty('--tovrel-notice-height', height + 'px');
	window.dispatchEvent(new Event(NOTICE_CHANGED));
}

export function showNotice(text) {
	if (bar === null) {
		bar = document.createElement('div');
		bar.id = 'tovrel-live-notice';
		bar.lang = lang;
		bar.style.cssText = 'position:fixed;top:0;left:0;right:0;z-index:10;padding:8px;' +
			'background:#fff3cd;border-bottom:1px solid #d6b656;font:15px sans-serif;box-sizing:border-box;';
		document.body.insertBefore(bar, document.body.firstChild);
		window.addEventListener('resize', barHeightChanged);
	}
	bar.textContent = text;
	bar.style.display = text === '' ? 'none' : 'block';
	barHeightChanged();
}

// Says over the page that the server has gone, and what the bar said before once it is back.
export function serverReached(reached) {
	if (reached === (beforeGone === null)) return;
	if (!reached) {
		beforeGone = bar !== null && bar.style.display === 'block' ? bar.textContent : '';
		showNotice(word('serverGone'));
	} else {
		showNotice(beforeGone);
		beforeGone = null;
	}
}
