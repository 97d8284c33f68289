// The script that tovrel-serve adds to a live page, after the variables that it is given
// (tovrelLiveVersion, tovrelLiveFindings, tovrelLiveLegend, tovrelLiveList). Plain JavaScript
// without any library but the page's vis.js, which it uses only through vis.DataSet,
// vis.Network and their documented methods. What comes from the list file is shown as text,
// never as markup.
(function () {
	var eventsUrl = location.pathname + '.events';
	var stateKey = 'tovrel-live ' + location.pathname;
	var notice = null, panel = null;
	var legend = tovrelLiveLegend;
	// The graph section of the last change drawn in place, which the page's own draw() (run
	// again by the layout buttons) does not know of; null while the page's section is current.
	var liveSection = null;

	// ------------------------------------------------------------------ words

	var korean = /^ko\b/i.test(navigator.language || '');
	var WORDS = {
		tools: ['Graph tools', '그래프 도구'],
		find: ['Find', '찾기'],
		findLabel: ['Find a node by its id or label', '아이디나 이름으로 노드 찾기'],
		findHint: ['id or label (ㅎㄱㄷ finds 홍길동)', '아이디나 이름 (ㅎㄱㄷ → 홍길동)'],
		suggestions: ['Matching nodes', '찾은 노드'],
		noMatch: ['No node matches', '맞는 노드가 없습니다'],
		matches: ['{0} nodes match; Enter goes to the next', '{0}개 찾음; Enter로 다음 노드'],
		step: ['{0} of {1}', '{1}개 중 {0}번째'],
		close: ['Close', '닫기'],
		legend: ['Legend', '범례'],
		legendLabel: ['Classes and relations; choose one to hide or show it',
			'클래스와 관계; 누르면 숨기거나 다시 보입니다'],
		classes: ['Classes', '클래스'],
		relations: ['Relations', '관계'],
		nodes: ['{0} nodes', '노드 {0}개'],
		node: ['1 node', '노드 1개'],
		edges: ['{0} edges', '연결 {0}개'],
		edge: ['1 edge', '연결 1개'],
		hidden: ['hidden', '숨김'],
		save: ['Save PNG', 'PNG 저장'],
		saveLabel: ['Save the whole network as a PNG picture', '네트워크 전체를 PNG 그림으로 저장'],
		saved: ['Saved {0}', '{0} 저장함'],
		tainted: ['Pictures from other sites cannot be saved: {0} was saved without them.',
			'다른 사이트의 그림은 저장할 수 없어서 그 그림을 빼고 {0}을(를) 저장했습니다.'],
		notSaved: ['The picture could not be saved.', '그림을 저장하지 못했습니다.'],
		finding: ['Show the node of this finding', '이 오류의 노드 보기'],
		moreFindings: ['{0} more findings', '오류 {0}개 더 있음'],
		arrow: ['arrow', '화살표'],
		arrowBoth: ['arrows at both ends', '양쪽 화살표'],
		arrowMiddle: ['moving arrows', '가운데 화살표'],
		arrowFrom: ['inverse arrow', '반대 화살표'],
		arrowLine: ['line', '선'],
		arrowSequence: ['sequence', '순서'],
		label0: ['no label', '이름 없음'],
		label1: ['labelled with its name', '관계 이름 표시'],
		label2: ['labelled with its alias', '별칭 표시'],
		label3: ['labelled name (alias)', '이름(별칭) 표시'],
		labelOther: ['label option {0}', '이름 옵션 {0}'],
	};

	function word(key) {
		var text = WORDS[key][korean ? 1 : 0];
		for (var i = 1; i < arguments.length; i++) text = text.split('{' + (i - 1) + '}').join(arguments[i]);
		return text;
	}

	// ------------------------------------------------------------------ state

	// The filters and the search, kept in the tab's session storage so that they outlast a
	// reload of the page. Classes and relations by name: a save may reorder them.
	var state = { hiddenClasses: {}, hiddenRelations: {}, search: '', findOpen: false, legendOpen: false };
	try {
		var kept = JSON.parse(sessionStorage.getItem(stateKey) || 'null');
		if (kept && typeof kept === 'object') {
			for (var key in state) {
				if (Object.prototype.hasOwnProperty.call(kept, key) && typeof kept[key] === typeof state[key]) state[key] = kept[key];
			}
		}
	} catch (e) {}

	function keepState() {
		try {
			sessionStorage.setItem(stateKey, JSON.stringify(state));
		} catch (e) {}
	}

	function has(map, name) {
		return Object.prototype.hasOwnProperty.call(map, name);
	}

	function networkShown() {
		return typeof network !== 'undefined' && network !== null && !!network.body;
	}

	// ------------------------------------------------------------------ filters

	function classHidden(index) {
		var entry = legend.classes[index];
		return !!entry && has(state.hiddenClasses, entry.name);
	}

	function relationHidden(index) {
		var entry = legend.relations[index];
		return !!entry && has(state.hiddenRelations, entry.name);
	}

	// Whether the legend describes these statements; an error graph has none of its own.
	function legendFits(nodes, edges) {
		return legend.nodeClass.length === nodes.length && legend.edgeRelation.length === edges.length &&
			legend.nodeClass.length + legend.edgeRelation.length > 0;
	}

	// Marks the items of new statements that the legend hides, before they are drawn.
	function markHidden(nodes, edges) {
		if (!legendFits(nodes, edges)) return;
		for (var i = 0; i < nodes.length; i++) if (classHidden(legend.nodeClass[i])) nodes[i].hidden = true;
		for (var k = 0; k < edges.length; k++) if (relationHidden(legend.edgeRelation[k])) edges[k].hidden = true;
	}

	// Sets `hidden` on the drawn items whose filter changed, and nothing else of them.
	function applyFilters() {
		if (!networkShown() || !legendFits(nodesArray, edgesArray)) return;
		var data = network.body.data, nodeChanges = [], edgeChanges = [];
		for (var i = 0; i < nodesArray.length; i++) {
			var hide = classHidden(legend.nodeClass[i]), node = data.nodes.get(nodesArray[i].id);
			if (node && !!node.hidden !== hide) nodeChanges.push({ id: node.id, hidden: hide });
		}
		var edgeIds = data.edges.getIds();
		for (var k = 0; k < edgesArray.length; k++) {
			var id = edgesArray[k].id !== undefined ? edgesArray[k].id : edgeIds[k];
			var hideEdge = relationHidden(legend.edgeRelation[k]), edge = data.edges.get(id);
			if (edge && !!edge.hidden !== hideEdge) edgeChanges.push({ id: id, hidden: hideEdge });
		}
		if (nodeChanges.length > 0) data.nodes.update(nodeChanges);
		if (edgeChanges.length > 0) data.edges.update(edgeChanges);
	}

	// ------------------------------------------------------------------ findings

	function focusNode(id) {
		if (!networkShown() || !network.body.data.nodes.get(id)) return;
		// selectNodes raises no selectNode event: the node's address is not opened.
		network.selectNodes([id]);
		network.focus(id, { scale: Math.max(network.getScale(), 1.5), animation: { duration: 400 } });
	}

	// The findings with their lines, at the top left: the network's own buttons are at its
	// bottom, the layout buttons below it on the right, the tools at the top right.
	function showFindings(findings) {
		if (!findings || findings.total === 0) {
			if (panel !== null) panel.style.display = 'none';
			return;
		}
		if (panel === null) {
			panel = document.createElement('div');
			panel.id = 'tovrel-live-findings';
			panel.lang = korean ? 'ko' : 'en';
			panel.style.cssText = 'position:fixed;top:8px;left:8px;z-index:9;max-width:60%;' +
				'max-height:45%;overflow:auto;padding:6px 10px;background:rgba(255,255,255,0.95);' +
				'border:1px solid #d33;border-radius:4px;font:13px sans-serif;color:#222;';
			document.body.appendChild(panel);
		}
		panel.textContent = '';
		var table = document.createElement('table');
		table.style.borderCollapse = 'collapse';
		for (var i = 0; i < findings.rows.length; i++) {
			var row = findings.rows[i], tr = table.insertRow();
			tr.className = 'tovrel-finding';
			var what = tr.insertCell(), lines = tr.insertCell();
			what.textContent = row.place + ': ' + row.what;
			what.style.cssText = 'padding:2px 14px 2px 0;vertical-align:top;white-space:nowrap;';
			lines.textContent = row.lines.join('\n');
			lines.style.cssText = 'padding:2px 0;vertical-align:top;white-space:pre;' +
				'font:12px monospace;color:#555;';
			if (row.node) makeFindingChoosable(tr, row);
		}
		panel.appendChild(table);
		if (findings.total > findings.rows.length) {
			var more = document.createElement('div');
			more.textContent = word('moreFindings', findings.total - findings.rows.length);
			panel.appendChild(more);
		}
		panel.style.display = 'block';
	}

	function makeFindingChoosable(tr, row) {
		tr.tabIndex = 0;
		tr.setAttribute('role', 'button');
		tr.setAttribute('aria-label', word('finding') + ': ' + row.place + ': ' + row.what);
		tr.title = word('finding');
		tr.style.cursor = 'pointer';
		tr.onclick = function () { focusNode(row.node); };
		tr.onkeydown = function (event) {
			if (event.key === 'Enter' || event.key === ' ') {
				event.preventDefault();
				focusNode(row.node);
			}
		};
	}

	function showNotice(text) {
		if (notice === null) {
			notice = document.createElement('div');
			notice.id = 'tovrel-live-notice';
			notice.style.cssText = 'position:fixed;top:0;left:0;right:0;z-index:10;padding:8px;' +
				'background:#fff3cd;border-bottom:1px solid #d6b656;font:15px sans-serif;';
			document.body.insertBefore(notice, document.body.firstChild);
		}
		notice.textContent = text;
		notice.style.display = text === '' ? 'none' : 'block';
	}

	// ------------------------------------------------------------------ find

	// Hangul initial consonants, as typed, in the order of the syllables' arithmetic: a
	// syllable U+AC00 + (initial * 21 + medial) * 28 + final.
	var INITIALS = 'ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ';

	function initialOf(c) {
		var code = c.charCodeAt(0);
		return code >= 0xAC00 && code <= 0xD7A3 ? INITIALS.charAt(Math.floor((code - 0xAC00) / 588)) : '';
	}

	// Letter case ignored, "_" and a space the same.
	function fold(text) {
		text = String(text);
		if (text.normalize) text = text.normalize('NFC');
		return text.toLowerCase().replace(/_/g, ' ');
	}

	// Where `query` starts in `text`, both folded: each character equal, or an initial
	// consonant standing for a syllable that begins with it. -1 when nowhere.
	function matchIn(text, query) {
		for (var start = 0; start + query.length <= text.length; start++) {
			var k = 0;
			for (; k < query.length; k++) {
				var q = query.charAt(k), t = text.charAt(start + k);
				if (q !== t && !(INITIALS.indexOf(q) >= 0 && initialOf(t) === q)) break;
			}
			if (k === query.length) return start;
		}
		return -1;
	}

	var searchIndex = null;  // of the nodes drawn now, made at the first search after a draw

	function indexNodes() {
		if (searchIndex === null) {
			searchIndex = [];
			for (var i = 0; i < nodesArray.length; i++) {
				var n = nodesArray[i];
				searchIndex.push({ id: n.id, label: n.label === undefined ? '' : String(n.label),
					idKey: fold(n.id), labelKey: fold(n.label === undefined ? '' : n.label) });
			}
		}
		return searchIndex;
	}

	// The shown nodes that match, the ones that start with the text first, in file order.
	function matchingNodes(text) {
		var query = fold(text).replace(/^\s+|\s+$/g, '');
		if (query === '' || !networkShown()) return [];
		var first = [], later = [], entries = indexNodes(), data = network.body.data.nodes;
		for (var i = 0; i < entries.length; i++) {
			var e = entries[i];
			var at = Math.min.apply(null, [matchIn(e.idKey, query), matchIn(e.labelKey, query)]
				.filter(function (n) { return n >= 0; }).concat([Infinity]));
			if (at === Infinity) continue;
			var item = data.get(e.id);
			if (!item || item.hidden) continue;
			(at === 0 ? first : later).push(e);
		}
		return first.concat(later);
	}

	var MOST_SUGGESTIONS = 12;
	var find = null;  // the search box's elements, once made

	function makeFind(tools) {
		find = { matches: [], active: -1, step: -1 };
		find.box = element('div', 'tovrel-find', 'display:none;margin-top:6px;' + PANEL_STYLE);
		find.box.setAttribute('role', 'search');
		find.input = element('input', 'tovrel-find-input', 'width:100%;box-sizing:border-box;font:14px sans-serif;padding:4px;');
		find.input.type = 'search';
		find.input.placeholder = word('findHint');
		find.input.setAttribute('aria-label', word('findLabel'));
		find.input.setAttribute('role', 'combobox');
		find.input.setAttribute('aria-autocomplete', 'list');
		find.input.setAttribute('aria-expanded', 'false');
		find.input.setAttribute('aria-controls', 'tovrel-find-list');
		find.input.autocomplete = 'off';
		find.count = element('div', 'tovrel-find-count', 'font:12px sans-serif;color:#555;margin:4px 0;');
		find.count.setAttribute('aria-live', 'polite');
		find.list = element('ul', 'tovrel-find-list', 'list-style:none;margin:0;padding:0;overflow:auto;');
		find.list.setAttribute('role', 'listbox');
		find.list.setAttribute('aria-label', word('suggestions'));
		find.box.appendChild(find.input);
		find.box.appendChild(find.count);
		find.box.appendChild(find.list);
		tools.appendChild(find.box);
		find.input.value = state.search;
		find.input.oninput = function () {
			state.search = find.input.value;
			keepState();
			find.step = -1;
			suggest();
		};
		find.input.onkeydown = function (event) {
			// A key that a Korean input method takes to finish a syllable is not ours.
			if (event.isComposing || event.keyCode === 229) return;
			if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
				event.preventDefault();
				var shown = Math.min(find.matches.length, MOST_SUGGESTIONS);
				if (shown === 0) return;
				var down = event.key === 'ArrowDown';
				if (find.active < 0) find.active = down ? 0 : shown - 1;
				else find.active = (find.active + (down ? 1 : shown - 1)) % shown;
				markActive();
			} else if (event.key === 'Enter') {
				event.preventDefault();
				if (find.active >= 0) return choose(find.active);
				if (find.matches.length === 0) return;
				var n = find.matches.length;
				choose((find.step + (event.shiftKey ? n - 1 : 1)) % n);
			} else if (event.key === 'Escape') {
				event.preventDefault();
				event.stopPropagation();
				closeFind();
			}
		};
	}

	function suggest() {
		if (find === null || find.box.style.display === 'none') return;
		find.matches = matchingNodes(find.input.value);
		find.active = -1;
		find.list.textContent = '';
		for (var i = 0; i < find.matches.length && i < MOST_SUGGESTIONS; i++) {
			find.list.appendChild(suggestion(find.matches[i], i));
		}
		find.input.setAttribute('aria-expanded', find.matches.length > 0 ? 'true' : 'false');
		find.input.removeAttribute('aria-activedescendant');
		if (find.input.value.replace(/\s/g, '') === '') find.count.textContent = '';
		else if (find.matches.length === 0) find.count.textContent = word('noMatch');
		else if (find.step >= 0) find.count.textContent = word('step', find.step + 1, find.matches.length);
		else find.count.textContent = word('matches', find.matches.length);
		fitPanels();
	}

	function suggestion(entry, i) {
		var li = element('li', 'tovrel-find-option-' + i, 'padding:3px 4px;cursor:pointer;border-radius:3px;');
		li.className = 'tovrel-find-option';
		li.setAttribute('role', 'option');
		li.setAttribute('aria-selected', 'false');
		var label = element('span', '', 'font:14px sans-serif;');
		label.textContent = entry.label;
		var id = element('span', '', 'font:12px monospace;color:#777;margin-left:8px;');
		id.textContent = entry.id;
		li.appendChild(label);
		li.appendChild(id);
		// mousedown, not click: the input keeps the focus, and Enter goes on from this node.
		li.onmousedown = function (event) {
			event.preventDefault();
			choose(i);
		};
		return li;
	}

	function markActive() {
		var options = find.list.children;
		for (var i = 0; i < options.length; i++) {
			var on = i === find.active;
			options[i].setAttribute('aria-selected', on ? 'true' : 'false');
			options[i].style.background = on ? '#D2E5FF' : '';
			if (on) {
				find.input.setAttribute('aria-activedescendant', options[i].id);
				if (options[i].scrollIntoView) options[i].scrollIntoView({ block: 'nearest' });
			}
		}
	}

	function choose(i) {
		var entry = find.matches[i];
		if (!entry) return;
		find.step = i;
		find.active = -1;
		markActive();
		find.count.textContent = word('step', i + 1, find.matches.length);
		focusNode(entry.id);
	}

	function openFind() {
		if (find === null) return;
		find.box.style.display = 'block';
		state.findOpen = true;
		keepState();
		buttons.find.setAttribute('aria-expanded', 'true');
		suggest();
		find.input.focus();
		find.input.select();
	}

	function closeFind() {
		find.box.style.display = 'none';
		state.findOpen = false;
		keepState();
		buttons.find.setAttribute('aria-expanded', 'false');
		buttons.find.focus();
	}

	// ------------------------------------------------------------------ legend

	var legendBox = null;

	function arrowWord(arrow) {
		return word({ '': 'arrowLine', 'from,to': 'arrowBoth', 'middle,to': 'arrowMiddle', 'from': 'arrowFrom',
			'sequence': 'arrowSequence' }[arrow] || 'arrow');
	}

	function labelWord(option) {
		return /^[0-3]$/.test(option) ? word('label' + option) : word('labelOther', option);
	}

	// A small picture of a class's shape in its border colour.
	function shapeSample(shape, color) {
		var canvas = element('canvas', '', 'vertical-align:middle;margin-right:6px;flex:none;');
		canvas.width = 28;
		canvas.height = 20;
		canvas.setAttribute('aria-hidden', 'true');
		var ctx = canvas.getContext('2d');
		if (!ctx) return canvas;
		ctx.lineWidth = 2;
		ctx.strokeStyle = 'navy';
		ctx.strokeStyle = color;  // a colour the canvas does not know leaves the one before
		ctx.fillStyle = 'white';
		ctx.beginPath();
		var points = {
			diamond: [[14, 2], [25, 10], [14, 18], [3, 10]],
			triangle: [[14, 2], [25, 18], [3, 18]],
			triangleDown: [[3, 2], [25, 2], [14, 18]],
			hexagon: [[8, 2], [20, 2], [26, 10], [20, 18], [8, 18], [2, 10]],
			star: [[14, 1], [16.5, 7], [23, 7], [18, 11], [20, 18], [14, 14], [8, 18], [10, 11], [5, 7], [11.5, 7]],
		}[shape];
		if (points) {
			ctx.moveTo(points[0][0], points[0][1]);
			for (var i = 1; i < points.length; i++) ctx.lineTo(points[i][0], points[i][1]);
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

	// A small picture of a relation's edges: the arrow heads where they are, a sequence
	// thick and orange.
	function arrowSample(arrow) {
		var canvas = element('canvas', '', 'vertical-align:middle;margin-right:6px;flex:none;');
		canvas.width = 36;
		canvas.height = 20;
		canvas.setAttribute('aria-hidden', 'true');
		var ctx = canvas.getContext('2d');
		if (!ctx) return canvas;
		var sequence = arrow === 'sequence';
		ctx.strokeStyle = ctx.fillStyle = sequence ? 'orange' : '#888';
		ctx.lineWidth = sequence ? 5 : 2;
		ctx.beginPath();
		ctx.moveTo(3, 10);
		ctx.lineTo(33, 10);
		ctx.stroke();
		function head(x, direction) {
			ctx.beginPath();
			ctx.moveTo(x, 10);
			ctx.lineTo(x - 8 * direction, 4);
			ctx.lineTo(x - 8 * direction, 16);
			ctx.closePath();
			ctx.fill();
		}
		var ends = sequence ? ['to'] : arrow.split(',');
		for (var i = 0; i < ends.length; i++) {
			if (ends[i] === 'to') head(34, 1);
			else if (ends[i] === 'from') head(2, -1);
			else if (ends[i] === 'middle') head(22, 1);
		}
		return canvas;
	}

	function legendRow(sample, name, details, hidden, onToggle) {
		var button = element('button', '', 'display:flex;align-items:center;width:100%;text-align:left;' +
			'background:none;border:1px solid transparent;border-radius:3px;padding:2px 4px;margin:1px 0;' +
			'cursor:pointer;font:13px sans-serif;color:#222;');
		button.type = 'button';
		button.className = 'tovrel-legend-item';
		button.setAttribute('aria-pressed', hidden ? 'false' : 'true');
		var text = element('span', '', 'overflow:hidden;text-overflow:ellipsis;');
		var strong = element('span', '', 'font-weight:bold;');
		strong.className = 'tovrel-legend-name';
		strong.textContent = name;
		var small = element('span', '', 'color:#666;margin-left:6px;font-size:12px;');
		small.textContent = details + (hidden ? ' · ' + word('hidden') : '');
		text.appendChild(strong);
		text.appendChild(small);
		button.appendChild(sample);
		button.appendChild(text);
		button.setAttribute('aria-label', name + ', ' + details + (hidden ? ', ' + word('hidden') : ''));
		if (hidden) button.style.opacity = '0.45';
		button.onclick = onToggle;
		return button;
	}

	function toggle(map, name, focusIndex) {
		if (has(map, name)) delete map[name];
		else map[name] = true;
		keepState();
		applyFilters();
		showLegend(focusIndex);
		if (find !== null) suggest();
	}

	// The legend's lists, made again for each change; `focusIndex` is the item that had the
	// focus, given it back.
	function showLegend(focusIndex) {
		if (legendBox === null) return;
		legendBox.textContent = '';
		var empty = legend.classes.length + legend.relations.length === 0;
		buttons.legend.style.display = empty ? 'none' : '';
		if (empty) {
			legendBox.style.display = 'none';
			return;
		}
		legendBox.style.display = state.legendOpen ? 'block' : 'none';
		var items = [];
		function heading(text) {
			var h = element('div', '', 'font:bold 12px sans-serif;color:#444;margin:4px 0 2px;');
			h.textContent = text;
			legendBox.appendChild(h);
		}
		if (legend.classes.length > 0) heading(word('classes'));
		legend.classes.forEach(function (c) {
			var row = legendRow(shapeSample(c.shape, c.color), c.name,
				c.shape + ' · ' + c.color + ' · ' + (c.count === 1 ? word('node') : word('nodes', c.count)), has(state.hiddenClasses, c.name),
				function () { toggle(state.hiddenClasses, c.name, items.indexOf(row)); });
			items.push(row);
			legendBox.appendChild(row);
		});
		if (legend.relations.length > 0) heading(word('relations'));
		legend.relations.forEach(function (r) {
			var name = r.alias !== 'null' ? r.name + ' (' + r.alias + ')' : r.name;
			var row = legendRow(arrowSample(r.arrow), name,
				arrowWord(r.arrow) + ' · ' + labelWord(r.option) + ' · ' + (r.count === 1 ? word('edge') : word('edges', r.count)),
				has(state.hiddenRelations, r.name),
				function () { toggle(state.hiddenRelations, r.name, items.indexOf(row)); });
			items.push(row);
			legendBox.appendChild(row);
		});
		if (focusIndex !== undefined && items[focusIndex]) items[focusIndex].focus();
		fitPanels();
	}

	function toggleLegend() {
		state.legendOpen = !state.legendOpen;
		keepState();
		buttons.legend.setAttribute('aria-expanded', state.legendOpen ? 'true' : 'false');
		showLegend();
	}

	// ------------------------------------------------------------------ picture

	function pictureName() {
		var name = tovrelLiveList || decodeURIComponent(location.pathname.split('/').pop());
		return (name.replace(/\.[^.]*$/, '') || 'graph') + '.png';
	}

	var message = null;

	function say(text) {
		message.textContent = text;
		message.style.display = text === '' ? 'none' : 'block';
		clearTimeout(say.timer);
		if (text !== '') say.timer = setTimeout(function () { say(''); }, 10000);
	}

	// Draws `net` fitted into a canvas of twice `width` x `height`, and hands a copy of it on a
	// white background to `done`, which the canvas of a network drawn at that size gives.
	function drawFitted(net, resize, done) {
		var copy = null;
		net.once('afterDrawing', function (ctx) {
			var drawn = ctx.canvas;
			copy = document.createElement('canvas');
			copy.width = drawn.width;
			copy.height = drawn.height;
			var out = copy.getContext('2d');
			out.fillStyle = 'white';
			out.fillRect(0, 0, copy.width, copy.height);
			out.drawImage(drawn, 0, 0);
		});
		resize();
		net.fit({ animation: false });
		net.redraw();
		done(copy);
	}

	function download(blob) {
		var a = document.createElement('a');
		a.href = URL.createObjectURL(blob);
		a.download = pictureName();
		a.style.display = 'none';
		document.body.appendChild(a);
		a.click();
		document.body.removeChild(a);
		setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
	}

	// Calls `done` with a PNG blob of `canvas`, or with null when a picture from another site
	// keeps it from being read.
	function pngOf(canvas, done) {
		try {
			canvas.toBlob(function (blob) { done(blob); }, 'image/png');
		} catch (e) {
			done(null);
		}
	}

	function savePicture() {
		if (!networkShown()) return;
		var container = network.body.container || document.getElementById('mynetwork');
		var width = container.clientWidth, height = container.clientHeight;
		var position = network.getViewPosition(), scale = network.getScale();
		// Drawn and read back within this task, so that the browser never shows the bigger
		// canvas.
		drawFitted(network, function () { network.setSize(2 * width + 'px', 2 * height + 'px'); }, function (copy) {
			network.setSize('100%', '100%');
			network.moveTo({ position: position, scale: scale, animation: false });
			network.redraw();
			pngOf(copy, function (blob) {
				if (blob) {
					download(blob);
					say(word('saved', pictureName()));
				} else {
					saveWithoutForeignPictures(2 * width, 2 * height);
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

	// A canvas once drawn with a picture from another site stays unreadable: the drawing is
	// made again on a network of its own, where those nodes keep their label but not their
	// picture, and the other pictures are waited for.
	function saveWithoutForeignPictures(width, height) {
		var holder = element('div', '', 'position:fixed;left:-' + (width + 100) + 'px;top:0;width:' + width +
			'px;height:' + height + 'px;');
		document.body.appendChild(holder);
		var positions = network.getPositions(), nodes = [], edges = [];
		var NODE_LOOK = ['label', 'shape', 'image', 'color', 'font', 'size', 'margin', 'borderWidth', 'shapeProperties'];
		var EDGE_LOOK = ['from', 'to', 'label', 'arrows', 'color', 'width', 'font', 'smooth', 'dashes'];
		network.body.data.nodes.forEach(function (item) {
			var drawn = network.body.nodes[item.id];
			if (item.hidden || !drawn || !positions[item.id]) return;
			var node = { id: item.id, x: positions[item.id].x, y: positions[item.id].y, physics: false };
			NODE_LOOK.forEach(function (k) { if (drawn.options[k] !== undefined) node[k] = drawn.options[k]; });
			if (typeof node.image === 'string' && foreign(node.image)) {
				delete node.image;
				node.shape = 'box';
				node.color = { background: 'white', border: 'gray' };
			}
			nodes.push(node);
		});
		network.body.data.edges.forEach(function (item) {
			var drawn = network.body.edges[item.id];
			if (item.hidden || !drawn) return;
			var edge = { id: item.id };
			EDGE_LOOK.forEach(function (k) { if (drawn.options[k] !== undefined) edge[k] = drawn.options[k]; });
			edges.push(edge);
		});
		var copyNet = new vis.Network(holder, { nodes: new vis.DataSet(nodes), edges: new vis.DataSet(edges) },
			{ physics: false, layout: { hierarchical: false }, interaction: { dragView: false, zoomView: false } });
		var waited = 0;
		(function whenPicturesLoaded() {
			var loading = nodes.some(function (n) {
				var drawn = copyNet.body.nodes[n.id];
				return n.image && drawn && drawn.imageObj && drawn.imageObj.image && !drawn.imageObj.image.complete;
			});
			if (loading && (waited += 100) < 10000) return setTimeout(whenPicturesLoaded, 100);
			drawFitted(copyNet, function () {}, function (copy) {
				copyNet.destroy();
				document.body.removeChild(holder);
				pngOf(copy, function (blob) {
					if (!blob) return say(word('notSaved'));
					download(blob);
					say(word('tainted', pictureName()));
				});
			});
		})();
	}

	// ------------------------------------------------------------------ tools

	var PANEL_STYLE = 'background:rgba(255,255,255,0.96);border:1px solid #bbb;border-radius:4px;padding:6px;' +
		'overflow:auto;box-sizing:border-box;';
	var buttons = {};
	var tools = null;

	function element(tag, id, css) {
		var e = document.createElement(tag);
		if (id) e.id = id;
		if (css) e.style.cssText = css;
		return e;
	}

	function toolButton(id, text, label, onClick) {
		var b = element('button', id, 'font:14px sans-serif;padding:4px 10px;margin-left:4px;cursor:pointer;' +
			'background:#fff;border:1px solid #999;border-radius:4px;');
		b.type = 'button';
		b.textContent = text;
		if (label) b.setAttribute('aria-label', label);
		b.onclick = onClick;
		return b;
	}

	// Keeps the open panels above the network's own buttons and the layout buttons.
	function fitPanels() {
		if (tools === null) return;
		var limit = window.innerHeight - 8;
		var below = document.querySelectorAll('.vis-navigation .vis-button, #layout-selection input');
		for (var i = 0; i < below.length; i++) {
			var r = below[i].getBoundingClientRect();
			if (r.height > 0) limit = Math.min(limit, r.top - 8);
		}
		var boxes = [find && find.box, legendBox];
		for (var k = 0; k < boxes.length; k++) {
			if (!boxes[k] || boxes[k].style.display === 'none') continue;
			boxes[k].style.maxHeight = '';
			var top = boxes[k].getBoundingClientRect().top;
			boxes[k].style.maxHeight = Math.max(60, limit - top) + 'px';
		}
		if (find && find.box.style.display !== 'none') {
			find.list.style.maxHeight = Math.max(40, limit - find.list.getBoundingClientRect().top - 8) + 'px';
		}
	}

	// At the top right, clear of the findings panel at the top left (at most 60 % wide) and
	// of the buttons at the bottom.
	function makeTools() {
		tools = element('div', 'tovrel-live-tools', 'position:fixed;top:8px;right:8px;z-index:9;' +
			'width:340px;max-width:calc(40% - 48px);text-align:right;font:13px sans-serif;color:#222;');
		tools.lang = korean ? 'ko' : 'en';
		tools.setAttribute('role', 'toolbar');
		tools.setAttribute('aria-label', word('tools'));
		buttons.find = toolButton('tovrel-find-button', word('find'), word('findLabel'), function () {
			if (find.box.style.display === 'none') openFind();
			else closeFind();
		});
		buttons.find.setAttribute('aria-controls', 'tovrel-find');
		buttons.find.setAttribute('aria-expanded', 'false');
		buttons.legend = toolButton('tovrel-legend-button', word('legend'), word('legendLabel'), toggleLegend);
		buttons.legend.setAttribute('aria-controls', 'tovrel-legend');
		buttons.legend.setAttribute('aria-expanded', state.legendOpen ? 'true' : 'false');
		buttons.save = toolButton('tovrel-save-button', word('save'), word('saveLabel'), savePicture);
		var row = element('div', '', 'display:flex;justify-content:flex-end;flex-wrap:wrap;gap:4px 0;');
		row.appendChild(buttons.find);
		row.appendChild(buttons.legend);
		row.appendChild(buttons.save);
		tools.appendChild(row);
		message = element('div', 'tovrel-live-message', 'display:none;margin-top:6px;text-align:left;' + PANEL_STYLE);
		message.setAttribute('role', 'status');
		tools.appendChild(message);
		makeFind(tools);
		find.box.style.textAlign = 'left';
		legendBox = element('div', 'tovrel-legend', 'display:none;margin-top:6px;text-align:left;' + PANEL_STYLE);
		legendBox.setAttribute('aria-label', word('legend'));
		legendBox.setAttribute('role', 'group');
		tools.appendChild(legendBox);
		document.body.appendChild(tools);
		showLegend();
		if (state.findOpen) {
			find.box.style.display = 'block';
			buttons.find.setAttribute('aria-expanded', 'true');
			suggest();
		}
		window.addEventListener('resize', fitPanels);
		document.addEventListener('keydown', function (event) {
			if (event.isComposing || event.keyCode === 229) return;
			var target = event.target, typing = target && (/^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName) ||
				target.isContentEditable);
			if ((event.ctrlKey || event.metaKey) && !event.altKey && (event.key === 'f' || event.key === 'F')) {
				event.preventDefault();
				openFind();
			} else if (event.key === '/' && !typing && !event.ctrlKey && !event.metaKey && !event.altKey) {
				event.preventDefault();
				openFind();
			} else if (event.key === 'Escape' && state.legendOpen && legendBox.contains(target)) {
				toggleLegend();
				buttons.legend.focus();
			} else if (event.key === 'Escape' && find.box.style.display !== 'none') {
				closeFind();
			}
		});
	}

	// A new network for the same graph (the page's draw(), run by the layout buttons): the
	// newest statements and the filters again.
	function afterPageDraw() {
		searchIndex = null;
		if (!networkShown()) return;
		if (liveSection !== null) {
			var fresh = graphOf(liveSection);
			nodesArray = fresh.nodes;
			edgesArray = fresh.edges;
			markHidden(fresh.nodes, fresh.edges);
			network.setData({ nodes: new vis.DataSet(fresh.nodes), edges: new vis.DataSet(fresh.edges) });
		} else {
			applyFilters();
		}
		if (find !== null) suggest();
	}

	// ------------------------------------------------------------------ changes

	function graphOf(section) {
		var make = new Function('var nodesArray = [], edgesArray = [];\n' + section +
			'\nreturn { nodes: nodesArray, edges: edgesArray };');
		return make();
	}

	// What a statement draws, but for its id and the filters' `hidden`.
	function lookOf(item) {
		var look = {};
		for (var key in item) if (key !== 'id' && key !== 'hidden') look[key] = item[key];
		return JSON.stringify(look);
	}

	function sameKeys(a, b) {
		var count = 0;
		for (var key in a) if (key !== 'id' && key !== 'hidden' && !has(b, key)) return false;
		for (var k in b) if (k !== 'id' && k !== 'hidden') count++;
		for (var j in a) if (j !== 'id' && j !== 'hidden') count--;
		return count === 0;
	}

	// The changes that take the drawn items of `data` from the statements `before` to `after`:
	// items with the same key stay, the ones of one key paired in order. A statement that has
	// lost a property is renewed (removed and added again), as an update only merges them.
	function changesOf(data, before, after, keyOf) {
		var waiting = {}, changes = { remove: [], update: [], add: [], renew: [] };
		for (var i = 0; i < before.length; i++) {
			var key = keyOf(before[i]);
			(has(waiting, key) ? waiting[key] : (waiting[key] = [])).push(before[i]);
		}
		for (var k = 0; k < after.length; k++) {
			var fresh = after[k], queue = waiting[keyOf(fresh)];
			var old = queue && queue.length > 0 ? queue.shift() : null;
			if (old === null) {
				changes.add.push(fresh);
				continue;
			}
			fresh.id = old.id;
			var drawn = data.get(old.id);
			if (!drawn) changes.add.push(fresh);
			else if (!sameKeys(old, fresh)) changes.renew.push(fresh);
			else if (lookOf(old) !== lookOf(fresh) || !!drawn.hidden !== !!fresh.hidden) {
				fresh.hidden = !!fresh.hidden;
				changes.update.push(fresh);
			}
		}
		for (var left in waiting) {
			for (var n = 0; n < waiting[left].length; n++) changes.remove.push(waiting[left][n].id);
		}
		return changes;
	}

	function edgeKey(edge) {
		return JSON.stringify([edge.from, edge.to, edge.label, edge.title]);
	}

	function nodeKey(node) {
		return String(node.id);
	}

	function hierarchical() {
		var direction = document.getElementById('direction');
		return !!direction && (direction.value === 'UD' || direction.value === 'LR');
	}

	// The nodes to add, each in the free layout with a place to start at: a renewed node where
	// it stood, a new one beside a neighbour that is drawn already, or about the middle of the
	// view, rather than where the network would put it: about its origin. The statements are
	// left as they are, to be compared with the next save's.
	function placeNew(added, edges, standing, centre) {
		if (hierarchical() || added.length === 0) return added;
		var neighbours = {};
		for (var i = 0; i < edges.length; i++) {
			var e = edges[i];
			(neighbours[e.from] || (neighbours[e.from] = [])).push(e.to);
			(neighbours[e.to] || (neighbours[e.to] = [])).push(e.from);
		}
		var spread = Math.sqrt(added.length) * 60 + 60, placed = [];
		for (var k = 0; k < added.length; k++) {
			var node = Object.assign({}, added[k]), near = null, around = neighbours[node.id] || [];
			placed.push(node);
			if (has(standing, node.id)) {
				node.x = standing[node.id].x;
				node.y = standing[node.id].y;
				continue;
			}
			for (var n = 0; n < around.length && near === null; n++) if (has(standing, around[n])) near = standing[around[n]];
			var angle = 2 * Math.PI * Math.random(), reach = near ? 150 : spread * Math.sqrt(Math.random());
			var from = near || centre;
			node.x = from.x + reach * Math.cos(angle);
			node.y = from.y + reach * Math.sin(angle);
			standing[node.id] = { x: node.x, y: node.y };
		}
		return placed;
	}

	// Applies the changes to the network's data sets, each kind in one call (a network lays
	// itself out again after each): edges are removed before their nodes and added after them.
	function applyChanges(data, nodes, placed, edges) {
		var steps = [[data.edges, 'remove', edges.remove.concat(idsOf(edges.renew))],
			[data.nodes, 'remove', nodes.remove.concat(idsOf(nodes.renew))], [data.nodes, 'update', nodes.update],
			[data.nodes, 'add', placed], [data.edges, 'update', edges.update],
			[data.edges, 'add', edges.add.concat(edges.renew)]];
		for (var i = 0; i < steps.length; i++) if (steps[i][2].length > 0) steps[i][0][steps[i][1]](steps[i][2]);
	}

	// A network keeps removed items in its selection: only the ones that stay stay selected.
	function keepSelection(data) {
		var chosen = network.getSelection();
		var nodes = chosen.nodes.filter(function (id) { return data.nodes.get(id) !== null; });
		var edges = chosen.edges.filter(function (id) { return data.edges.get(id) !== null; });
		if (nodes.length < chosen.nodes.length || edges.length < chosen.edges.length) {
			network.setSelection({ nodes: nodes, edges: edges }, { highlightEdges: false });
		}
	}

	function idsOf(items) {
		return items.map(function (item) { return item.id; });
	}

	// A new graph section drawn in place: nodes matched by id and edges by their ends, label
	// and title are kept where they stand, with the view; only what differs is added,
	// changed or removed. The hierarchical layouts lay the network out again by themselves.
	function redraw(section, findings, newLegend) {
		var fresh;
		try {
			fresh = graphOf(section);
		} catch (e) {
			location.reload();
			return;
		}
		if (!networkShown()) {
			location.reload();
			return;
		}
		var position = network.getViewPosition(), scale = network.getScale();
		var data = network.body.data;
		legend = newLegend;
		markHidden(fresh.nodes, fresh.edges);
		try {
			var nodes = changesOf(data.nodes, nodesArray, fresh.nodes, nodeKey);
			var edges = changesOf(data.edges, edgesArray, fresh.edges, edgeKey);
			var added = nodes.renew.concat(nodes.add);
			var standing = added.length > 0 ? network.getPositions() : {};
			for (var i = 0; i < nodes.remove.length; i++) delete standing[nodes.remove[i]];
			applyChanges(data, nodes, placeNew(added, fresh.edges, standing, position), edges);
			keepSelection(data);
		} catch (e) {
			location.reload();
			return;
		}
		liveSection = section;
		searchIndex = null;
		nodesArray = fresh.nodes;
		edgesArray = fresh.edges;
		network.moveTo({ position: position, scale: scale, animation: false });
		showNotice('');
		showFindings(findings);
		showLegend();
		if (find !== null) suggest();
	}

	var NO_LEGEND = { classes: [], relations: [], nodeClass: [], edgeRelation: [] };

	function parsed(text, fallback) {
		try {
			return JSON.parse(text);
		} catch (e) {
			return fallback;
		}
	}

	function answer(text) {
		var end = text.indexOf('\n');
		if (end < 0) return;
		var head = text.substring(0, end).split(' ');
		var body = text.substring(end + 1);
		var version = parseInt(head[0], 10);
		if (!(version > 0) || head[1] === 'same') return;
		tovrelLiveVersion = version;
		if (head[1] === 'missing') {
			showFindings(null);
			showNotice(body);
		} else if (head[1] === 'graph') {
			var first = body.indexOf('\n'), second = body.indexOf('\n', first + 1);
			redraw(body.substring(second + 1), parsed(body.substring(0, first), null),
				parsed(body.substring(first + 1, second), NO_LEGEND));
		}
	}

	// Said over the page while its tovrel-serve cannot be reached, or answers that it does
	// not know this page: a new run has a new secret address.
	var SERVER_GONE = 'tovrel-serve has stopped: this page no longer follows its list file. ' +
		'Once tovrel-serve runs again, open the address it prints.';
	var noticeBeforeGone = null;

	function serverGone(gone) {
		if (gone === (noticeBeforeGone !== null)) return;
		if (gone) {
			noticeBeforeGone = notice !== null && notice.style.display === 'block' ? notice.textContent : '';
			showNotice(SERVER_GONE);
		} else {
			showNotice(noticeBeforeGone);
			noticeBeforeGone = null;
		}
	}

	// Where a page cannot have its WebSocket (a browser without, a server with all of its places
	// taken), it asks for each change in turn, a request held open until there is one.
	function poll() {
		var request = new XMLHttpRequest();
		request.open('GET', eventsUrl + '?since=' + tovrelLiveVersion);
		request.timeout = 60000;
		request.onload = function () {
			serverGone(request.status === 404);
			if (request.status !== 200) return setTimeout(poll, 1000);
			answer(request.responseText);
			poll();
		};
		request.onerror = function () {
			serverGone(true);
			setTimeout(poll, 1000);
		};
		request.ontimeout = function () { setTimeout(poll, 1000); };
		request.send();
	}

	// One WebSocket for the page, which the browser does not count among the few connections it
	// keeps to a server: told the version shown, the server sends each one after it. A socket
	// that cannot be opened leaves the page to poll(), which also tells whether the server is
	// still there; one that was open and closes is opened again.
	function listen() {
		var socket, opened = false;
		if (typeof WebSocket !== 'function') return poll();
		try {
			socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') +
				location.host + eventsUrl);
		} catch (e) {
			return poll();
		}
		socket.onopen = function () {
			opened = true;
			serverGone(false);
			socket.send(String(tovrelLiveVersion));
		};
		socket.onmessage = function (message) {
			if (typeof message.data === 'string') answer(message.data);
		};
		socket.onclose = function () {
			socket.onclose = null;
			if (opened) setTimeout(listen, 250);
			else poll();
		};
	}

	// The page's draw() makes the network on load and again for each layout button.
	var pageDraw = window.draw;
	if (typeof pageDraw === 'function') {
		window.draw = function () {
			var result = pageDraw.apply(this, arguments);
			afterPageDraw();
			return result;
		};
	}
	showFindings(tovrelLiveFindings);
	window.addEventListener('load', function () {
		if (typeof pageDraw === 'function') makeTools();
		listen();
	});
})();
