// The drawing saved as a PNG picture named after the list file: the whole network on a white
// background, at twice the size of its canvas or, for a larger graph, large enough that each
// node's label is at least 12 pixels high, up to the largest picture the browser can draw.
import { element } from './dom.mjs';
import { networkHolder, newNetwork } from './page.mjs';
import { word } from './words.mjs';

// "family.png" for the list file "family.lst"; the page's own name when it has no list.
export function pictureName(list, pathname) {
	const name = list || decodeURIComponent(pathname.split('/').pop());
	return (name.replace(/\.[^.]*$/, '') || 'graph') + '.png';
}

export const LEAST_LABEL_PIXELS = 12;
// What no browser of today draws beyond; the browser at hand may draw less (canDraw).
export const MOST_SIDE = 32767;
export const MOST_AREA = 1 << 27;

// The size in pixels of the picture of a network whose nodes, labels included, take `extent`
// ({ width, height }, in the network's units) and whose smallest label is `font` units high,
// on a canvas of `canvas` pixels: twice the canvas, or where the labels would come out smaller
// than LEAST_LABEL_PIXELS, as large as they need, with the margin vis-network's fit() leaves
// (a tenth). `fits(width, height)` tells whether the browser can draw a picture so large;
// where it cannot, the picture is cut down, keeping its shape, and `cut` is set.
export function pictureSize(extent, font, canvas, fits) {
	const twice = { width: 2 * canvas.width, height: 2 * canvas.height, cut: false };
	const scale = LEAST_LABEL_PIXELS / Math.max(font, 1);
	const width = Math.ceil(Math.max(extent.width, 1) * 1.1 * scale);
	const height = Math.ceil(Math.max(extent.height, 1) * 1.1 * scale);
	// Fitted into twice the canvas, the labels are large enough.
	if (Math.min(twice.width / width, twice.height / height) >= 1) return twice;
	let shrink = Math.min(1, MOST_SIDE / width, MOST_SIDE / height, Math.sqrt(MOST_AREA / (width * height)));
	let size = { width: Math.max(1, Math.floor(width * shrink)), height: Math.max(1, Math.floor(height * shrink)) };
	while (!fits(size.width, size.height) && size.width * size.height > 1) {
		shrink *= 0.8;
		size = { width: Math.max(1, Math.floor(width * shrink)), height: Math.max(1, Math.floor(height * shrink)) };
	}
	return { ...size, cut: shrink < 1 };
}

// Whether this browser draws a canvas of `width` by `height` pixels: one too large for it
// gives no context, or one that draws nothing.
function canDraw(width, height) {
	const canvas = document.createElement('canvas');
	canvas.width = width;
	canvas.height = height;
	const ctx = canvas.getContext('2d');
	let drawn = false;
	if (ctx) {
		ctx.fillStyle = 'black';
		ctx.fillRect(width - 1, height - 1, 1, 1);
		try {
			drawn = ctx.getImageData(width - 1, height - 1, 1, 1).data[3] === 255;
		} catch (e) {
			drawn = false;
		}
	}
	canvas.width = canvas.height = 0;  // its memory back at once
	return drawn;
}

// The extent of the shown nodes of `net`, labels included, in its own units, and the height
// of the smallest of their labels.
function shownExtent(net) {
	let left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity, font = Infinity;
	net.body.data.nodes.forEach((item) => {
		const drawn = net.body.nodes[item.id];
		if (item.hidden || !drawn) return;
		const box = net.getBoundingBox(item.id);
		if (!box) return;
		left = Math.min(left, box.left);
		right = Math.max(right, box.right);
		top = Math.min(top, box.top);
		bottom = Math.max(bottom, box.bottom);
		const size = drawn.options.font && drawn.options.font.size;
		if (drawn.options.label !== undefined && size > 0) font = Math.min(font, size);
	});
	if (left > right) return { extent: { width: 0, height: 0 }, font: 14 };
	return { extent: { width: right - left, height: bottom - top }, font: font === Infinity ? 14 : font };
}

// Draws `net` fitted into its canvas once `resize()` has sized it, and hands a copy of the
// drawing on a white background to `done`.
function drawFitted(net, resize, done, most = 1) {
	let copy = null;
	net.once('afterDrawing', (ctx) => {
		const drawn = ctx.canvas;
		copy = document.createElement('canvas');
		copy.width = drawn.width;
		copy.height = drawn.height;
		const out = copy.getContext('2d');
		out.fillStyle = 'white';
		out.fillRect(0, 0, copy.width, copy.height);
		out.drawImage(drawn, 0, 0);
	});
	resize();
	net.fit({ animation: false, maxZoomLevel: most });
	net.redraw();
	done(copy);
}

