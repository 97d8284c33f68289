// The legend of the tools: the list file's classes and relations, each with a small picture of
// how it is drawn and how many of it there are, and a button that hides or shows it.
import { PANEL_STYLE, element } from './dom.mjs';
import { has } from './kept.mjs';
import { word } from './words.mjs';

const ARROW_WORDS = { '': 'arrowLine', 'from,to': 'arrowBoth', 'middle,to': 'arrowMiddle', from: 'arrowFrom',
	sequence: 'arrowSequence' };

function arrowWord(arrow) {
	return word(has(ARROW_WORDS, arrow) ? ARROW_WORDS[arrow] : 'arrow');
}

function labelWord(option) {
	return /^[0-3]$/.test(option) ? word('label' + option) : word('labelOther', option);
}

function sampleCanvas(width) {
	const canvas = element('canvas', '', 'vertical-align:middle;margin-right:6px;flex:none;');
	canvas.width = width;
	canvas.height = 20;
	canvas.setAttribute('aria-hidden', 'true');
	return canvas;
}

const SHAPE_POINTS = {
	diamond: [[14, 2], [25, 10], [14, 18], [3, 10]],
	triangle: [[14, 2], [25, 18], [3, 18]],
	triangleDown: [[3, 2], [25, 2], [14, 18]],
	hexagon: [[8, 2], [20, 2], [26, 10], [20, 18], [8, 18], [2, 10]],
	star: [[14, 1], [16.5, 7], [23, 7], [18, 11], [20, 18], [14, 14], [8, 18], [10, 11], [5, 7], [11.5, 7]],
};

// A small picture of a class's shape in its border colour.
function shapeSample(shape, color) {
	const canvas = sampleCanvas(28);
	const ctx = canvas.getContext('2d');
	if (!ctx) return canvas;
	ctx.lineWidth = 2;
	ctx.strokeStyle = 'navy';
	ctx.strokeStyle = color;  // a colour the canvas does not know leaves the one before
	ctx.fillStyle = 'white';
	ctx.beginPath();
	const points = has(SHAPE_POINTS, shape) ? SHAPE_POINTS[shape] : null;
	if (points) {
		ctx.moveTo(points[0][0], points[0][1]);
		for (const [x, y] of points.slice(1)) ctx.lineTo(x, y);
		ctx.closePath();
	} else if (/^(box|square|database|text)$/.test(shape)) {
		ctx.rect(3, 3, 22, 14);
	} else if (/^(circle|dot|image|circularImage|icon)$/.test(shape)) {
		ctx.arc(14, 10, 8, 0, 2 * Math.PI);
	} else if (ctx.ellipse) {
		ctx.ellipse(14, 10, 12, 7, 0, 0, 2 * Math.PI);
	}
	ctx.fill();
	ctx.stroke();
	return canvas;
}

// A small picture of a relation's edges: the arrow heads where they are, a sequence thick and
// orange.
function arrowSample(arrow) {
	const canvas = sampleCanvas(36);
	const ctx = canvas.getContext('2d');
	if (!ctx) return canvas;
	const sequence = arrow === 'sequence';
	ctx.strokeStyle = ctx.fillStyle = sequence ? 'orange' : '#888';
	ctx.lineWidth = sequence ? 5 : 2;
	ctx.beginPath();
	ctx.moveTo(3, 10);
	ctx.lineTo(33, 10);
	ctx.stroke();
	const head = (x, direction) => {
		ctx.beginPath();
		ctx.moveTo(x, 10);
		ctx.lineTo(x - 8 * direction, 4);
		ctx.lineTo(x - 8 * direction, 16);
		ctx.closePath();
		ctx.fill();
	};
	for (const end of sequence ? ['to'] : arrow.split(',')) {
		if (end === 'to') head(34, 1);
		else if (end === 'from') head(2, -1);
		else if (end === 'middle') head(22, 1);
	}
	return canvas;
}

