// The words of the live page, in English and in Korean: the page speaks Korean where the
// browser's language is Korean. A text that has no Korean form yet is said in English.
export const WORDS = {
	tools: ['Graph tools', '그래프 도구'],
	find: ['Find', '찾기'],
	findLabel: ['Find a node by its id or label', '아이디나 이름으로 노드 찾기'],
	findHint: ['id or label (ㅎㄱㄷ finds 홍길동)', '아이디나 이름 (ㅎㄱㄷ → 홍길동)'],
	suggestions: ['Matching nodes', '찾은 노드'],
	noMatch: ['No node matches', '맞는 노드가 없습니다'],
	matches: ['{0} nodes match; Enter goes to the next', '{0}개 찾음; Enter로 다음 노드'],
	step: ['{0} of {1}', '{1}개 중 {0}번째'],
	close: ['Close', '닫기'],
	legend: ['Legend', '범례'],
	legendLabel: ['Classes and relations; choose one to hide or show it',
		'클래스와 관계; 누르면 숨기거나 다시 보입니다'],
	classes: ['Classes', '클래스'],
	relations: ['Relations', '관계'],
	nodes: ['{0} nodes', '노드 {0}개'],
	node: ['1 node', '노드 1개'],
	edges: ['{0} edges', '연결 {0}개'],
	edge: ['1 edge', '연결 1개'],
	hidden: ['hidden', '숨김'],
	save: ['Save PNG', 'PNG 저장'],
	saveLabel: ['Save the whole network as a PNG picture', '네트워크 전체를 PNG 그림으로 저장'],
	saved: ['Saved {0}', '{0} 저장함'],
	tainted: ['Pictures from other sites cannot be saved: {0} was saved without them.',
		'다른 사이트의 그림은 저장할 수 없어서 그 그림을 빼고 {0}을(를) 저장했습니다.'],
	notSaved: ['The picture could not be saved.', '그림을 저장하지 못했습니다.'],
	finding: ['Show the node of this finding', '이 오류의 노드 보기'],
	moreFindings: ['{0} more findings', '오류 {0}개 더 있음'],
	arrow: ['arrow', '화살표'],
	arrowBoth: ['arrows at both ends', '양쪽 화살표'],
	arrowMiddle: ['moving arrows', '가운데 화살표'],
	arrowFrom: ['inverse arrow', '반대 화살표'],
	arrowLine: ['line', '선'],
	arrowSequence: ['sequence', '순서'],
	label0: ['no label', '이름 없음'],
	label1: ['labelled with its name', '관계 이름 표시'],
	label2: ['labelled with its alias', '별칭 표시'],
	label3: ['labelled name (alias)', '이름(별칭) 표시'],
	labelOther: ['label option {0}', '이름 옵션 {0}'],
	// Said over the page while its tovrel-serve cannot be reached, or answers that it does
	// not know this page: a new run has a new secret address.
	serverGone: ['tovrel-serve has stopped: this page no longer follows its list file. ' +
		'Once tovrel-serve runs again, open the address it prints.'],
};

export function isKorean(language) {
	return /^ko\b/i.test(language || '');
}

// The page's language ("ko" or "en") and its word(key, ...values), where "{0}" of the text
// stands for the first value, "{1}" for the second.
export function wordsFor(language) {
	const korean = isKorean(language);
	return {
		lang: korean ? 'ko' : 'en',
		word(key, ...values) {
			const forms = WORDS[key];
			let text = (korean && forms[1]) || forms[0];
			values.forEach((value, i) => { text = text.split(`{${i}}`).join(String(value)); });
			return text;
		},
	};
}

export const { lang, word } = wordsFor(typeof navigator === 'undefined' ? '' : navigator.language);
