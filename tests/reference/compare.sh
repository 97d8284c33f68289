#!/usr/bin/env bash
# Cross-checks tovrel2 and tovrel1 against the independent Python converter
# (tests/reference/reference.py) on random list files (tests/reference/generate.py).
#
#   tests/reference/compare.sh [COUNT [SEED]]
#
# COUNT list files (default 500) are made under BIN/reference/lists; each is converted
# by both programs and by the reference for both editions, and the pages are compared
# byte for byte; the findings with their lines that tovrel-serve --check prints, and its
# exit status, are compared with the reference's reading (edition "f" in the report).  For
# the file faults (the reference exits 1) the program must exit 1, print exactly one line on
# standard error, nothing on standard output, and leave the list file and any page file as
# they were.  The first differences are shown, then the line "N passed, M failed" (one
# comparison per list file and edition, and one of the findings); the exit status is 1 when
# anything failed.
#
# SEED may also come from TOVREL_REFERENCE_SEED (default 1).
# BIN (default build) is the directory holding the programs; JOBS (default 2) the number
# of list files converted at the same time; SHOW (default 5) how many failures to show;
# REF another reference converter (to try the comparison itself on a deliberately wrong one).

set -u
cd "$(dirname "$0")/../.." || exit 2
COUNT=${1:-500}
SEED=${2:-${TOVREL_REFERENCE_SEED:-1}}
BIN=${BIN:-build}
JOBS=${JOBS:-2}
SHOW=${SHOW:-5}
REF=${REF:-tests/reference/reference.py}

for ed in 1 2; do
  if [ ! -x "$BIN/tovrel$ed" ]; then
    echo "missing $BIN/tovrel$ed: build first (scripts/build.sh)" >&2
    exit 2
  fi
done
BIN=$(cd "$BIN" && pwd)
OUT=$BIN/reference

rm -rf "$OUT"
mkdir -p "$OUT/lists" "$OUT/work"
python3 tests/reference/generate.py --seed "$SEED" --count "$COUNT" --out "$OUT/lists" \
  > "$OUT/manifest" || exit 2
# The page of each list file, line for line.
python3 tests/page_path.py < "$OUT/manifest" > "$OUT/pages" || exit 2

state_of() {
  if [ -L "$1" ] || [ -e "$1" ]; then
    if [ -d "$1" ]; then echo dir; else sha1sum < "$1" | cut -c1-40; fi
  else
    echo absent
  fi
}

# check INDEX EDITION PATH PAGE: one comparison; prints "pass" or "fail" lines into the
# worker's result file, and keeps the evidence of a failure under $OUT/work/INDEX.EDITION.
check() {
  local i=$1 ed=$2 path=$3 page=$4 w="$OUT/work/$1.$2" before_page before_list rc_ref rc why=""
  before_page=$(state_of "$page")
  before_list=$(state_of "$path")
  python3 "$REF" "$ed" "$path" > "$w.ref" 2> "$w.referr"
  rc_ref=$?
  "$BIN/tovrel$ed" "$path" > "$w.out" 2> "$w.err"
  rc=$?
  if [ "$rc_ref" -eq 0 ]; then
    if [ "$rc" -ne 0 ]; then why="exit status $rc, expected 0"
    elif [ -s "$w.out" ] || [ -s "$w.err" ]; then why="printed something"
    elif [ ! -f "$page" ]; then why="no page written"
    elif ! cmp -s "$w.ref" "$page"; then why="page differs"; cp "$page" "$w.page"
    fi
  elif [ "$rc_ref" -eq 1 ]; then
    if [ "$rc" -ne 1 ]; then why="exit status $rc, expected 1 (file fault)"
    elif [ -s "$w.out" ]; then why="printed on standard output"
    elif [ "$(wc -l < "$w.err")" -ne 1 ]; then why="standard error is not one line"
    elif [ "$(state_of "$page")" != "$before_page" ]; then why="page file changed"
    elif [ "$(state_of "$path")" != "$before_list" ]; then why="list file changed"
    fi
    if [ -n "$why" ] && [ -f "$page" ]; then cp "$page" "$w.page"; fi
  else
    why="reference failed: $(head -c 300 "$w.referr")"
  fi
  if [ -z "$why" ]; then
    echo "pass $i $ed"
    rm -f "$w.ref" "$w.referr" "$w.out" "$w.err"
  else
    printf 'fail %s %s %s\t%s\n' "$i" "$ed" "$why" "$path"
  fi
}

