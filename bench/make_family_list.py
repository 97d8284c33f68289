#!/usr/bin/env python3
"""Writes a family tree as a list file, for timing the pages' layouts.

Usage: make_family_list.py [--seed S] N_PEOPLE OUT

Generation by generation from one founding couple: every child has two parents, each
linked to it by the `sequence` relation 자녀 (parent to child), and most children marry
someone from outside the family, the couple joined by the `line` relation 부부 (no heads).
The sons of a generation share the generation's syllable in their given name, as Korean
family books have it; surnames come from the father. Labels are Korean names as people type
them: most as one word (김민준), some with the space (김_민준) or a year of birth
(김민준(1952)); fields are separated by spaces, some lines by tabs or the ideographic space.
The file holds exactly N_PEOPLE people (200 to 5,000 are the sizes it is made for: about
7 generations at 200, 12 at 2,000). The same arguments always give the same file.
"""

import argparse
import random

SURNAMES = ["김"] * 20 + ["이"] * 14 + ["박"] * 8 + ["최", "최", "정", "정", "강", "조", "윤", "장",
            "임", "한", "오", "서", "신", "권", "황", "안", "송", "류", "전", "홍", "고", "문",
            "양", "손", "배", "백", "허", "남", "심", "노", "하", "곽", "성", "차", "주", "우",
            "남궁", "제갈", "선우", "황보"]
SYLLABLES = ("민 준 서 연 지 현 우 수 영 호 진 성 희 경 은 혜 정 동 재 석 철 숙 순 자 태 상 용 "
             "길 광 병 미 선 옥 화 명 춘 덕 남 순 분 례 하 윤 아 유 채 도 건 훈 혁 규 종 환").split()
# One syllable a generation, shared by the sons; it stands first in the given name in one
# generation and last in the next.
GENERATION_SYLLABLES = "병 희 용 석 재 종 규 상 동 환 원 식 주 기 영 섭 래 교 근 태 훈 수".split()
# How many children a couple has, as weights for 0, 1, 2, ... children.
CHILDREN_WEIGHTS = [8, 17, 30, 26, 13, 6]
MARRIED = 0.85
FIRST_BORN = 1700
YEARS_A_GENERATION = 27


class Tree:
    def __init__(self, rng):
        self.rng = rng
        self.people = []  # (id, sex, label)
        self.surnames = []
        self.couples = []  # (husband, wife) by index into people
        self.links = []  # (from, to, relation)

    def label(self, surname, given, born):
        name = surname + given
        roll = self.rng.random()
        if roll < 0.08:
            return surname + "_" + given
        if roll < 0.15:
            return "%s(%d)" % (name, born)
        return name

    def given_name(self, generation=None):
        rng = self.rng
        if rng.random() < 0.04:
            return rng.choice(SYLLABLES)
        if generation is None:
            return rng.choice(SYLLABLES) + rng.choice(SYLLABLES)
        shared = GENERATION_SYLLABLES[generation % len(GENERATION_SYLLABLES)]
        own = rng.choice(SYLLABLES)
        return shared + own if generation % 2 else own + shared

    def add(self, sex, surname, given, born):
        self.people.append(("p%d" % (len(self.people) + 1), sex, self.label(surname, given, born)))
        self.surnames.append(surname)
        return len(self.people) - 1

    def married_in(self, sex, born):
        return self.add(sex, self.rng.choice(SURNAMES), self.given_name(), born + self.rng.randint(-4, 4))

    def marry(self, person, sex, born):
        spouse = self.married_in("여" if sex == "남" else "남", born)
        couple = (person, spouse) if sex == "남" else (spouse, person)
        self.links.append((self.people[couple[0]][0], self.people[couple[1]][0], "부부"))
        return couple


def grow(tree, count):
    """Adds generations of the founding couple's descendants until `count` people."""
    rng = tree.rng
    clan = []  # the surname of each couple's children: the husband's
    generation = []
    while len(tree.people) < count:
        if not generation:  # the start, or a family that died out: another founding couple
            surname = rng.choice(SURNAMES)
            husband = tree.add("남", surname, tree.given_name(), FIRST_BORN)
            if len(tree.people) == count:
                break
            generation = [tree.marry(husband, "남", FIRST_BORN)]
            clan = [surname]
            depth = 0
        depth += 1
        born = FIRST_BORN + depth * YEARS_A_GENERATION
        following, following_clan = [], []
        for (father, mother), surname in zip(generation, clan):
            children = rng.choices(range(len(CHILDREN_WEIGHTS)), CHILDREN_WEIGHTS)[0]
            if depth <= 2:
                children = max(children, 2)
            for _ in range(children):
                if len(tree.people) == count:
                    return
                sex = rng.choice("남여")
                given = tree.given_name(depth if sex == "남" else None)
                child = tree.add(sex, surname, given, born + rng.randint(-6, 6))
                for parent in (father, mother):
                    tree.links.append((tree.people[parent][0], tree.people[child][0], "자녀"))
                if len(tree.people) < count and rng.random() < MARRIED:
                    couple = tree.marry(child, sex, born)
                    following.append(couple)
                    following_clan.append(tree.surnames[couple[0]])
        generation, clan = following, following_clan


def separated(rng, fields):
    roll = rng.random()
    return ("\u3000" if roll < 0.1 else "\t" if roll < 0.15 else " ").join(fields)


def main():
    parser = argparse.ArgumentParser(description="Writes a family tree as a list file.")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("people", type=int)
    parser.add_argument("out")
    args = parser.parse_args()
    if args.people < 1:
        parser.error("a family needs at least one person")
    rng = random.Random(args.seed)
    tree = Tree(rng)
    grow(tree, args.people)
    lines = ["#PROJECT", "가계도 %d명" % args.people,
             "#CLASS", "남 blue box", "여 red ellipse",
             "#RELATION", "부부 null line 0", "자녀 null sequence 0",
             "#NODE"]
    lines += [separated(rng, person) for person in tree.people]
    lines.append("#LINK")
    lines += [separated(rng, link) for link in tree.links]
    lines.append("#END")
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
