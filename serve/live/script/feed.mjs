// How a live page hears of each new version of its list file. One WebSocket for the page,
// which the browser does not count among the few connections it keeps to a server: told the
// version shown, the server sends each one after it. A socket that drops, or cannot be opened,
// is tried again after a back-off; while the page has none open it asks for each change in
// turn with a request held open until there is one (a browser without WebSocket, a server
// with all of its places taken), which also tells whether the server is still there.
import { decodeEvent } from './envelope.mjs';

// The wait before the next try of a socket, after `failures` tries that did not open one in a
// row; the first try after an open socket dropped waits the least.
export function socketDelay(failures) {
	return Math.min(250 * 2 ** failures, 10000);
}

// The wait before a poll that failed or was refused is made again.
export const POLL_AGAIN_MS = 1000;

// Follows the feed through `env`:
//   openSocket()      a new WebSocket of the page's events (or null: the browser has none)
//   ask(since, done)  a held request for the event after version `since`; done({ status,
//                     text, timedOut }) with status 0 when there was no answer; returns a
//                     function that drops the request unanswered
//   later(fn, ms)     runs fn after ms; returns a function that cancels it
// `onEvent(event)` is given each event of a version newer than the one shown, once;
// `onReach(reached)` says whether the server was reached and knows the page.
export function follow(env, { version, onEvent, onReach }) {
	let shown = version, failures = 0, polling = false, cancelPoll = null, cancelRetry = null;
	let socket = null, stopped = false;

	function take(event) {
		if (event === null || event.version <= shown) return;
		if (event.kind !== 'graph' && event.kind !== 'missing') return;
		shown = event.version;
		onEvent(event);
	}

	function pollAfter(ms) {
		cancelPoll = env.later(poll, ms);
	}

	function poll() {
		cancelPoll = env.ask(shown, ({ status, text, timedOut }) => {
			cancelPoll = null;
			if (!polling) return;
			if (timedOut) return pollAfter(POLL_AGAIN_MS);
			onReach(status !== 0 && status !== 404);
			if (status !== 200) return pollAfter(POLL_AGAIN_MS);
			const event = decodeEvent(text);
			if (event === null) return pollAfter(POLL_AGAIN_MS);
			if (event.kind === 'same' && event.retryAfter > 0) return pollAfter(event.retryAfter);
			take(event);
			poll();
		});
	}

	function startPolling() {
		if (polling || stopped) return;
		polling = true;
		poll();
	}

	function stopPolling() {
		polling = false;
		if (cancelPoll !== null) cancelPoll();
		cancelPoll = null;
	}

	function tryAgain(opened) {
		if (stopped) return;
		if (!opened) startPolling();
		cancelRetry = env.later(connect, socketDelay(failures++));
	}

	function connect() {
		cancelRetry = null;
		let opened = false;
		try {
			socket = env.openSocket();
		} catch (e) {
			return tryAgain(false);
		}
		const mine = socket;
		mine.onopen = () => {
			opened = true;
			failures = 0;
			stopPolling();
			onReach(true);
			mine.send(String(shown));
		};
		mine.onmessage = (message) => {
			if (typeof message.data === 'string') take(decodeEvent(message.data));
		};
		mine.onclose = () => {
			mine.onclose = null;
			if (socket === mine) socket = null;
			tryAgain(opened);
		};
	}

	if (env.openSocket) connect();
	else startPolling();
	return {
		// Ends the following: for the tests, and for a page that goes.
		stop() {
			stopped = true;
			stopPolling();
			if (cancelRetry !== null) cancelRetry();
			if (socket !== null) {
				socket.onclose = null;
				socket.close();
			}
		},
	};
}

// The browser's side of follow(): the page's address + ".events", as a WebSocket and as a
// held request ("?since=N").
export function browserFeed(address) {
	const socketAddress = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + address;
	return {
		openSocket: typeof WebSocket === 'function' ? () => new WebSocket(socketAddress) : null,
		ask(since, done) {
			const request = new XMLHttpRequest();
			request.open('GET', address + '?since=' + since);
			request.timeout = 60000;
			request.onload = () => done({ status: request.status, text: request.responseText });
			request.onerror = () => done({ status: 0 });
			request.ontimeout = () => done({ status: 0, timedOut: true });
			request.send();
			return () => {
				request.onload = request.onerror = request.ontimeout = null;
				request.abort();
			};
		},
		later(fn, ms) {
			const timer = setTimeout(fn, ms);
			return () => clearTimeout(timer);
		},
	};
}
