#!/usr/bin/env bash
# Fetches the pinned emoji icon set into <repo>/.cache/art and unpacks the files the art step
# reads (icons.json, info.json, package.json). The tarball must match the sha512 in tools/art.lock,
# so a changed or tampered package never reaches the game. Safe to run again: when the unpacked
# files are there for the locked integrity it returns at once without touching the network.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
lock="$here/art.lock"
cache="${BAGHCHE_ART_CACHE:-$root/.cache/art}"

fail() { echo "fetch_art: $*" >&2; exit 1; }

for tool in npm node tar; do
  command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is not installed (Debian packages: nodejs npm tar; run ./x setup)"
done
[ -f "$lock" ] || fail "missing lock file $lock"

lockValue() {
  local v
  v="$(sed -n "s/^$1=//p" "$lock" | head -n 1)"
  [ -n "$v" ] || fail "$lock has no '$1=' line"
  printf '%s' "$v"
}
package="$(lockValue package)"
version="$(lockValue version)"
integrity="$(lockValue integrity)"

marker="$cache/fetched"
unpacked=(icons.json info.json package.json)

alreadyDone() {
  [ -f "$marker" ] && [ "$(cat "$marker")" = "$package@$version $integrity" ] || return 1
  local f
  for f in "${unpacked[@]}"; do [ -s "$cache/$f" ] || return 1; done
}

if alreadyDone; then
  exit 0
fi

# npm names a scoped package's tarball "<scope>-<name>-<version>.tgz" without the "@".
tarball="$cache/$(printf '%s' "$package" | sed 's/^@//; s#/#-#')-$version.tgz"

sha512Of() {
  node -e 'const c=require("crypto"),fs=require("fs");
    process.stdout.write("sha512-"+c.createHash("sha512").update(fs.readFileSync(process.argv[1])).digest("base64"))' "$1"
}

mkdir -p "$cache"
work="$(mktemp -d "$cache/.fetch.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A tarball left by an earlier run is reused when it still verifies; otherwise fetch it afresh.
if [ ! -f "$tarball" ] || [ "$(sha512Of "$tarball")" != "$integrity" ]; then
  echo "fetch_art: fetching $package@$version"
  (cd "$work" && npm pack --silent "$package@$version" >/dev/null) ||
    fail "npm pack $package@$version failed (is the npm registry reachable?)"
  got="$(find "$work" -maxdepth 1 -name '*.tgz' | head -n 1)"
  [ -n "$got" ] || fail "npm pack produced no tarball for $package@$version"
  actual="$(sha512Of "$got")"
  if [ "$actual" != "$integrity" ]; then
    fail "integrity mismatch for $package@$version
  expected (tools/art.lock): $integrity
  downloaded:                $actual
Refusing to use it. If the version was changed on purpose, update tools/art.lock from 'npm view $package@$version dist.integrity'."
  fi
  mv -f "$got" "$tarball"
fi

mkdir -p "$work/unpack"
tar -xzmf "$tarball" -C "$work/unpack" "${unpacked[@]/#/package/}" ||
  fail "could not unpack ${unpacked[*]} from $tarball"
for f in "${unpacked[@]}"; do mv -f "$work/unpack/package/$f" "$cache/$f"; done
printf '%s' "$package@$version $integrity" >"$marker"
echo "fetch_art: $package@$version ready in $cache"
