#!/usr/bin/env bash
# The organisation's asset server: Debian's nginx with deploy/nginx/tovrel-assets.conf on a
# free loopback port, serving the asset tree of a build for that server (in build-nginx/),
# copied by the build's list of it. Every asset must come back byte for byte with its type,
# HEAD must send no body, other methods get 405, and nothing outside the tree is served; then
# a page converted by that build's tovrel2 must draw in Chromium with everything loaded from
# it. Ends with "nginx: N passed, M failed"; exit status 1 when any check failed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"

scripts/install-missing.sh nginx curl
scripts/setup-browser.sh
. tests/support/lib.sh
. tests/nginx/lib.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/tovrel-nginx.XXXXXX")
# Run as root, nginx's workers read the tree as the user nobody.
chmod 755 "$work"
trap 'stop_nginx; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

# nginx holds its port from the start; the build for its address fills the tree after.
mkdir "$work/assets"
chmod 755 "$work/assets"
port=$(free_port)
origin=http://127.0.0.1:$port
write_nginx_conf "$work/nginx" "$port" "$work/assets" 1 on
start_nginx "$work/nginx" "$port"
echo "nginx $(/usr/sbin/nginx -v 2>&1 | sed 's|.*/||') on $origin, serving $work/assets"

build_log=$work/build.log
if ! { nice cmake -S . -B build-nginx -G Ninja -DTOVREL_BUILD_TESTS=OFF \
  -DTOVREL_ASSET_BASE="$origin" && nice cmake --build build-nginx --target tovrel2 tovrel_assets; } \
  >"$build_log" 2>&1; then
  cat "$build_log"
  echo "nginx: the build for $origin failed"
  exit 1
fi
copy_asset_tree build-nginx "$work/assets"
chmod -R a+rX "$work/assets"
# A file beside the tree, and a link to it inside the tree: neither may be served.
echo 'not an asset' >"$work/secret.txt"
ln -s ../../secret.txt "$work/assets/dist/secret.txt"

# Sends the raw requests given as arguments on one connection (the last one closes it)
# and prints the whole reply.
raw() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  local i close
  for ((i = 1; i <= $#; i++)); do
    close=
    [ "$i" -lt $# ] || close=$'Connection: close\r\n'
    printf '%s HTTP/1.1\r\nHost: 127.0.0.1\r\n%s\r\n' "${!i}" "$close" >&3
  done
  timeout "$WAIT_SECONDS" cat <&3
  exec 3<&-
}

content_type() {
  case $1 in
  *.js) echo 'text/javascript; charset=utf-8' ;;
  *.css) echo 'text/css; charset=utf-8' ;;
  *.png) echo image/png ;;
  *.jpg) echo image/jpeg ;;
  *.txt) echo 'text/plain; charset=utf-8' ;;
  *) echo application/octet-stream ;;
  esac
}

asset_served() {
  local file=$1 url=$origin/Graph/vis/${1#"$work/assets/"} got
  got=$(curl -sS -D "$work/headers" -o "$work/body" -w '%{http_code} %{content_type}' "$url")
  [ "$got" = "200 $(content_type "$file")" ] || { echo "$url: $got"; return 1; }
  cmp "$file" "$work/body" || return 1
  grep -qi "^content-length: $(stat -c %s "$file")"$'\r$' "$work/headers" ||
    { echo "$url: wrong length"; cat "$work/headers"; return 1; }
  grep -qi '^cache-control: public, max-age=31536000, immutable'$'\r$' "$work/headers" ||
    { echo "$url: no long cache lifetime"; cat "$work/headers"; return 1; }
}

# HEAD and then GET of the picture on one connection: the HEAD reply must end at its blank
# line, where the reply to the GET begins, and carry the length of the file.
head_without_body() {
  local jpg=$work/assets/img/tovrel.jpg
  raw 'HEAD /Graph/vis/img/tovrel.jpg' 'GET /Graph/vis/img/tovrel.jpg' >"$work/reply"
  local first_end size
  first_end=$(grep -abo $'^\r$' "$work/reply" | head -1 | cut -d: -f1)
  size=$(stat -c %s "$jpg")
  head -c "$first_end" "$work/reply" | grep -q $'^HTTP/1.1 200 OK\r$' ||
    { echo 'HEAD was not answered 200:'; head -c 2000 "$work/reply"; return 1; }
  head -c "$first_end" "$work/reply" | grep -qi "^content-length: $size"$'\r$' ||
    { echo 'HEAD gave no length of the file'; return 1; }
  [ "$(tail -c +$((first_end + 3)) "$work/reply" | head -c 15)" = 'HTTP/1.1 200 OK' ] ||
    { echo 'the HEAD reply is followed by more than the GET reply:'; head -c 2000 "$work/reply"; return 1; }
  cmp <(tail -c "$size" "$work/reply") "$jpg"
}

# Any other method gets 405, on a file of the tree or anywhere else.
refused() {
  local method=$1 path got
  for path in /Graph/vis/dist/vis.js /Graph/vis/dist/missing.js /; do
    got=$(curl -sS -X "$method" -d 'x=1' -D "$work/headers" -o /dev/null -w '%{http_code}' \
      "$origin$path")
    [ "$got" = 405 ] || { echo "$method $path: $got"; return 1; }
    grep -qi '^allow: GET, HEAD'$'\r$' "$work/headers" || { echo "$method $path: no Allow header"; return 1; }
  done
}

# PATH STATUS: the path, sent as it is, gets that status and never the secret.
not_served() {
  local path=$1 want=$2 got
  got=$(curl -sS --path-as-is -o "$work/body" -w '%{http_code}' "$origin$path")
  [ "$got" = "$want" ] || { echo "$path: $got, not $want"; return 1; }
  ! grep -q 'not an asset' "$work/body" || { echo "$path: gave the secret"; return 1; }
}

echo "== The asset tree"
while IFS= read -r file; do
  check -n "GET $file" asset_served "$work/assets/$file"
done < <(asset_files build-nginx)
check -n 'HEAD sends no body' head_without_body
for method in POST PUT DELETE PATCH OPTIONS PROPFIND; do
  check -n "$method is refused" refused "$method"
done
while read -r path status; do
  check -n "$path gives $status" not_served "$path" "$status"
done <<'PATHS'
/ 404
/secret.txt 404
/Graph/vis 404
/Graph/vis/ 404
/Graph/vis/dist/ 404
/Graph/vis/dist/img/network/ 404
/Graph/vis/dist/missing.js 404
/Graph/vis/dist/vis.js.map 404
/Graph/vis/dist/secret.txt 404
/Graph/vis../secret.txt 404
/Graph/vis/../secret.txt 404
/Graph/vis/dist/../../secret.txt 404
/Graph/vis/%2e%2e/secret.txt 404
/Graph/vis/%2E%2E%2Fsecret.txt 404
/Graph/vis/..%2f..%2fsecret.txt 404
/Graph/vis/dist/..%5c..%5csecret.txt 404
/Graph/vis//..//secret.txt 404
/Graph/vis/dist/vis.js%00 400
PATHS

echo "== A page drawn through it"
cp -r examples "$work/pages"
(cd "$work/pages" && "$root/build-nginx/tovrel2" showcase.lst)
check -n 'Chromium draws showcase.htm from disk, loading everything from nginx' \
  node tests/nginx/draw.mjs "$work/pages/showcase.htm" "$origin"

checks_done nginx
