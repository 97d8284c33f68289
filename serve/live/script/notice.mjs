// The bar over the top of the page: why the list file cannot be shown now (it was removed, it
// cannot be read), or that tovrel-serve can no longer be reached.
import { word } from './words.mjs';

let bar = null;
let beforeGone = null;  // what the bar said before the server went, while it is gone

export function showNotice(text) {
	if (bar === null) {
		bar = document.createElement('div');
		bar.id = 'tovrel-live-notice';
		bar.style.cssText = 'position:fixed;top:0;left:0;right:0;z-index:10;padding:8px;' +
			'background:#fff3cd;border-bottom:1px solid #d6b656;font:15px sans-serif;';
		document.body.insertBefore(bar, document.body.firstChild);
	}
	bar.textContent = text;
	bar.style.display = text === '' ? 'none' : 'block';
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
