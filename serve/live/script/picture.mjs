// The drawing saved as a PNG picture named after the list file: the whole network fitted into
// twice the size of its canvas, on a white background.
import { element } from './dom.mjs';
import { networkHolder, newNetwork } from './page.mjs';
import { word } from './words.mjs';

// "family.png" for the list file "family.lst"; the page's own name when it has no list.
export function pictureName(list, pathname) {
	const name = list || decodeURIComponent(pathname.split('/').pop());
	return (name.replace(/\.[^.]*$/, '') || 'graph') + '.png';
}

// Draws `net` fitted into its canvas once `resize()` has sized it, and hands a copy of the
// drawing on a white background to `done`.
function drawFitted(net, resize, done) {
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
	net.fit({ animation: false });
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
	const width = holder.clientWidth, height = holder.clientHeight;
	const position = net.getViewPosition(), scale = net.getScale();
	// Drawn and read back within this task, so that the browser never shows the bigger canvas.
	drawFitted(net, () => net.setSize(2 * width + 'px', 2 * height + 'px'), (copy) => {
		net.setSize('100%', '100%');
		net.moveTo({ position, scale, animation: false });
		net.redraw();
		pngOf(copy, (blob) => {
			if (blob) {
				download(blob, name);
				say(word('saved', name));
			} else {
				saveWithoutForeignPictures(net, 2 * width, 2 * height, name, say);
			}
		});
	});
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
