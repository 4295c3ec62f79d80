#!/usr/bin/env bash
# Times the whole program against a plain build of the main run (scanf, the plain exchange loop,
# printf) and against GNU sort -n on the same random values, and prints each goal's ratio. The
# runs go in pairs, back to back and in alternating order, so that a drift of the machine's speed
# falls on both sides of a pair; a ratio is the median of its pairs' ratios. Also prints the
# program's peak memory. It only prints: missing a goal is reported, not failed.
#
# Usage: benchmarks/compare.sh [INTSORT [PLAIN_MAIN]]   (default: the bench preset's build)
set -euo pipefail
export LC_ALL=C  # sort -n in the plain C locale, and a '.' in EPOCHREALTIME

intsort=${1:-build/bench/intsort}
plain=${2:-build/bench/benchmarks/intsort_plain_main}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A count and that many random 32-bit values, one a line, in $work/N.in; the values alone, as
# sort -n takes them, in $work/N.values.
make_input() {
  awk -v n="$1" 'BEGIN {
    srand(20261221); print n
    for (i = 0; i < n; i++) printf "%d\n", int(rand() * 4294967296) - 2147483648
  }' > "$work/$1.in"
  tail -n +2 "$work/$1.in" > "$work/$1.values"
}

# Microseconds that one run of the command takes, reading the file $1, its output discarded.
microseconds() {
  local input=$1
  shift
  local start=$EPOCHREALTIME
  "$@" < "$input" > /dev/null
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}

# Runs `pairs` pairs of the two commands and prints "their median times in microseconds, the
# median ratio second/first". The commands are strings of the form "INPUT_FILE PROGRAM ARGS...".
compare() {
  local pairs=$1 first=$2 second=$3 i a b
  for ((i = 0; i < pairs; i++)); do
    if ((i % 2 == 0)); then
      a=$(microseconds $first)
      b=$(microseconds $second)
    else
      b=$(microseconds $second)
      a=$(microseconds $first)
    fi
    echo "$a $b"
  done | awk -f "$(dirname "$0")/paired_medians.awk"
}

# Prints one goal's line from compare's output.
report() {
  local work_done=$1 baseline=$2 goal=$3 result=$4
  read -r ours theirs ratio <<< "$result"
  awk -v w="$work_done" -v b="$baseline" -v g="$goal" -v o="$ours" -v t="$theirs" -v r="$ratio" 'BEGIN {
    printf "  %s: intsort %.1f ms, %s %.1f ms: %.2fx (goal: at least %sx, %s)\n",
           w, o, b, t, r, g, (r >= g ? "met" : "MISSED") }'
}

for count in 0 10000 50000 200000; do make_input "$count"; done

# The program and the plain build must agree before their times mean anything.
if ! cmp -s <("$intsort" < "$work/10000.in") <("$plain" < "$work/10000.in"); then
  echo "intsort and the plain build write different output" >&2
  exit 1
fi
# An idle core is clocked down: a few runs first bring it up to speed.
for _ in 1 2 3; do "$intsort" < "$work/50000.in" > /dev/null; done

echo "Whole-program goals (medians of paired runs, higher is faster):"
report "50,000 random values" "plain build of the main run" 25 \
  "$(compare 5 "$work/50000.in $intsort" "$work/50000.in $plain")"
report "10,000 random values" "sort -n" 3 \
  "$(compare 31 "$work/10000.in $intsort" "$work/10000.values sort -n")"

# Peak resident memory, against a run that stores no values: what grows is the values' block.
if [[ -x /usr/bin/time ]]; then
  peak() { /usr/bin/time -f %M "$intsort" < "$1" 2>&1 > /dev/null; }
  empty=$(peak "$work/0.in")
  full=$(peak "$work/200000.in")
  awk -v e="$empty" -v f="$full" -v text="$(stat -c %s "$work/200000.in")" 'BEGIN {
    printf "  memory, 200,000 values: peak %d KiB against %d KiB for none, %d KiB more;", f, e, f - e
    printf " the values take %d KiB, their text %d KiB\n", 200000 * 4 / 1024, text / 1024 }'
else
  echo "  memory: not measured (no /usr/bin/time)"
fi
