#!/usr/bin/env bash
# Runs one play script headless with a fresh data folder.
#   run.sh BINARY ASSETS_DIR SHOTS_DIR SCRIPT
# A line "# args: ..." in the script adds options (--set market=google, --screen 1024x768, ...).
# When SCRIPT.expect exists, each of its lines is an extended regex that must match a trace line,
# in order (later lines match later trace lines); a line starting with "!" must match no line.
set -euo pipefail
bin=$1 assets=$2 shots=$3 script=$4
name=$(basename "$script" .play)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
args=$(sed -n 's/^# args: //p' "$script" | tr '\n' ' ')
# Scripts that do not name a server of their own play offline, so a publisher server left
# running on the default port cannot put a popup over their screen.
case "$args" in *configHost=*|*--offline*) ;; *) args="$args --offline" ;; esac
out="$data/trace.txt"
# shellcheck disable=SC2086
if ! "$bin" play "$script" --assets "$assets" --data-dir "$data" --shots "$shots/$name" $args >"$out"; then
  echo "play script $name failed; last trace lines:"; tail -n 30 "$out"; exit 1
fi
expect="${script%.play}.expect"
[ -f "$expect" ] || exit 0
line=0
while IFS= read -r pattern || [ -n "$pattern" ]; do
  [ -z "$pattern" ] && continue
  case "$pattern" in \#*) continue ;; esac
  if [ "${pattern:0:1}" = "!" ]; then
    if grep -Eq -- "${pattern:1}" "$out"; then echo "$name: unexpected trace line matching: ${pattern:1}"; grep -E -- "${pattern:1}" "$out" | head -3; exit 1; fi
    continue
  fi
  found=$(tail -n +"$((line + 1))" "$out" | grep -En -m1 -- "$pattern" | cut -d: -f1 || true)
  if [ -z "$found" ]; then
    echo "$name: no trace line (after line $line) matches: $pattern"; tail -n 20 "$out"; exit 1
  fi
  line=$((line + found))
done <"$expect"
