#!/usr/bin/env bash
# One whole run of the program on COUNT seeded pseudo-random values over the whole 32-bit range,
# the extremes among them, checked byte for byte against the same values sorted by sort(1): all of
# them, the first half again, then 16.
# Usage: tests/large_run.sh [--every-path] PROGRAM... COUNT (the command that runs the program: an
# emulator and its arguments may come first). With --every-path, PROGRAM is intsort_on_path
# (tests/support/intsort_on_path.cpp), and the run is made on each instruction set it lists.
set -euo pipefail

every_path=false
if [[ $1 == --every-path ]]; then
  every_path=true
  shift
fi
program=("${@:1:$#-1}")
count=${@: -1}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

awk -v count="$count" 'BEGIN {
  srand(20261221)
  for (i = 0; i < count; ++i) {
    if (i == 0) value = -2147483648
    else if (i == 1) value = 2147483647
    else value = int(rand() * 4294967296) - 2147483648
    printf "%d\n", value
  }
}' >"$scratch/values"
sort -n "$scratch/values" >"$scratch/sorted"
{ cat "$scratch/sorted"; head -n $((count / 2)) "$scratch/sorted"; echo 16; } |
  tr '\n' ' ' >"$scratch/expected"

# run LABEL COMMAND...: one run of COMMAND on the values, checked against the expected bytes.
failures=0
run() {
  local label=$1
  shift
  { echo "$count"; cat "$scratch/values"; } | "$@" >"$scratch/output"
  if cmp -s "$scratch/output" "$scratch/expected"; then
    echo "passed: $count values sorted and written$label"
  else
    echo "FAILED: the output for $count values$label differs from the sorted values:"
    cmp "$scratch/output" "$scratch/expected" || true
    failures=$((failures + 1))
  fi
}

if $every_path; then
  # The Windows program writes its line feeds as CR LF.
  mapfile -t paths < <("${program[@]}" | tr -d '\r')
  ((${#paths[@]} > 0)) || { echo "0 passed, 1 failed: no instruction set listed"; exit 1; }
  for path in "${paths[@]}"; do run " on $path" "${program[@]}" "$path"; done
  runs=${#paths[@]}
else
  run "" "${program[@]}"
  runs=1
fi
echo "$((runs - failures)) passed, $failures failed"
((failures == 0))