function legendRow(sample, name, details, hidden, onToggle) {
	const button = element('button', '', 'display:flex;align-items:center;width:100%;text-align:left;' +
		'background:none;border:1px solid transparent;border-radius:3px;padding:2px 4px;margin:1px 0;' +
		'cursor:pointer;font:13px sans-serif;color:#222;');
	button.type = 'button';
	button.className = 'tovrel-legend-item';
	button.setAttribute('aria-pressed', hidden ? 'false' : 'true');
	const text = element('span', '', 'overflow:hidden;text-overflow:ellipsis;');
	const strong = element('span', '', 'font-weight:bold;');
	strong.className = 'tovrel-legend-name';
	strong.textContent = name;
	const small = element('span', '', 'color:#666;margin-left:6px;font-size:12px;');
	small.textContent = details + (hidden ? ' · ' + word('hidden') : '');
	text.append(strong, small);
	button.append(sample, text);
	button.setAttribute('aria-label', name + ', ' + details + (hidden ? ', ' + word('hidden') : ''));
	if (hidden) button.style.opacity = '0.45';
	button.onclick = onToggle;
	return button;
}

// Makes the legend's box in `parent`, for:
//   kept       the tab's kept state (hiddenClasses, hiddenRelations, legendOpen) and keep()
//   button     the tool button that opens and closes the box
//   legend()   the legend of the graph drawn now (legendJson)
//   filtered() applies the filters after a class or relation was hidden or shown again
//   fitPanels() keeps the panels clear of the buttons below
// Returns { box, show(), toggleOpen() }: show() follows a new legend.
export function makeLegend(parent, { kept, button, legend, filtered, fitPanels }) {
	const box = element('div', 'tovrel-legend', 'display:none;margin-top:6px;text-align:left;' + PANEL_STYLE);
	box.setAttribute('aria-label', word('legend'));
	box.setAttribute('role', 'group');
	parent.appendChild(box);
	button.setAttribute('aria-expanded', kept.state.legendOpen ? 'true' : 'false');

	function toggle(map, name, focusIndex) {
		if (has(map, name)) delete map[name];
		else map[name] = true;
		kept.keep();
		filtered();
		show(focusIndex);
	}

	// The lists, made again for each change; `focusIndex` is the item that had the focus,
	// given it back.
	function show(focusIndex) {
		const { classes, relations } = legend();
		box.textContent = '';
		const empty = classes.length + relations.length === 0;
		button.style.display = empty ? 'none' : '';
		if (empty) {
			box.style.display = 'none';
			return;
		}
		box.style.display = kept.state.legendOpen ? 'block' : 'none';
		const items = [];
		const heading = (text) => {
			const h = element('div', '', 'font:bold 12px sans-serif;color:#444;margin:4px 0 2px;');
			h.textContent = text;
			box.appendChild(h);
		};
		const add = (row) => {
			items.push(row);
			box.appendChild(row);
		};
		const { hiddenClasses, hiddenRelations } = kept.state;
		if (classes.length > 0) heading(word('classes'));
		for (const c of classes) {
			const index = items.length;
			add(legendRow(shapeSample(c.shape, c.color), c.name,
				c.shape + ' · ' + c.color + ' · ' + (c.count === 1 ? word('node') : word('nodes', c.count)),
				has(hiddenClasses, c.name), () => toggle(hiddenClasses, c.name, index)));
		}
		if (relations.length > 0) heading(word('relations'));
		for (const r of relations) {
			const index = items.length;
			const name = r.alias !== 'null' ? r.name + ' (' + r.alias + ')' : r.name;
			add(legendRow(arrowSample(r.arrow), name,
				arrowWord(r.arrow) + ' · ' + labelWord(r.option) + ' · ' + (r.count === 1 ? word('edge') : word('edges', r.count)),
				has(hiddenRelations, r.name), () => toggle(hiddenRelations, r.name, index)));
		}
		if (focusIndex !== undefined && items[focusIndex]) items[focusIndex].focus();
		fitPanels();
	}

	function toggleOpen() {
		kept.state.legendOpen = !kept.state.legendOpen;
		kept.keep();
		button.setAttribute('aria-expanded', kept.state.legendOpen ? 'true' : 'false');
		show();
	}

	return { box, show, toggleOpen };
}
