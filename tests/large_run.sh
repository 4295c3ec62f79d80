#!/usr/bin/env bash
# One whole run of the program on COUNT seeded pseudo-random values over the whole 32-bit range,
# the extremes among them, checked byte for byte against the same values sorted by sort(1): all of
# them, the first half again, then 16.
# Usage: tests/large_run.sh PROGRAM... COUNT (the command that runs the program: an emulator and
# its arguments may come first)
set -euo pipefail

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

{ echo "$count"; cat "$scratch/values"; } | "${program[@]}" >"$scratch/output"
if cmp -s "$scratch/output" "$scratch/expected"; then
  echo "1 passed, 0 failed: $count values sorted and written"
else
  echo "0 passed, 1 failed: the output for $count values differs from the sorted values:"
  cmp "$scratch/output" "$scratch/expected" || true
  exit 1
fi
