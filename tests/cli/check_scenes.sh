#!/usr/bin/env bash
# check-scenes: every shipped scene and template loads; a damaged copy stops with exit status 2
# naming the file, the place and the reason; a broken play script names its line.
set -uo pipefail
bin=$1 assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" check-scenes --assets "$assets" --data-dir "$work/data" >"$work/out" 2>&1 || { cat "$work/out"; fail "the shipped scenes do not all load"; }

mkdir -p "$work/scenes"
sed 's/"orthographicSize": 5.4/"orthographicSize": "wide"/' "$assets/scenes/logo.json" >"$work/scenes/logo.json"
"$bin" check-scenes --assets "$assets" --data-dir "$work/data" "$work/scenes/logo.json" >"$work/out" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a damaged scene gave status $status"
grep -q "$work/scenes/logo.json: objects\[0\](Main Camera)/components\[0\](Camera).orthographicSize: expected a number" "$work/out" ||
  { cat "$work/out"; fail "the error does not name file, place and reason"; }

head -c 200 "$assets/scenes/logo.json" >"$work/scenes/cut.json"
"$bin" check-scenes --assets "$assets" --data-dir "$work/data" "$work/scenes/cut.json" >"$work/out" 2>&1
[ $? -eq 2 ] && grep -q "cut.json: line" "$work/out" || { cat "$work/out"; fail "a cut-off scene is not reported with its line"; }

printf 'wait 1\ntap object Nowhere\n' >"$work/bad.play"
"$bin" play "$work/bad.play" --assets "$assets" --data-dir "$work/data" --offline >/dev/null 2>"$work/err"
[ $? -eq 2 ] && grep -q "bad.play:2: no active object \"Nowhere\"" "$work/err" || { cat "$work/err"; fail "a missing object is not named with its line"; }
printf 'wait 1\njump px 1 2\n' >"$work/bad.play"
"$bin" play "$work/bad.play" --assets "$assets" --data-dir "$work/data" --offline >/dev/null 2>"$work/err"
[ $? -eq 2 ] && grep -q "bad.play:2: unknown command \"jump\"" "$work/err" || { cat "$work/err"; fail "an unknown command is not named with its line"; }
printf 'expect-scene home\n' >"$work/bad.play"
"$bin" play "$work/bad.play" --assets "$assets" --data-dir "$work/data" --offline >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "expect-scene of the wrong scene did not exit 1"
echo "check-scenes and play script errors behave"
