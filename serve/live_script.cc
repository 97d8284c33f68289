#include "serve/live_script.h"

#include <string_view>

namespace tovrel {
namespace {

// Plain JavaScript for the browsers of the day, without any library but the page's vis.js.
// What comes from the server goes in as data (the graph section, run in a function of its
// own that has its own nodesArray and edgesArray) or as text (the notice, the findings and
// their lines), never as markup.
constexpr std::string_view kScriptHead =
    "<script type='text/javascript'>\nvar tovrelLiveVersion = ";
constexpr std::string_view kFindingsHead = ", tovrelLiveFindings = ";
constexpr std::string_view kScriptBody = R"js(;
(function () {
	var eventsUrl = location.pathname + '.events';
	var notice = null, panel = null;

	// The findings with their lines, at the top left: the network's own buttons are at its
	// bottom, the layout buttons below it on the right.
	function showFindings(findings) {
		if (!findings || findings.total === 0) {
			if (panel !== null) panel.style.display = 'none';
			return;
		}
		if (panel === null) {
			panel = document.createElement('div');
			panel.id = 'tovrel-live-findings';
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
		}
		panel.appendChild(table);
		if (findings.total > findings.rows.length) {
			var more = document.createElement('div');
			more.textContent = (findings.total - findings.rows.length) + ' more findings';
			panel.appendChild(more);
		}
		panel.style.display = 'block';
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

	function graphOf(section) {
		var make = new Function('var nodesArray = [], edgesArray = [];\n' + section +
			'\nreturn { nodes: nodesArray, edges: edgesArray };');
		return make();
	}

	function sameIds(a, b) {
		if (a.length !== b.length) return false;
		for (var i = 0; i < a.length; i++) {
			if (a[i].id !== b[i].id) return false;
		}
		return true;
	}

	// The same nodes: new looks in the network's own data sets, where the nodes stand now, in
	// the same view. Anything else is another graph, drawn afresh by the page itself.
	function redraw(section, findings) {
		var fresh;
		try {
			fresh = graphOf(section);
		} catch (e) {
			location.reload();
			return;
		}
		if (typeof network === 'undefined' || network === null || !network.body ||
				!sameIds(nodesArray, fresh.nodes)) {
			location.reload();
			return;
		}
		var position = network.getViewPosition(), scale = network.getScale();
		var standing = network.getPositions();
		for (var i = 0; i < fresh.nodes.length; i++) {
			var at = standing[fresh.nodes[i].id];
			if (at) {
				fresh.nodes[i].x = at.x;
				fresh.nodes[i].y = at.y;
			}
		}
		nodesArray = fresh.nodes;
		edgesArray = fresh.edges;
		var data = network.body.data;
		data.edges.clear();
		data.nodes.clear();
		data.nodes.add(fresh.nodes);
		data.edges.add(fresh.edges);
		network.moveTo({ position: position, scale: scale, animation: false });
		showNotice('');
		showFindings(findings);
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
			var split = body.indexOf('\n'), findings = null;
			try {
				findings = JSON.parse(body.substring(0, split));
			} catch (e) {}
			redraw(body.substring(split + 1), findings);
		}
	}

	function poll() {
		var request = new XMLHttpRequest();
		request.open('GET', eventsUrl + '?since=' + tovrelLiveVersion);
		request.timeout = 60000;
		request.onload = function () {
			if (request.status !== 200) return setTimeout(poll, 1000);
			answer(request.responseText);
			poll();
		};
		request.onerror = request.ontimeout = function () { setTimeout(poll, 1000); };
		request.send();
	}

	showFindings(tovrelLiveFindings);
	window.addEventListener('load', poll);
})();
</script>
)js";

}  // namespace

std::string liveScript(std::uint64_t version, std::string_view findingsJson) {
  std::string script(kScriptHead);
  script += std::to_string(version);
  script += kFindingsHead;
  script += findingsJson;
  script += kScriptBody;
  return script;
}

}  // namespace tovrel
