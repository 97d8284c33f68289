// The one reader of the events that tovrel-serve sends a live page, on its WebSocket and as
// the answer of a held poll alike: each is one JSON object, the envelope (its writer is the
// feed's encoder in the C++):
//
//   {"version":7,"kind":"graph","findings":{"total":0,"rows":[]},"legend":{...},"graph":"..."}
//   {"version":8,"kind":"missing","notice":"family.lst was removed or renamed"}
//   {"version":8,"kind":"same"}                      a held poll answered with no change
//   {"version":8,"kind":"same","retryAfter":2000}    ... early: ask again in 2,000 ms
//
// `version` is the feed's version the event brings; `findings` what findingsJson writes,
// `legend` what legendJson writes, `graph` the graph section, `notice` the text shown over the
// last graph. Fields not known here are kept; a kind not known here is the caller's to ignore.
// An envelope that does not parse, or has no positive version, is null: the page keeps what
// it shows. The page starts from the same form (page.mjs), without `graph` and with `list`.
import { NO_LEGEND } from './filters.mjs';

export const NO_FINDINGS = { total: 0, rows: [] };

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const findingsFit = (f) => isObject(f) && Number.isFinite(f.total) && Array.isArray(f.rows);
const legendFits = (l) => isObject(l) && ['classes', 'relations', 'nodeClass', 'edgeRelation']
	.every((key) => Array.isArray(l[key]));

// The envelope `value` with each field the page uses of a form it can use: null when it has
// no version of at least `least` or no kind, or is a graph without the section it must have.
function envelopeOf(value, { least, withGraph }) {
	if (!isObject(value) || !Number.isSafeInteger(value.version) || value.version < least) return null;
	if (typeof value.kind !== 'string') return null;
	const event = { ...value };
	if (event.kind === 'graph') {
		if (withGraph && typeof event.graph !== 'string') return null;
		event.findings = findingsFit(event.findings) ? event.findings : NO_FINDINGS;
		event.legend = legendFits(event.legend) ? event.legend : NO_LEGEND;
	} else if (event.kind === 'missing') {
		if (typeof event.notice !== 'string') event.notice = '';
	} else if (event.kind === 'same') {
		if (!(Number.isFinite(event.retryAfter) && event.retryAfter > 0)) delete event.retryAfter;
	}
	return event;
}

export function decodeEvent(text) {
	if (typeof text !== 'string') return null;
	try {
		return envelopeOf(JSON.parse(text), { least: 1, withGraph: true });
	} catch (e) {
		return null;
	}
}

// The page's first state, as tovrel-serve writes it into the page: { version, kind, findings,
// legend, notice, list }. Version 0 is a page made before the list file could be read.
export function startState(value) {
	const state = envelopeOf(value, { least: 0, withGraph: false }) || { version: 0, kind: 'missing', notice: '' };
	return {
		version: state.version,
		findings: state.kind === 'graph' ? state.findings : NO_FINDINGS,
		legend: state.kind === 'graph' ? state.legend : NO_LEGEND,
		notice: state.kind === 'missing' ? state.notice : '',
		list: typeof state.list === 'string' ? state.list : '',
	};
}
