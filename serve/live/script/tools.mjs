// The tools at the top right of a live page: find, the legend and the picture, each a button
// with its panel below the row of buttons, clear of the findings panel at the top left (at
// most 60 % wide) and of the buttons at the bottom.
import { PANEL_STYLE, element, shown } from './dom.mjs';
import { makeFind } from './find.mjs';
import { makeLegend } from './legend.mjs';
import { panelHeights } from './panels.mjs';
import { buttonsBelow, focusNode, shownNetwork, statements } from './page.mjs';
import { pictureName, savePicture } from './picture.mjs';
import { NOTICE_CHANGED } from './notice.mjs';
import { lang, word } from './words.mjs';

function toolButton(id, text, label, onClick) {
	const b = element('button', id, 'font:14px sans-serif;padding:4px 10px;margin-left:4px;cursor:pointer;' +
		'background:#fff;border:1px solid #999;border-radius:4px;');
	b.type = 'button';
	b.textContent = text;
	if (label) b.setAttribute('aria-label', label);
	b.onclick = onClick;
	return b;
}

// The line under the buttons that says how the last save of a picture went, for ten seconds;
// the panels below it move when it comes and goes, and `moved()` fits them again.
function makeMessage(parent, moved) {
	const message = element('div', 'tovrel-live-message', 'display:none;margin-top:6px;text-align:left;' + PANEL_STYLE);
	message.setAttribute('role', 'status');
	parent.appendChild(message);
	let timer;
	return function say(text) {
		message.textContent = text;
		message.style.display = text === '' ? 'none' : 'block';
		moved();
		clearTimeout(timer);
		if (text !== '') timer = setTimeout(() => say(''), 10000);
	};
}

// Keeps the open panels above the network's own buttons and the layout buttons, sharing the
// room between them (panels.mjs).
function fitPanels(find, legend) {
	let limit = window.innerHeight - 8;
	for (const b of buttonsBelow()) {
		const r = b.getBoundingClientRect();
		if (r.height > 0) limit = Math.min(limit, r.top - 8);
	}
	const findOpen = !!find && shown(find.box), legendOpen = !!legend && shown(legend.box);
	if (!findOpen && !legendOpen) return;
	for (const e of [find && find.box, find && find.list, legend && legend.box]) if (e) e.style.maxHeight = '';
	const height = (e) => e.getBoundingClientRect().height;
	const first = (findOpen ? find.box : legend.box).getBoundingClientRect().top;
	const gap = findOpen && legendOpen ? legend.box.getBoundingClientRect().top - find.box.getBoundingClientRect().bottom : 0;
	const sizes = panelHeights(limit - first - gap,
		findOpen ? { fixed: height(find.box) - height(find.list), list: find.list.scrollHeight } : null,
		legendOpen ? height(legend.box) : null);
	if (findOpen) {
		find.list.style.maxHeight = sizes.list + 'px';
		find.box.style.maxHeight = (height(find.box) - height(find.list) + sizes.list) + 'px';
	}
	if (legendOpen) legend.box.style.maxHeight = sizes.legend + 'px';
}

// Ctrl+F and "/" open find; Escape closes the legend from within it, else find.
function listenForKeys(find, legend, kept, legendButton) {
	document.addEventListener('keydown', (event) => {
		if (event.isComposing || event.keyCode === 229) return;
		const target = event.target;
		const typing = target && (/^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName) || target.isContentEditable);
		const plain = !event.ctrlKey && !event.metaKey && !event.altKey;
		if ((event.ctrlKey || event.metaKey) && !event.altKey && (event.key === 'f' || event.key === 'F')) {
			event.preventDefault();
			find.open();
		} else if (event.key === '/' && !typing && plain) {
			event.preventDefault();
			find.open();
		} else if (event.key === 'Escape' && kept.state.legendOpen && legend.box.contains(target)) {
			legend.toggleOpen();
			legendButton.focus();
		} else if (event.key === 'Escape' && shown(find.box)) {
			find.close();
		}
	});
}

// Makes the tools, for:
//   kept        the tab's kept state and its keep()
//   list        the list file's name, which the picture is named after
//   legend()    the legend of the graph drawn now
//   filtered()  applies the filters to the network after a change of them
// Returns { find, legend }, whose refresh() and show() follow a new drawing.
export function makeTools({ kept, list, legend, filtered }) {
	// Below the bar of a notice, while there is one (notice.mjs).
	const tools = element('div', 'tovrel-live-tools', 'position:fixed;top:calc(8px + var(--tovrel-notice-height, 0px));' +
		'right:8px;z-index:9;' +
		'width:340px;max-width:calc(40% - 48px);text-align:right;font:13px sans-serif;color:#222;');
	tools.lang = lang;
	tools.setAttribute('role', 'toolbar');
	tools.setAttribute('aria-label', word('tools'));
	const parts = { find: null, legend: null };
	const fit = () => fitPanels(parts.find, parts.legend);
	const buttons = {
		find: toolButton('tovrel-find-button', word('find'), word('findLabel'), () => parts.find.toggle()),
		legend: toolButton('tovrel-legend-button', word('legend'), word('legendLabel'), () => parts.legend.toggleOpen()),
		save: toolButton('tovrel-save-button', word('save'), word('saveLabel'), () => {
			const net = shownNetwork();
			if (net !== null) savePicture(net, pictureName(list, location.pathname), say);
		}),
	};
	buttons.find.setAttribute('aria-controls', 'tovrel-find');
	buttons.find.setAttribute('aria-expanded', 'false');
	buttons.legend.setAttribute('aria-controls', 'tovrel-legend');
	const row = element('div', '', 'display:flex;justify-content:flex-end;flex-wrap:wrap;gap:4px 0;');
	row.append(buttons.find, buttons.legend, buttons.save);
	tools.appendChild(row);
	const say = makeMessage(tools, fit);
	const shownNode = (id) => {
		const net = shownNetwork(), item = net && net.body.data.nodes.get(id);
		return !!item && !item.hidden;
	};
	parts.find = makeFind(tools, {
		kept, button: buttons.find, nodes: () => statements().nodes, shownNode, focusNode, fitPanels: fit,
	});
	parts.legend = makeLegend(tools, {
		kept, button: buttons.legend, legend, fitPanels: fit,
		filtered() {
			filtered();
			parts.find.filtered();
		},
	});
	document.body.appendChild(tools);
	parts.legend.show();
	if (shown(parts.find.box)) parts.find.filtered();
	window.addEventListener('resize', fit);
	window.addEventListener(NOTICE_CHANGED, fit);
	listenForKeys(parts.find, parts.legend, kept, buttons.legend);
	return parts;
}
