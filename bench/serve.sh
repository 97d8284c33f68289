#!/usr/bin/env bash
# Loads tovrel-serve and Debian's nginx (with deploy/nginx/tovrel-assets.conf) on loopback
# with wrk: vis.js (1.8 MB) and vis.css (33 KB), at 1, 16 and 64 keep-alive connections,
# the two servers taking turns for a few bounded runs each. Prints the medians of requests
# per second and of the 99th percentile latency, both as ratios to nginx, and the peak
# resident memory of tovrel-serve after the runs at 64 connections, against these goals:
# at 16 connections at least 70 % of nginx's requests per second for vis.js and 50 % for
# vis.css with a p99 within twice nginx's; at 64 connections at most 16 MiB resident. The
# table also goes to build/bench/serve-summary.md.
#
# Usage: bench/serve.sh [--seconds N] [--rounds N] [--nginx-workers N] [TOVREL_SERVE]
#   TOVREL_SERVE      the program to load (default build/tovrel-serve), started as
#                     `TOVREL_SERVE --listen 127.0.0.1:0`; its first line names its address
#   --seconds N       length of each wrk run (default 5)
#   --rounds N        runs per server, file and number of connections (default 3); the
#                     medians hold up better than one long run on a machine that others
#                     share, since both servers meet the same changes of load
#   --nginx-workers N nginx's worker_processes (default: one per processor, as Debian's
#                     "auto"; the server and wrk share the same processors either way)
# Only 127.0.0.1 is loaded. wrk uses 2 threads (1 for a single connection).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  echo "usage: bench/serve.sh [--seconds N] [--rounds N] [--nginx-workers N] [TOVREL_SERVE]" >&2
  exit 2
}
seconds=5 rounds=3 workers=$(nproc) serve=$root/build/tovrel-serve
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; seconds=$2; shift 2 ;;
    --rounds) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; rounds=$2; shift 2 ;;
    --nginx-workers) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; workers=$2; shift 2 ;;
    -*) usage ;;
    *) serve=$(realpath -- "$1"); shift ;;
  esac
done
cd "$root"
[ -x "$serve" ] || { echo "serve.sh: no program at $serve (build it, or name it)" >&2; exit 1; }
name=$(basename "$serve")

