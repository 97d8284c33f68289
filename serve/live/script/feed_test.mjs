// The feed's following of the server, with made sockets, made requests and a made clock: which
// socket is tried when, which request is asked when, and which events reach the page.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { POLL_AGAIN_MS, follow, socketDelay } from './feed.mjs';

const graph = (version) => JSON.stringify({ version, kind: 'graph', findings: { total: 0, rows: [] },
	legend: { classes: [], relations: [], nodeClass: [], edgeRelation: [] }, graph: "nodesArray.push({id: 'a'});" });
const same = (version, retryAfter) => JSON.stringify({ version, kind: 'same', retryAfter });

// A page's world: its sockets and requests as they are made, a clock that runs only when told,
// and what the page was given.
function world({ sockets = true } = {}) {
	const w = { now: 0, timers: [], sockets: [], asks: [], events: [], reached: [] };
	w.env = {
		openSocket: sockets ? () => {
			const socket = { sent: [], closed: false, send: (text) => socket.sent.push(text), close: () => { socket.closed = true; } };
			w.sockets.push(socket);
			return socket;
		} : null,
		ask(since, done) {
			const ask = { since, done, dropped: false, at: w.now };
			w.asks.push(ask);
			return () => { ask.dropped = true; };
		},
		later(fn, ms) {
			const timer = { at: w.now + ms, fn, cancelled: false };
			w.timers.push(timer);
			return () => { timer.cancelled = true; };
		},
	};
	// Runs the clock on by `ms`, each timer at its time.
	w.advance = (ms) => {
		const end = w.now + ms;
		for (;;) {
			const due = w.timers.filter((t) => !t.cancelled && t.at <= end).sort((a, b) => a.at - b.at)[0];
			if (!due) break;
			w.now = due.at;
			due.cancelled = true;
			due.fn();
		}
		w.now = end;
	};
	w.start = (version = 3) => {
		w.feed = follow(w.env, { version, onEvent: (e) => w.events.push(e.version), onReach: (r) => w.reached.push(r) });
		return w;
	};
	w.socket = () => w.sockets[w.sockets.length - 1];
	w.ask = () => w.asks[w.asks.length - 1];
	w.held = () => w.asks.filter((a) => !a.dropped && !a.answered);
	w.answer = (reply) => {
		const ask = w.held()[0];
		ask.answered = true;
		ask.done(reply);
	};
	w.open = () => w.socket().onopen();
	w.drop = () => w.socket().onclose();
	return w;
}

