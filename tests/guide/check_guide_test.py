#!/usr/bin/env python3
"""Tests of check_guide.py: what it takes from a guide, how it reads the programs' message
strings, and the faults it reports, on a small tree of its own."""
import os
import shutil
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_guide  # noqa: E402


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class ExtractTest(unittest.TestCase):
    def test_quotes_of_each_kind_with_their_lines(self):
        guide = textwrap.dedent("""\
            # 제목
            `tovrel2 family.lst`를 실행하면 "Syntax Error!"가 나옵니다. 메뉴는 "압축 풀기"입니다.
            “enconding is Not UTF-8”과 ‘invalid label’, 그리고 ‘한양’과 [README](../README.md).
            ```
            tovrel-serve maps      # maps 폴더를 내보냅니다
            # 주석뿐인 줄
            ```
            ```lst
            길동 한향 출생지
            ```
            ```lst examples/x.lst
            #NODE
            a A b
            ```
            ``a `b` c`` 끝
            """)
        quotes, faults = check_guide.extract(guide)
        self.assertEqual(faults, [])
        self.assertEqual([(q.line, q.kind, q.text) for q in quotes], [
            (2, "code", "tovrel2 family.lst"),
            (2, "quote", "Syntax Error!"),
            (3, "quote", "enconding is Not UTF-8"),
            (3, "quote", "invalid label"),
            (3, "link", "../README.md"),
            (5, "block", "tovrel-serve maps"),
            (11, "listing", "examples/x.lst"),
            (15, "code", "a `b` c"),
        ])
        self.assertEqual(quotes[6].body, ["#NODE", "a A b"])

    def test_faults_of_form(self):
        cases = [
            ("`journalctl --user -u\n  tovrel-serve`\n", [1, 2]),
            ('"The process\ncannot access the file."\n', [1, 2]),
            ("```\ntovrel2\n", [1]),
        ]
        for guide, lines in cases:
            with self.subTest(guide=guide):
                _, faults = check_guide.extract(guide)
                self.assertEqual([line for line, _ in faults], lines)


class MessagesTest(unittest.TestCase):
    SOURCE = textwrap.dedent("""\
        // "in a comment" is no message
        const char* kProgram = edition == 1 ? "tovrel1" : "tovrel2";
        std::string line = std::string(kProgram) + ": " + what + ": '" + path + "': " + reason;
        fault("cannot read list file", path, "larger than 2 "
              "GiB");
        if (c == '"' || c == '\\'' || n > 1'000) throw Fault{"not a list file or a folder: '" + shown + "'"};
        field[length] = L'\\0'; if (w == L'&' || w == u'"' || m == 0xFF'FF) {}
        printLine(stderr, "tovrel-serve: " + fault.line);
        auto script = R"js(var x = "raw";)js";
        """)

    def test_literals_joined_and_skipped(self):
        self.assertEqual(check_guide.cpp_literals(self.SOURCE), [
            "tovrel1", "tovrel2", ": ", ": '", "': ", "cannot read list file",
            "larger than 2 GiB", "not a list file or a folder: '", "'", "tovrel-serve: ",
        ])

    def test_messages_made_of_literals(self):
        literals = check_guide.cpp_literals(self.SOURCE)
        cases = [
            ("larger than 2 GiB", True),
            ("tovrel2: cannot read list file: '", True),
            ("tovrel-serve: not a list file or a folder: '", True),
            ("tovrel1:", True),
            ("tovrel2: cannot raed list file: '", False),
            ("larger than 3 GiB", False),
            ("tovrel-serve: not a list file: '", False),
        ]
        for piece, made in cases:
            with self.subTest(piece=piece):
                self.assertEqual(check_guide.made_of(piece, literals), made)


class CheckTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        write(self.root, "README.md", "# Title\n\n## Live preview\n\n`tovrel-serve\n  family.lst` and "
                                      "\"Encoding Error!\"\n")
        write(self.root, "windows/README.txt", "C:\\tovrel\\tovrel2.exe C:\\maps\\family.lst\n")
        write(self.root, "examples/family-ko.lst", "#NODE\n길동 남자 홍길동\n")
        write(self.root, "driver/main.cc", 'fault("cannot write page: \'" + path + "\'");\n')
        write(self.root, "system/catalogue_ko.inc",
              '// 한국어\nTOVREL_TEXT(kCannotWritePage, "페이지를 쓸 수 없습니다")\n'
              'TOVREL_TEXT(kOpen,\n            "다른 프로그램이 열어 두고 "\n            "있습니다({0})")\n')
        write(self.root, "system/status.cc", 'text.append(": \'");\ntext.append(": ");\n')
        write(self.root, "docs/shot.png", "")
        write(self.root, "tests/x.py", "")

    def guide_faults(self, guide):
        path = os.path.join(self.root, "docs", "README.ko.md")
        write(self.root, "docs/README.ko.md", guide)
        return check_guide.check(path, self.root)

    def test_a_guide_that_matches(self):
        guide = textwrap.dedent("""\
            # 안내서
            ## 보기
            `tovrel-serve family-ko.lst`는 "Encoding Error!"를 보여 줄 수 있습니다.
            `C:\\tovrel\\tovrel2.exe C:\\maps\\family.lst`, `cannot write page: '...'`, `홍길동`
            `페이지를 쓸 수 없습니다: '...': 다른 프로그램이 열어 두고 있습니다(...)`
            ![그림](shot.png) [README](../README.md#live-preview) [위](#보기) [예제](../examples/)
            ```lst examples/family-ko.lst
            #NODE
            길동 남자 홍길동
            ```
            """)
        self.assertEqual(self.guide_faults(guide), [])

    def test_each_fault_with_its_line_and_text(self):
        guide = textwrap.dedent("""\
            # 안내서
            `tovrel-serve --wirte family.lst`
            "Encoding error!"
            `cannot write pages: '...'`
            `페이지를 쓸 수 없었습니다: '...'`
            [없음](gone.png) [테스트](../tests/x.py) [README](../README.md#tests) [위](#없음)
            ```lst examples/family-ko.lst
            #NODE
            길동 남자 홍길순
            ```
            """)
        reason = "not in README.md, windows/README.txt, the examples or the programs' messages"
        self.assertEqual(self.guide_faults(guide), [
            f"docs/README.ko.md:2: {reason}: tovrel-serve --wirte family.lst",
            f"docs/README.ko.md:3: {reason}: Encoding error!",
            f"docs/README.ko.md:4: {reason}: cannot write pages: '...'",
            f"docs/README.ko.md:5: {reason}: 페이지를 쓸 수 없었습니다: '...'",
            "docs/README.ko.md:6: a link to a file that does not exist: gone.png",
            "docs/README.ko.md:6: a link to a file that the packages do not ship beside the guide: "
            "../tests/x.py",
            "docs/README.ko.md:6: a link to a heading that does not exist: ../README.md#tests",
            "docs/README.ko.md:6: a link to a heading that does not exist: #없음",
            "docs/README.ko.md:7: a listing that is not the file it names: examples/family-ko.lst",
        ])


if __name__ == "__main__":
    unittest.main()
