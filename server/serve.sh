#!/usr/bin/env bash
# The publisher's server on loopback: configuration records, the region decision, ad creatives
# and stand-ins for the public services of the region check. nginx runs with every file under
# BUILD_DIR/server (configuration, content, logs, pid), never touching the system's nginx.
#   server/serve.sh start BUILD_DIR    listens on 127.0.0.1:${BAGHCHE_SERVER_PORT:-18480}
#   server/serve.sh stop BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
usage() { echo "usage: server/serve.sh start|stop BUILD_DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
cmd=$1
mkdir -p "$2/server"
prefix="$(cd "$2/server" && pwd)"
port="${BAGHCHE_SERVER_PORT:-18480}"
pidfile="$prefix/run/nginx.pid"
geoip_module=/usr/lib/nginx/modules/ngx_http_geoip_module.so

running() { [ -s "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; }

start() {
  if running; then echo "serve.sh: already running (pid $(cat "$pidfile"))"; return 0; fi
  local missing=()
  command -v nginx >/dev/null 2>&1 || missing+=(nginx-light)
  [ -f "$geoip_module" ] || missing+=(libnginx-mod-http-geoip)
  [ -f /usr/share/GeoIP/GeoIP.dat ] || missing+=(geoip-database)
  command -v rsvg-convert >/dev/null 2>&1 || missing+=(librsvg2-bin)
  if [ ${#missing[@]} -gt 0 ]; then echo "serve.sh: missing ${missing[*]} (./x setup installs them)" >&2; return 1; fi

  rm -rf "$prefix/www" "$prefix/records"
  mkdir -p "$prefix/conf" "$prefix/logs" "$prefix/run" "$prefix/temp"
  cp -R "$here/www" "$prefix/www"
  cp -R "$here/records" "$prefix/records"
  # The ads and the promotion's picture are drawn as SVG and served as PNG.
  while IFS= read -r -d '' svg; do
    rsvg-convert -o "${svg%.svg}.png" "$svg"
    rm "$svg"
  done < <(find "$prefix/www" -name '*.svg' -print0)

  # As root, workers would run as "nobody" and could not read a private build folder.
  local user_line=""
  [ "$(id -u)" -eq 0 ] && user_line="user $(id -un) $(id -gn);"
  sed -e "s|@PREFIX@|$prefix|g" -e "s|@PORT@|$port|g" -e "s|@GEOIP_MODULE@|$geoip_module|g" \
      -e "s|@USER_LINE@|$user_line|g" "$here/nginx.conf.in" >"$prefix/conf/nginx.conf"

  nginx -p "$prefix/" -c conf/nginx.conf -e logs/error.log
  for _ in $(seq 50); do
    running && { echo "serve.sh: publisher server on http://127.0.0.1:$port (files in $prefix)"; return 0; }
    sleep 0.1
  done
  echo "serve.sh: nginx did not start; see $prefix/logs/error.log" >&2
  return 1
}

stop() {
  if ! running; then echo "serve.sh: not running"; rm -f "$pidfile"; return 0; fi
  local pid
  pid="$(cat "$pidfile")"
  kill -QUIT "$pid"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || { rm -f "$pidfile"; echo "serve.sh: stopped"; return 0; }
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null || true
  rm -f "$pidfile"
  echo "serve.sh: stopped (forced)"
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