describe('the socket', () => {
	// Each moment at which a socket may end: it is tried again after the back-off, and once one
	// is open the page follows on it alone.
	const moments = [
		['before it opened', (w) => w.drop()],
		['right after it opened', (w) => { w.open(); w.drop(); }],
		['after it brought a change', (w) => { w.open(); w.socket().onmessage({ data: graph(4) }); w.drop(); }],
	];
	for (const [name, end] of moments) {
		test(`that ends ${name} is tried again, and the page does not poll once one is open`, () => {
			const w = world().start();
			end(w);
			assert.equal(w.sockets.length, 1);
			w.advance(socketDelay(0));
			assert.equal(w.sockets.length, 2, 'no second socket');
			w.open();
			assert.deepEqual(w.held(), [], 'a poll is still held');
			assert.deepEqual(w.socket().sent, [String(w.events.at(-1) ?? 3)]);
			w.advance(60000);
			assert.equal(w.sockets.length, 2);
			assert.equal(w.held().length, 0);
		});
	}

	test('that cannot be opened leaves the page polling, and is tried again less often', () => {
		const w = world().start();
		const delays = [];
		for (let i = 0; i < 8; i++) {
			const made = w.sockets.length, at = w.now;
			w.drop();
			while (w.sockets.length === made) w.advance(1);
			delays.push(w.now - at);
		}
		assert.deepEqual(delays, [250, 500, 1000, 2000, 4000, 8000, 10000, 10000]);
		// One poll held all along, not one for each try.
		assert.equal(w.asks.length, 1);
		assert.equal(w.held().length, 1);
		// An open socket starts the back-off again.
		w.open();
		const at = w.now;
		w.drop();
		while (w.sockets.length === 9) w.advance(1);
		assert.equal(w.now - at, socketDelay(0));
	});

	test('that the browser refuses to make is tried again', () => {
		const w = world();
		let tries = 0;
		w.env.openSocket = () => {
			tries++;
			throw new Error('SecurityError');
		};
		w.start();
		assert.equal(w.held().length, 1, 'no poll');
		w.advance(socketDelay(0));
		assert.equal(tries, 2);
	});

	test('gives each version once, in order, whichever of socket and poll brings it', () => {
		const w = world().start(3);
		w.drop();  // polling now
		w.answer({ status: 200, text: graph(4) });
		assert.equal(w.ask().since, 4);
		w.advance(socketDelay(0));
		w.open();
		assert.deepEqual(w.socket().sent, ['4']);
		for (const text of [graph(4), graph(3), graph(5), same(6), '{"version":7,"kind":"what"}', 'garbage', graph(5), graph(8)]) {
			w.socket().onmessage({ data: text });
		}
		w.socket().onmessage({ data: new ArrayBuffer(4) });
		assert.deepEqual(w.events, [4, 5, 8]);
	});

	test('that opens says the server is there', () => {
		const w = world().start();
		w.drop();
		w.answer({ status: 0 });
		w.advance(socketDelay(0));
		w.open();
		assert.deepEqual(w.reached, [false, true]);
	});
});

describe('the polls', () => {
	// Each answer a held poll may get: what the page then hears, and when it asks again.
	const answers = [
		['a change', { status: 200, text: graph(4) }, { events: [4], reached: [true], next: 0, since: 4 }],
		['"missing"', { status: 200, text: '{"version":4,"kind":"missing","notice":"family.lst was removed or renamed"}' },
			{ events: [4], reached: [true], next: 0, since: 4 }],
		['"same"', { status: 200, text: same(3) }, { events: [], reached: [true], next: 0, since: 3 }],
		['"same" and a wait', { status: 200, text: same(3, 2000) }, { events: [], reached: [true], next: 2000, since: 3 }],
		['no answer', { status: 0 }, { events: [], reached: [false], next: POLL_AGAIN_MS, since: 3 }],
		['404: a server that does not know the page', { status: 404, text: 'not found' },
			{ events: [], reached: [false], next: POLL_AGAIN_MS, since: 3 }],
		['503', { status: 503, text: '' }, { events: [], reached: [true], next: POLL_AGAIN_MS, since: 3 }],
		['its time limit', { status: 0, timedOut: true }, { events: [], reached: [], next: POLL_AGAIN_MS, since: 3 }],
		['an answer that cannot be read', { status: 200, text: 'garbage' },
			{ events: [], reached: [true], next: POLL_AGAIN_MS, since: 3 }],
	];
	for (const [name, reply, want] of answers) {
		test(`after ${name}`, () => {
			const w = world({ sockets: false }).start(3);
			assert.equal(w.asks.length, 1);
			w.answer(reply);
			assert.deepEqual([w.events, w.reached], [want.events, want.reached]);
			if (want.next > 0) {
				assert.equal(w.asks.length, 1, 'asked again at once');
				w.advance(want.next - 1);
				assert.equal(w.asks.length, 1, 'asked again too soon');
				w.advance(1);
			}
			assert.equal(w.asks.length, 2);
			assert.equal(w.ask().since, want.since);
		});
	}

	test('end when the feed is stopped, and nothing is tried again', () => {
		const w = world().start();
		w.drop();
		w.feed.stop();
		assert.deepEqual(w.held(), []);
		w.advance(60000);
		assert.equal(w.sockets.length, 1);
		assert.equal(w.asks.length, 1);
	});
});
