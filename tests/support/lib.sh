# shellcheck shell=bash
# What the test scripts share: counted checks, waiting for an event, a free loopback port,
# the first line of a tovrel-serve and the list of the asset tree. Source it from bash.

# How long anything is waited for. A wait is for its event, never a measure of speed: on a
# busy machine events come late, and only a hang should fail.
WAIT_SECONDS=${WAIT_SECONDS:-30}

passed=0
failed=0

# check [-n NAME] COMMAND...: runs one check and counts it. A failed check is named by NAME,
# or by its command, after whatever it printed; with NAME, a passed one prints "ok: NAME".
check() {
  local name=
  if [ "$1" = -n ]; then
    name=$2
    shift 2
  fi
  if "$@"; then
    passed=$((passed + 1))
    [ -z "$name" ] || echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: ${name:-$*}"
  fi
}

# checks_done WHAT: prints "WHAT: N passed, M failed"; fails when a check failed.
checks_done() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# wait_for COMMAND...: runs COMMAND every tenth of a second until it succeeds, for up to
# WAIT_SECONDS; fails when it never did.
wait_for() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# A loopback port that is free now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# serving_origin LOG PID: waits until the tovrel-serve of process PID has written its first
# line into LOG, "tovrel-serve: serving http://HOST:PORT/ on ...", and prints that
# http://HOST:PORT. Fails, printing the log, when the process ends or says nothing first.
serving_origin() {
  local log=$1 pid=$2 origin=
  first_line_origin() {
    origin=$(sed -n '1s|^tovrel-serve: serving \(http://[^ ]*\)/ on .*|\1|p' "$log" | tr -d '\r')
    [ -n "$origin" ] || ! kill -0 "$pid" 2>/dev/null
  }
  wait_for first_line_origin
  if [ -z "$origin" ]; then
    echo "tovrel-serve did not say where it serves:" >&2
    cat "$log" >&2
    return 1
  fi
  echo "$origin"
}

# asset_files BUILD_DIR: the files of the asset tree that BUILD_DIR/assets holds, one path
# relative to the tree a line, as the build wrote them into BUILD_DIR/asset-tree.txt.
asset_files() {
  local list=$1/asset-tree.txt
  if [ ! -s "$list" ]; then
    echo "no list of the asset tree at $list: build $1 first" >&2
    return 1
  fi
  cat "$list"
}

# guide_pictures ROOT: every picture that ROOT's README.md and docs/README.ko.md show, as
# docs/NAME.png, one a line: what the packages must hold for the guides to show them.
guide_pictures() {
  { grep -o '](docs/[^)/]*\.png)' "$1/README.md"; grep -o '](\(docs/\)\?[^)/]*\.png)' "$1/docs/README.ko.md"; } |
    sed 's|^](\(docs/\)\?|docs/|; s|)$||' | sort -u
}

# asset_library BUILD_DIR: the library of BUILD_DIR's asset tree as tovrel-serve names it in
# its banner ("vis-network 10.1.5"), from the build's cache.
asset_library() {
  sed -n 's/^TOVREL_VIS_NAME:INTERNAL=//p' "$1/CMakeCache.txt" | grep . ||
    { echo "no library named in $1/CMakeCache.txt: configure $1 first" >&2; return 1; }
}

# copy_asset_tree BUILD_DIR DEST: copies the files of BUILD_DIR's asset tree, and nothing
# else, into DEST, laid out as in the tree.
copy_asset_tree() {
  local build=$1 dest=$2 file files
  files=$(asset_files "$build") || return 1
  while IFS= read -r file; do
    mkdir -p "$dest/$(dirname "$file")"
    cp "$build/assets/$file" "$dest/$file"
  done <<<"$files"
}
