// The findings of the list file with their lines, in a panel at the top left: the network's
// own buttons are at its bottom, the layout buttons below it on the right, the tools at the
// top right. A finding of a node is a button that shows that node.
import { lang, word } from './words.mjs';

let panel = null;

// `findings` as findingsJson writes them ({ total, rows: [{ place, what, node, lines }] });
// `focusNode(id)` shows a node.
export function showFindings(findings, focusNode) {
	if (!findings || findings.total === 0) {
		if (panel !== null) panel.style.display = 'none';
		return;
	}
	if (panel === null) {
		panel = document.createElement('div');
		panel.id = 'tovrel-live-findings';
		panel.lang = lang;
		// Below the bar of a notice, while there is one (notice.mjs).
		panel.style.cssText = 'position:fixed;top:calc(8px + var(--tovrel-notice-height, 0px));left:8px;z-index:9;max-width:60%;' +
			'max-height:45%;overflow:auto;padding:6px 10px;background:rgba(255,255,255,0.95);' +
			'border:1px solid #d33;border-radius:4px;font:13px sans-serif;color:#222;';
		document.body.appendChild(panel);
	}
	panel.textContent = '';
	const table = document.createElement('table');
	table.style.borderCollapse = 'collapse';
	for (const row of findings.rows) {
		const tr = table.insertRow();
		tr.className = 'tovrel-finding';
		const what = tr.insertCell(), lines = tr.insertCell();
		what.textContent = row.place + ': ' + row.what;
		what.style.cssText = 'padding:2px 14px 2px 0;vertical-align:top;white-space:nowrap;';
		lines.textContent = row.lines.join('\n');
		lines.style.cssText = 'padding:2px 0;vertical-align:top;white-space:pre;font:12px monospace;color:#555;';
		if (row.node) makeChoosable(tr, row, focusNode);
	}
	panel.appendChild(table);
	if (findings.total > findings.rows.length) {
		const more = document.createElement('div');
		more.textContent = word('moreFindings', findings.total - findings.rows.length);
		panel.appendChild(more);
	}
	panel.style.display = 'block';
}

function makeChoosable(tr, row, focusNode) {
	tr.tabIndex = 0;
	tr.setAttribute('role', 'button');
	tr.setAttribute('aria-label', word('finding') + ': ' + row.place + ': ' + row.what);
	tr.title = word('finding');
	tr.style.cursor = 'pointer';
	tr.onclick = () => focusNode(row.node);
	tr.onkeydown = (event) => {
		if (event.key === 'Enter' || event.key === ' ') {
			event.preventDefault();
			focusNode(row.node);
		}
	};
}