# check_findings INDEX PATH: the findings with their lines that tovrel-serve --check prints,
# and its exit status, against the reference's reading of the same file. A list file that
# cannot be read at all is left to the comparisons of the pages.
check_findings() {
  local i=$1 path=$2 w="$OUT/work/$1.f" rc_ref rc
  # A list file named as a page is taken for a page, which tovrel-serve refuses.
  local lower=${path,,}
  if [[ $lower == *.htm || $lower == *.html ]]; then
    "$BIN/tovrel-serve" --check "$path" > "$w.out" 2> "$w.err"
    rc=$?
    if [ "$rc" -ne 1 ] || [ -s "$w.out" ] || ! grep -q "not a list file or a folder" "$w.err"; then
      printf 'fail %s f a page was not refused (exit status %s)\t%s\n' "$i" "$rc" "$path"
    else
      echo "pass $i f"
      rm -f "$w.out" "$w.err"
    fi
    return
  fi
  python3 "$REF" check "$path" > "$w.ref" 2> "$w.referr"
  rc_ref=$?
  if [ "$rc_ref" -gt 1 ]; then rm -f "$w.ref" "$w.referr"; return; fi
  "$BIN/tovrel-serve" --check "$path" > "$w.out" 2> "$w.err"
  rc=$?
  if [ "$rc" -ne "$rc_ref" ]; then
    printf 'fail %s f exit status %s, expected %s\t%s\n' "$i" "$rc" "$rc_ref" "$path"
  elif ! cmp -s "$w.ref" "$w.out"; then
    printf 'fail %s f findings differ\t%s\n' "$i" "$path"
  else
    echo "pass $i f"
    rm -f "$w.ref" "$w.referr" "$w.out" "$w.err"
  fi
}

worker() {
  local k=$1 i=0 path page
  while IFS= read -r path && IFS= read -r page <&3; do
    if [ $((i % JOBS)) -eq "$k" ]; then
      check "$i" 2 "$path" "$page"
      check "$i" 1 "$path" "$page"
      if [ -x "$BIN/tovrel-serve" ]; then check_findings "$i" "$path"; fi
    fi
    i=$((i + 1))
  done < "$OUT/manifest" 3< "$OUT/pages"
}

start=$(date +%s)
pids=()
for ((k = 0; k < JOBS; k++)); do
  worker "$k" > "$OUT/results.$k" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

# No argument: nothing is read or written, nothing printed, exit status 0.
noarg=$(mktemp -d "$OUT/noarg.XXXXXX")
for ed in 1 2; do
  (cd "$noarg" && "$BIN/tovrel$ed" > ../noarg.out 2>&1)
  rc=$?
  if [ "$rc" -eq 0 ] && [ ! -s "$OUT/noarg.out" ] && [ -z "$(ls -A "$noarg")" ]; then
    echo "pass noarg $ed"
  else
    printf 'fail noarg %s no argument: exit %s, output or files left\t-\n' "$ed" "$rc"
  fi >> "$OUT/results.0"
done

# A page with tabs shown as "\t", other control characters, CR and invalid bytes as
# escapes, and "$" at each line end; other text stays readable.
visible() {
  python3 -c '
import sys
for line in open(sys.argv[1], "rb").read().decode("utf-8", "backslashreplace").split("\n"):
    print("".join(c if c >= " " and c != "\x7f" else "\\x%02x" % ord(c) if c != "\t" else "\\t"
                  for c in line) + "$")
' "$1"
}

cat "$OUT"/results.* > "$OUT/results"
passed=$(grep -c '^pass ' "$OUT/results")
failed=$(grep -c '^fail ' "$OUT/results")

shown=0
while IFS= read -r line && [ "$shown" -lt "$SHOW" ]; do
  read -r _ i ed _ <<< "$line"
  echo "=== list file $i, edition $ed: ${line#fail * * }"
  w="$OUT/work/$i.$ed"
  if [ "$ed" = f ]; then
    diff -u --label reference --label tovrel-serve "$w.ref" "$w.out" | head -40
  elif [ -f "$w.page" ] && [ -s "$w.ref" ]; then
    diff -u --label reference --label program <(visible "$w.ref") <(visible "$w.page") | head -40
  elif [ -s "$w.err" ]; then
    echo "program standard error:"; head -5 "$w.err"
  fi
  shown=$((shown + 1))
done < <(grep '^fail ' "$OUT/results" | sort -k2,2n -k3,3n)

echo "list files: $COUNT (seed $SEED), time: $(( $(date +%s) - start )) s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
