#!/usr/bin/env bash
# Runs every fuzz target from a copy of its committed corpus, sharing TOTAL_SECONDS between them.
# A crash, leak or sanitizer report fails the run and leaves the input in the build folder to add
# to the corpus. The mutations follow BAGHCHE_FUZZ_SEED (1 unless set), so a test run tries the
# same inputs each time and a finding can be reproduced; set another seed, or 0 for a new one
# each run, to search further.
#   run.sh BUILD_DIR [TOTAL_SECONDS]
set -euo pipefail
build=$1 total=${2:-60}
targets=("$build"/tests/fuzz/*_fuzz)
[ -x "${targets[0]}" ] || { echo "fuzz: no targets in $build/tests/fuzz" >&2; exit 1; }
seconds=$(( (total + ${#targets[@]} - 1) / ${#targets[@]} ))
here=$(cd "$(dirname "$0")" && pwd)
work="$build/fuzz-runs"
rm -rf "$work"; mkdir -p "$work"
export LSAN_OPTIONS="suppressions=$here/lsan.supp" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
for target in "${targets[@]}"; do
  name=$(basename "$target" _fuzz)
  cp -r "$here/corpus/$name" "$work/$name"
  if "$target" -max_total_time="$seconds" -seed="${BAGHCHE_FUZZ_SEED:-1}" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/$name-" "$work/$name" \
      >"$work/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -Eo 'Done [0-9]+ runs' "$work/$name.log" || echo done) without a finding"
  else
    echo "fuzz $name: FINDING"; grep -E 'ERROR|SUMMARY|Test unit written' "$work/$name.log" | head -5
    status=1
  fi
done
exit $status
