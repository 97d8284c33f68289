// The live page's words, read from the programs' catalogues (system/catalogue_en.inc,
// system/catalogue_ko.inc): each text named kPage... is the page's, under its name without
// "kPage" and with a small first letter (kPageFindLabel is "findLabel"). The bundle gives the
// page what this makes of the catalogues; the page itself reads no file.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The texts of a catalogue, by name: TOVREL_TEXT(kName, "words" "more words").
export function catalogueTexts(source) {
	const code = source.split('\n').filter((line) => !/^\s*\/\//.test(line)).join('\n');
	const texts = new Map();
	for (const [, name, literals] of code.matchAll(/TOVREL_TEXT\(\s*(k\w+)\s*,((?:\s*"(?:[^"\\]|\\.)*")+)\s*\)/g)) {
		texts.set(name, [...literals.matchAll(/"(?:[^"\\]|\\.)*"/g)].map((m) => JSON.parse(m[0])).join(''));
	}
	return texts;
}

// { key: [English, Korean] } of the page's texts.
export function pageWords(english, korean) {
	const englishTexts = catalogueTexts(english), koreanTexts = catalogueTexts(korean);
	const words = {};
	for (const [name, text] of englishTexts) {
		if (!name.startsWith('kPage')) continue;
		const key = name.charAt(5).toLowerCase() + name.slice(6);
		words[key] = [text, koreanTexts.get(name)];
	}
	return words;
}

// The page's words of the catalogues in the source tree.
export function pageWordsOfTree() {
	const system = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'system');
	const read = (language) => fs.readFileSync(path.join(system, `catalogue_${language}.inc`), 'utf8');
	return pageWords(read('en'), read('ko'));
}
