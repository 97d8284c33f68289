// The elements that the live page adds to the page, made by hand: what comes from the list
// file is always set as text, never as markup.

export const PANEL_STYLE = 'background:rgba(255,255,255,0.96);border:1px solid #bbb;border-radius:4px;' +
	'padding:6px;overflow:auto;box-sizing:border-box;';

export function element(tag, id, css) {
	const e = document.createElement(tag);
	if (id) e.id = id;
	if (css) e.style.cssText = css;
	return e;
}

export function shown(e) {
	return !!e && e.style.display !== 'none';
}
