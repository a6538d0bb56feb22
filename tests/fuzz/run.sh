#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each from a copy of its committed corpus. A crash, leak or
# sanitizer report fails the run and leaves the input in the build folder to add to the corpus.
#   run.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$1 seconds=${2:-12}
here=$(cd "$(dirname "$0")" && pwd)
work="$build/fuzz-runs"
rm -rf "$work"; mkdir -p "$work"
export LSAN_OPTIONS="suppressions=$here/lsan.supp" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
for target in "$build"/tests/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  cp -r "$here/corpus/$name" "$work/$name"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/$name-" "$work/$name" \
      >"$work/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -Eo 'Done [0-9]+ runs' "$work/$name.log" || echo done) without a finding"
  else
    echo "fuzz $name: FINDING"; grep -E 'ERROR|SUMMARY|Test unit written' "$work/$name.log" | head -5
    status=1
  fi
done
exit $status
