# shellcheck shell=bash disable=SC2154  # $root comes from the script that sources this
# Shared by tests/nginx/run.sh and bench/serve.sh: runs Debian's nginx with
# deploy/nginx/tovrel-assets.conf on a loopback port, in the foreground, with its pid file,
# logs and temporary files in a folder of its own. Source it after tests/support/lib.sh, with
# $root set to the repository.

# Writes $1/nginx.conf: the http settings of Debian's /etc/nginx/nginx.conf around the site
# file as committed, with only its listen lines (one on 127.0.0.1:$2) and its asset folder
# ($3) replaced. $4: worker processes; $5: "on" or "off" for the access log.
write_nginx_conf() {
  local dir=$1 port=$2 assets=$3 workers=$4 access=$5 site=$root/deploy/nginx/tovrel-assets.conf
  mkdir -p "$dir/tmp"
  sed -e "s|^\( *\)listen 80;|\1listen 127.0.0.1:$port;|" -e '/^ *listen \[::\]:80;/d' \
    -e "s|alias /usr/share/tovrel/assets/;|alias $assets/;|" "$site" >"$dir/site.conf"
  if [ "$(grep -c "listen 127.0.0.1:$port;\|alias $assets/;" "$dir/site.conf")" != 2 ] ||
    grep -q '^ *listen [^1]' "$dir/site.conf"; then
    echo "$site: its listen lines or its alias line are no longer as this script expects" >&2
    return 1
  fi
  local log="$dir/access.log"
  [ "$access" = on ] || log=off
  cat >"$dir/nginx.conf" <<CONF
worker_processes $workers;
pid $dir/nginx.pid;
events {
    worker_connections 768;
}
http {
    sendfile on;
    tcp_nopush on;
    types_hash_max_size 2048;
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log $log;
    gzip on;
    client_body_temp_path $dir/tmp/body;
    proxy_temp_path $dir/tmp/proxy;
    fastcgi_temp_path $dir/tmp/fastcgi;
    uwsgi_temp_path $dir/tmp/uwsgi;
    scgi_temp_path $dir/tmp/scgi;
    include $dir/site.conf;
}
CONF
}

# Starts nginx on the configuration in $1 listening on port $2, not as a daemon, and waits
# until it answers. Sets nginx_pid. Its error log is $1/error.log.
start_nginx() {
  local dir=$1 port=$2
  /usr/sbin/nginx -p "$dir" -e "$dir/error.log" -c "$dir/nginx.conf" -g 'daemon off;' \
    </dev/null >>"$dir/error.log" 2>&1 &
  nginx_pid=$!
  answers() { curl -s -o /dev/null "http://127.0.0.1:$port/"; }
  answers_or_ended() { answers || ! kill -0 "$nginx_pid" 2>/dev/null; }
  wait_for answers_or_ended || true
  if ! answers; then
    echo "nginx did not start on 127.0.0.1:$port:" >&2
    cat "$dir/error.log" >&2
    stop_nginx
    return 1
  fi
}

# Stops the nginx that start_nginx started, by its pid.
stop_nginx() {
  [ -n "${nginx_pid:-}" ] || return 0
  kill -TERM "$nginx_pid" 2>/dev/null || true
  wait "$nginx_pid" 2>/dev/null || true
  nginx_pid=
}