function download(blob, name) {
	const a = document.createElement('a');
	a.href = URL.createObjectURL(blob);
	a.download = name;
	a.style.display = 'none';
	document.body.appendChild(a);
	a.click();
	document.body.removeChild(a);
	setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

// Calls `done` with a PNG blob of `canvas`, or with null when a picture from another site
// keeps it from being read.
function pngOf(canvas, done) {
	try {
		canvas.toBlob((blob) => done(blob), 'image/png');
	} catch (e) {
		done(null);
	}
}

// Saves the picture of `net` as `name`; `say(text)` tells the user how it went.
export function savePicture(net, name, say) {
	const holder = networkHolder(net);
	const ratio = window.devicePixelRatio || 1;
	const canvas = { width: Math.round(holder.clientWidth * ratio), height: Math.round(holder.clientHeight * ratio) };
	const { extent, font } = shownExtent(net);
	const size = pictureSize(extent, font, canvas, canDraw);
	// The network sizes its canvas in the page's pixels, each `ratio` of the picture's: cut
	// down to whole ones, so that the canvas is never larger than the browser draws.
	const width = Math.floor(size.width / ratio), height = Math.floor(size.height / ratio);
	const position = net.getViewPosition(), scale = net.getScale();
	// Drawn and read back within this task, so that the browser never shows the bigger canvas.
	// Fitted, a picture sized by its labels draws them at least LEAST_LABEL_PIXELS high,
	// even where that takes a zoom above 1.
	const most = Math.max(1, LEAST_LABEL_PIXELS / (font * ratio));
	drawFitted(net, () => net.setSize(width + 'px', height + 'px'), (copy) => {
		net.setSize('100%', '100%');
		net.moveTo({ position, scale, animation: false });
		net.redraw();
		pngOf(copy, (blob) => {
			if (blob) {
				download(blob, name);
				say(size.cut ? word('tooLargeToDraw', name, copy.width, copy.height) : word('saved', name));
			} else {
				saveWithoutForeignPictures(net, width, height, name, say);
			}
		});
	}, most);
}

function foreign(address) {
	try {
		return new URL(address, location.href).origin !== location.origin;
	} catch (e) {
		return true;
	}
}

const NODE_LOOK = ['label', 'shape', 'image', 'color', 'font', 'size', 'margin', 'borderWidth', 'shapeProperties'];
const EDGE_LOOK = ['from', 'to', 'label', 'arrows', 'color', 'width', 'font', 'smooth', 'dashes'];

// The shown items of `net` as statements of a network that draws them where they stand, the
// pictures of other sites left out (those nodes keep their label).
function copyOf(net) {
	const positions = net.getPositions(), nodes = [], edges = [];
	net.body.data.nodes.forEach((item) => {
		const drawn = net.body.nodes[item.id];
		if (item.hidden || !drawn || !positions[item.id]) return;
		const node = { id: item.id, x: positions[item.id].x, y: positions[item.id].y, physics: false };
		for (const k of NODE_LOOK) if (drawn.options[k] !== undefined) node[k] = drawn.options[k];
		if (typeof node.image === 'string' && foreign(node.image)) {
			delete node.image;
			node.shape = 'box';
			node.color = { background: 'white', border: 'gray' };
		}
		nodes.push(node);
	});
	net.body.data.edges.forEach((item) => {
		const drawn = net.body.edges[item.id];
		if (item.hidden || !drawn) return;
		const edge = { id: item.id };
		for (const k of EDGE_LOOK) if (drawn.options[k] !== undefined) edge[k] = drawn.options[k];
		edges.push(edge);
	});
	return { nodes, edges };
}

// A canvas once drawn with a picture from another site stays unreadable: the drawing is made
// again on a network of its own without those pictures, once the other pictures are loaded.
function saveWithoutForeignPictures(net, width, height, name, say) {
	const holder = element('div', '', 'position:fixed;left:-' + (width + 100) + 'px;top:0;width:' + width +
		'px;height:' + height + 'px;');
	document.body.appendChild(holder);
	const { nodes, edges } = copyOf(net);
	const copyNet = newNetwork(holder, nodes, edges,
		{ physics: false, layout: { hierarchical: false }, interaction: { dragView: false, zoomView: false } });
	let waited = 0;
	(function whenPicturesLoaded() {
		const loading = nodes.some((n) => {
			const drawn = copyNet.body.nodes[n.id];
			return n.image && drawn && drawn.imageObj && drawn.imageObj.image && !drawn.imageObj.image.complete;
		});
		if (loading && (waited += 100) < 10000) return setTimeout(whenPicturesLoaded, 100);
		drawFitted(copyNet, () => {}, (copy) => {
			copyNet.destroy();
			document.body.removeChild(holder);
			pngOf(copy, (blob) => {
				if (!blob) return say(word('notSaved'));
				download(blob, name);
				say(word('tainted', name));
			});
		});
	})();
}
