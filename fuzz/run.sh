#!/usr/bin/env bash
# Runs every fuzz target built by `cmake --workflow --preset fuzz` for a bounded time, starting from
# its committed seed corpus (fuzz/corpus/<name>/), and fails on any finding: a crash, a sanitizer
# report, a mismatch against a model, a leak, a hang or runaway memory. The corpus is only read;
# inputs found to add coverage go to a scratch folder. A finding is kept under build/fuzz/findings/
# and shown; add it to the target's corpus as a regression input once mended.
# Usage: fuzz/run.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=build/fuzz/findings
mkdir -p "$findings"

failed=0
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  fuzzer=build/fuzz/fuzz/${name}_fuzzer
  mkdir -p "$scratch/$name"
  log=$scratch/$name.log
  rm -f "$findings/$name"-*
  # -close_fd_mask=2: the main run's refusals would otherwise fill the log; libFuzzer and the
  # sanitizers keep writing their reports to a copy of standard error.
  if "$fuzzer" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 -close_fd_mask=2 \
      -artifact_prefix="$findings/$name-" "$scratch/$name" "$corpus" >"$log" 2>&1; then
    outcome="no finding"
  else
    outcome="FINDING"
    failed=1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz $name: ${executions:-?} executions in ${seconds} s, $(ls "$scratch/$name" | wc -l) new inputs, $outcome"
  if [[ $outcome != "no finding" ]]; then
    tail -n 40 "$log"
    for artifact in "$findings/$name"-*; do
      [[ -e $artifact ]] || continue
      echo "kept $artifact:"
      od -A d -c "$artifact" | head -n 20
      # Replayed alone, the target prints what differed.
      "$fuzzer" "$artifact" 2>&1 | grep -E '^(finding|input)' || true
    done
  fi
done
exit "$failed"
