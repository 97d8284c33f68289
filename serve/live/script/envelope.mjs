// The one reader of the events that tovrel-serve sends a live page, on its WebSocket and as
// the answer of a held poll alike:
//
//   "<version> graph\n<findings JSON>\n<legend JSON>\n<graph section>"
//   "<version> missing\n<notice>"
//   "<version> same\n"
//
// Each is read into the same record: { version, kind, findings, legend, graph } for "graph",
// { version, kind, notice } for "missing", { version, kind } for "same". An event that cannot
// be read, or has no positive version, is null: the page keeps what it shows.
import { NO_LEGEND } from './filters.mjs';

const NO_FINDINGS = { total: 0, rows: [] };

function parsed(text, fallback, fits) {
	try {
		const value = JSON.parse(text);
		return fits(value) ? value : fallback;
	} catch (e) {
		return fallback;
	}
}

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const findingsFit = (f) => isObject(f) && Number.isFinite(f.total) && Array.isArray(f.rows);
const legendFits = (l) => isObject(l) && ['classes', 'relations', 'nodeClass', 'edgeRelation']
	.every((key) => Array.isArray(l[key]));

export function decodeEvent(text) {
	if (typeof text !== 'string') return null;
	const end = text.indexOf('\n');
	if (end < 0) return null;
	const [number, kind] = text.substring(0, end).split(' ');
	if (!/^[1-9][0-9]*$/.test(number) || !Number.isSafeInteger(Number(number))) return null;
	const version = Number(number), body = text.substring(end + 1);
	if (kind === 'missing') return { version, kind, notice: body };
	if (kind !== 'graph') return { version, kind };
	const first = body.indexOf('\n'), second = first < 0 ? -1 : body.indexOf('\n', first + 1);
	if (second < 0) return null;
	return {
		version,
		kind,
		findings: parsed(body.substring(0, first), NO_FINDINGS, findingsFit),
		legend: parsed(body.substring(first + 1, second), NO_LEGEND, legendFits),
		graph: body.substring(second + 1),
	};
}
