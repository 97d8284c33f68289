// The words of the live page, in English and in Korean: the texts of the programs'
// catalogues named kPage... (see catalogue.mjs), which the bundle gives the script as
// TOVREL_PAGE_WORDS. The page speaks Korean where the browser's language is Korean.
/* global TOVREL_PAGE_WORDS */
export const WORDS = typeof TOVREL_PAGE_WORDS === 'undefined' ? {} : TOVREL_PAGE_WORDS;

export function isKorean(language) {
	return /^ko\b/i.test(language || '');
}

// The page's language ("ko" or "en") and its word(key, ...values), where "{0}" of the text
// stands for the first value, "{1}" for the second.
export function wordsFor(language, words = WORDS) {
	const korean = isKorean(language);
	return {
		lang: korean ? 'ko' : 'en',
		word(key, ...values) {
			const forms = words[key] || [key];
			let text = (korean && forms[1]) || forms[0];
			values.forEach((value, i) => { text = text.split(`{${i}}`).join(String(value)); });
			return text;
		},
	};
}

export const { lang, word } = wordsFor(typeof navigator === 'undefined' ? '' : navigator.language);
