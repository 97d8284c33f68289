// The search box of the tools: what is typed is matched with the drawn nodes' ids and labels
// (search.mjs), up to twelve suggestions are listed, and Enter, the arrow keys or a click go
// to a node.
import { PANEL_STYLE, element, shown } from './dom.mjs';
import { matching, searchEntries } from './search.mjs';
import { word } from './words.mjs';

const MOST_SUGGESTIONS = 12;

function makeBox(parent) {
	const box = element('div', 'tovrel-find', 'display:none;margin-top:6px;text-align:left;' + PANEL_STYLE);
	box.setAttribute('role', 'search');
	const input = element('input', 'tovrel-find-input', 'width:100%;box-sizing:border-box;font:14px sans-serif;padding:4px;');
	input.type = 'search';
	input.placeholder = word('findHint');
	input.setAttribute('aria-label', word('findLabel'));
	input.setAttribute('role', 'combobox');
	input.setAttribute('aria-autocomplete', 'list');
	input.setAttribute('aria-expanded', 'false');
	input.setAttribute('aria-controls', 'tovrel-find-list');
	input.autocomplete = 'off';
	const count = element('div', 'tovrel-find-count', 'font:12px sans-serif;color:#555;margin:4px 0;');
	count.setAttribute('aria-live', 'polite');
	const list = element('ul', 'tovrel-find-list', 'list-style:none;margin:0;padding:0;overflow:auto;');
	list.setAttribute('role', 'listbox');
	list.setAttribute('aria-label', word('suggestions'));
	box.append(input, count, list);
	parent.appendChild(box);
	return { box, input, count, list };
}

// Lists the nodes that match what is typed now.
function suggest(find) {
	const { input, count, list } = find;
	if (!shown(find.box)) return;
	find.entries = find.entries || searchEntries(find.nodes());
	find.matches = matching(find.entries, input.value, find.shownNode);
	find.active = -1;
	list.textContent = '';
	find.matches.slice(0, MOST_SUGGESTIONS).forEach((entry, i) => list.appendChild(suggestion(find, entry, i)));
	input.setAttribute('aria-expanded', find.matches.length > 0 ? 'true' : 'false');
	input.removeAttribute('aria-activedescendant');
	if (input.value.replace(/\s/g, '') === '') count.textContent = '';
	else if (find.matches.length === 0) count.textContent = word('noMatch');
	else if (find.step >= 0) count.textContent = word('step', find.step + 1, find.matches.length);
	else count.textContent = word('matches', find.matches.length);
	find.fitPanels();
}

function suggestion(find, entry, i) {
	const li = element('li', 'tovrel-find-option-' + i, 'padding:3px 4px;cursor:pointer;border-radius:3px;');
	li.className = 'tovrel-find-option';
	li.setAttribute('role', 'option');
	li.setAttribute('aria-selected', 'false');
	const label = element('span', '', 'font:14px sans-serif;');
	label.textContent = entry.label;
	const id = element('span', '', 'font:12px monospace;color:#777;margin-left:8px;');
	id.textContent = entry.id;
	li.append(label, id);
	// mousedown, not click: the input keeps the focus, and Enter goes on from this node.
	li.onmousedown = (event) => {
		event.preventDefault();
		choose(find, i);
	};
	return li;
}

function markActive(find) {
	[...find.list.children].forEach((option, i) => {
		const on = i === find.active;
		option.setAttribute('aria-selected', on ? 'true' : 'false');
		option.style.background = on ? '#D2E5FF' : '';
		if (on) {
			find.input.setAttribute('aria-activedescendant', option.id);
			if (option.scrollIntoView) option.scrollIntoView({ block: 'nearest' });
		}
	});
}

function choose(find, i) {
	const entry = find.matches[i];
	if (!entry) return;
	find.step = i;
	find.active = -1;
	markActive(find);
	find.count.textContent = word('step', i + 1, find.matches.length);
	find.focusNode(entry.id);
}

function setOpen(find, open) {
	find.box.style.display = open ? 'block' : 'none';
	find.kept.state.findOpen = open;
	find.kept.keep();
	find.button.setAttribute('aria-expanded', open ? 'true' : 'false');
}

function open(find) {
	setOpen(find, true);
	suggest(find);
	find.input.focus();
	find.input.select();
}

function close(find) {
	setOpen(find, false);
	find.button.focus();
}

// The arrow keys go through the suggestions, Enter to the chosen one or else to the next match
// (Shift+Enter: the one before), Escape closes the box.
function onKey(find, event) {
	// A key that a Korean input method takes to finish a syllable is not ours.
	if (event.isComposing || event.keyCode === 229) return;
	if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
		event.preventDefault();
		const listed = Math.min(find.matches.length, MOST_SUGGESTIONS);
		if (listed === 0) return;
		const down = event.key === 'ArrowDown';
		if (find.active < 0) find.active = down ? 0 : listed - 1;
		else find.active = (find.active + (down ? 1 : listed - 1)) % listed;
		markActive(find);
	} else if (event.key === 'Enter') {
		event.preventDefault();
		if (find.active >= 0) return choose(find, find.active);
		const n = find.matches.length;
		if (n > 0) choose(find, (find.step + (event.shiftKey ? n - 1 : 1)) % n);
	} else if (event.key === 'Escape') {
		event.preventDefault();
		event.stopPropagation();
		close(find);
	}
}

// Makes the box in `parent`, open where the tab kept it open, for:
//   kept       the tab's kept state (search, findOpen) and its keep()
//   button     the tool button that opens and closes the box
//   nodes()    the node statements drawn now; shownNode(id) whether node `id` is drawn and
//              not hidden; focusNode(id) goes to a node; fitPanels() keeps the panels clear
//              of the buttons below
// Returns { box, list, open(), close(), toggle(), refresh(), filtered() }: refresh() follows a
// new drawing, filtered() a change of the filters.
export function makeFind(parent, { kept, button, nodes, shownNode, focusNode, fitPanels }) {
	const find = {
		...makeBox(parent), kept, button, nodes, shownNode, focusNode, fitPanels,
		matches: [], active: -1, step: -1, entries: null,
	};
	find.input.value = kept.state.search;
	find.input.oninput = () => {
		kept.state.search = find.input.value;
		kept.keep();
		find.step = -1;
		suggest(find);
	};
	find.input.onkeydown = (event) => onKey(find, event);
	if (kept.state.findOpen) setOpen(find, true);
	return {
		box: find.box,
		list: find.list,
		open: () => open(find),
		close: () => close(find),
		toggle: () => (shown(find.box) ? close(find) : open(find)),
		refresh() {
			find.entries = null;
			suggest(find);
		},
		filtered: () => suggest(find),
	};
}