scripts/install-missing.sh nginx wrk curl
scripts/setup-browser.sh
# shellcheck source=tests/support/lib.sh
. tests/support/lib.sh
# shellcheck source=tests/nginx/lib.sh
. tests/nginx/lib.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/tovrel-bench-serve.XXXXXX")
chmod 755 "$work"  # nginx's workers run as nobody when this runs as root
serve_pid=
cleanup() {
  stop_nginx
  if [ -n "$serve_pid" ]; then kill "$serve_pid" 2>/dev/null || true; wait "$serve_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# nginx serves the asset tree of the Release build, by its list.
copy_asset_tree build "$work/assets"
chmod -R a+rX "$work/assets"
nginx_port=$(free_port)
# No access log: tovrel-serve logs only failed requests.
write_nginx_conf "$work/nginx" "$nginx_port" "$work/assets" "$workers" off
start_nginx "$work/nginx" "$nginx_port"

"$serve" --listen 127.0.0.1:0 </dev/null >"$work/serve.out" 2>&1 &
serve_pid=$!
serve_origin=$(serving_origin "$work/serve.out" "$serve_pid")
serve_port=${serve_origin##*:}

declare -A port=([nginx]=$nginx_port [serve]=$serve_port)
files=(vis.js vis.css)
# Both must serve the same files before any figure means something.
for server in nginx serve; do
  for file in "${files[@]}"; do
    url=http://127.0.0.1:${port[$server]}/Graph/vis/dist/$file
    if ! curl -sSf -o "$work/body" "$url" || ! cmp -s "$work/body" "$work/assets/dist/$file"; then
      echo "serve.sh: $url does not give dist/$file of the asset tree" >&2
      exit 1
    fi
  done
done

# Peak resident memory of a process and its children's, in KiB, from /proc.
peak_kib() {
  local pid total=0 kib
  for pid in "$@" $(pgrep -P "$1" || true); do
    kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    total=$((total + kib))
  done
  echo "$total"
}

# wrk's figures of one run: requests/s, p99 in ms, and errors (non-2xx and socket errors).
load() {
  local url=$1 connections=$2 threads=2 out
  [ "$connections" -ge 2 ] || threads=1
  out=$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 5s --latency "$url")
  awk '
    /^Requests\/sec:/ { rps = $2 }
    $1 == "99%" { v = $2; ms = v + 0
      if (v ~ /us$/) ms /= 1000; else if (v ~ /ms$/) ms += 0; else if (v ~ /m$/) ms *= 60000;
      else if (v ~ /s$/) ms *= 1000; p99 = ms }
    /^  Non-2xx or 3xx responses:/ { errors += $NF }
    /^  Socket errors:/ { gsub(/[^0-9 ]/, ""); for (i = 1; i <= NF; i++) errors += $i }
    END { printf "%.1f %.3f %d\n", rps, p99, errors }' <<<"$out"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.0f %%", 100 * a / b; else print "-" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

threads=$(awk '/^Threads:/ { print $2 }' "/proc/$serve_pid/status")
cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
setting="nginx $(/usr/sbin/nginx -v 2>&1 | sed 's|.*/||') with worker_processes $workers ($(nproc) processors;"
setting+=" Debian's \"auto\" is one per processor), sendfile on, no access log; $name"
setting+=" (sha256 $(sha256sum "$serve" | cut -c1-12)) has"
setting+=" $threads threads when idle; wrk $(dpkg-query -W -f='${Version}' wrk) with 2 threads"
setting+=" (1 for one connection), median of $rounds runs of ${seconds} s, keep-alive; $cpu."
echo "$setting"

rows=() goals=()
declare -A peak
for file in "${files[@]}"; do
  for connections in 1 16 64; do
    declare -A rps=() p99=() errors=([nginx]=0 [serve]=0) all_rps=() all_p99=()
    for ((round = 1; round <= rounds; round++)); do
      order=(nginx serve)
      [ $((round % 2)) -eq 1 ] || order=(serve nginx)
      for server in "${order[@]}"; do
        read -r r p e < <(load "http://127.0.0.1:${port[$server]}/Graph/vis/dist/$file" "$connections")
        all_rps[$server]+=" $r" all_p99[$server]+=" $p"
        errors[$server]=$((errors[$server] + e))
        echo "  $file, connections $connections, round $round, $([ "$server" = nginx ] && echo nginx || echo "$name"): $r req/s, p99 $p ms, $e errors"
      done
    done
    for server in nginx serve; do
      # shellcheck disable=SC2086  # the lists are words
      rps[$server]=$(printf '%.0f' "$(median ${all_rps[$server]})")
      # shellcheck disable=SC2086
      p99[$server]=$(printf '%.2f' "$(median ${all_p99[$server]})")
    done
    if [ "$connections" -eq 64 ]; then
      peak[$file]=$(peak_kib "$serve_pid")
      peak[nginx-$file]=$(peak_kib "$nginx_pid")
    fi
    goal=
    if [ "$connections" -eq 16 ]; then
      want=$([ "$file" = vis.js ] && echo 70 || echo 50)
      met=$(awk -v a="${rps[serve]}" -v b="${rps[nginx]}" -v p="${p99[serve]}" -v q="${p99[nginx]}" -v w="$want" \
        'BEGIN { print (a >= w / 100 * b && p <= 2 * q) ? "met" : "missed" }')
      goal="≥ $want %, p99 ≤ 2 ×: $met"
      goals+=("$file at 16 connections: $met")
    fi
    row="| $file | $connections | ${rps[nginx]} | ${rps[serve]} | $(percent "${rps[serve]}" "${rps[nginx]}")"
    row+=" | ${p99[nginx]} | ${p99[serve]} | $(ratio "${p99[serve]}" "${p99[nginx]}")"
    row+=" | ${errors[nginx]} / ${errors[serve]} | $goal |"
    rows+=("$row")
    echo "$row"
  done
done

memory_met=met
for file in "${files[@]}"; do
  [ "${peak[$file]}" -le $((16 * 1024)) ] || memory_met=missed
done
goals+=("memory at 64 connections: $memory_met")

summary=build/bench/serve-summary.md
mkdir -p build/bench
{
  echo "$setting"
  echo
  echo "| file | connections | nginx req/s | $name req/s | ÷ nginx | nginx p99 ms | $name p99 ms | ÷ nginx | errors nginx / $name | goal |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo
  echo "Peak resident memory (VmHWM) after the runs at 64 connections: $name $(mib "${peak[vis.js]}") MiB" \
    "after vis.js, $(mib "${peak[vis.css]}") MiB after vis.css (goal ≤ 16 MiB: $memory_met);" \
    "nginx, master and workers together, $(mib "${peak[nginx-vis.js]}") and $(mib "${peak[nginx-vis.css]}") MiB."
  echo
  goal_list=$(printf '%s; ' "${goals[@]}")
  echo "Goals: ${goal_list%; }."
} >"$summary"
echo
cat "$summary"
echo "(written to $summary)"
