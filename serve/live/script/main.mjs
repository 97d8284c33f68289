// The script that tovrel-serve adds to a live page, after what it gives the page
// (tovrelLiveState, read by page.mjs): it follows the list file's feed and redraws the page in
// place for each save, lists the findings, and adds the tools. It uses no library but the page's vis.js, through vis.DataSet, vis.Network and
// their documented methods; what comes from the list file is shown as text, never as markup.
import { browserFeed, follow } from './feed.mjs';
import { showFindings } from './findings.mjs';
import { openKept } from './kept.mjs';
import { showNotice, serverReached } from './notice.mjs';
import { afterEachDraw, focusNode, given } from './page.mjs';
import { makeDrawing } from './redraw.mjs';
import { makeTools } from './tools.mjs';

function sessionStore() {
	try {
		return window.sessionStorage;
	} catch (e) {
		return null;  // a browser that refuses the page its storage: nothing is kept
	}
}

const start = given();
const kept = openKept(sessionStore(), 'tovrel-live ' + location.pathname);
const drawing = makeDrawing({ findings: start.findings, legend: start.legend, kept });
let tools = null;

function onEvent(event) {
	if (event.kind === 'missing') {
		showFindings(null, focusNode);
		showNotice(event.notice);
		return;
	}
	if (!drawing.redraw(event)) {
		location.reload();
		return;
	}
	showNotice('');
	showFindings(event.findings, focusNode);
	if (tools !== null) {
		tools.legend.show();
		tools.find.refresh();
	}
}

const drawn = afterEachDraw(() => {
	drawing.afterPageDraw();
	if (tools !== null) tools.find.refresh();
});
showFindings(start.findings, focusNode);
if (start.notice !== '') showNotice(start.notice);
window.addEventListener('load', () => {
	if (drawn) {
		tools = makeTools({ kept, list: start.list, legend: drawing.legend, filtered: drawing.applyFilters });
	}
	follow(browserFeed(location.pathname + '.events'), { version: start.version, onEvent, onReach: serverReached });
});
