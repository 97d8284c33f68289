// The page to send: tovrel2's page of the list file as it is now, with vis.js, its style sheet
// and its pictures inside it, which draws anywhere from disk, with no tovrel-serve and no
// network. tovrel-serve makes it, at the live page's address with ".send"; the page saves it
// under a name that no converter writes beside a list file.
import { download } from './dom.mjs';
import { word } from './words.mjs';

// "family (to send).htm" for the list file "family.lst" ("family (보내기).htm" in Korean); the
// page's own name when it has no list.
export function sentPageName(list, pathname, say = word) {
	const name = list || decodeURIComponent(pathname.split('/').pop());
	return say('sentName', name.replace(/\.[^.]*$/, '') || 'graph');
}

// Saves the page to send as `name`; `say(text)` tells the user how it went.
export function savePage(name, say) {
	fetch(location.pathname + '.send', { cache: 'no-store' })
		.then((answer) => (answer.ok ? answer.blob() : Promise.reject(new Error(answer.statusText))))
		.then((blob) => {
			download(blob, name);
			say(word('sent', name));
		})
		.catch((e) => say(word('notSent', String(e.message || e))));
}
