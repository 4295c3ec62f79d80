#!/usr/bin/env bash
# The sort on threads where other work or the system takes processors from it, as whole runs of
# the program timed in pairs against one thread, back to back and in alternating order:
#   - four sorts at once on five processors, each asked for as many threads as it may use, against
#     four one-thread sorts at once on the same processors;
#   - a sort on five processors cut to the first of them by `taskset -a -p` a quarter of a second
#     after its start, against one thread on that processor throughout;
#   - where the script runs as root: a sort asked for five threads as a user whom the limit on
#     processes lets start only one more thread, against one thread under the same limit.
# Each line prints the median times and the median ratio of the pairs beside its goal (a time at
# most that many times the other's). It only prints: missing a goal is reported, not failed.
# Needs five processors and util-linux's taskset (and setpriv and prlimit for the limit).
#
# Usage: benchmarks/thread_load.sh [INTSORT [COUNT [PAIRS]]]
#        (default: the bench preset's build, 400,000 values, 5 pairs)
set -euo pipefail
export LC_ALL=C  # a '.' in EPOCHREALTIME

intsort=$(realpath "${1:-build/bench/intsort}")
count=${2:-400000}
pairs=${3:-5}
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

processors=$(taskset -c -p $$ | sed 's/.*: //')
if (($(nproc) < 5)); then
  echo "thread loads: not measured (needs 5 processors, the process may use $(nproc))"
  exit 0
fi
# The first five processors the process may use, and the first of them.
five=$(taskset -c -p $$ | sed 's/.*: //' | awk -F, '{
  n = 0
  for (i = 1; i <= NF && n < 5; i++) {
    split($i, r, "-"); if (r[2] == "") r[2] = r[1]
    for (c = r[1]; c <= r[2] && n < 5; c++) { list = list (n ? "," : "") c; n++ }
  }
  print list }')
one=${five%%,*}

awk -v n="$count" 'BEGIN {
  srand(20261226); print n
  for (i = 0; i < n; i++) printf "%d\n", int(rand() * 4294967296) - 2147483648
}' > "$work/values.in"
chmod 644 "$work/values.in"

# Microseconds that the command given as arguments takes.
microseconds() {
  local start=$EPOCHREALTIME
  "$@"
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}

sort_once() { INTSORT_THREADS=$1 taskset -c "$2" "$intsort" < "$work/values.in" > /dev/null; }

four_at_once() {
  local pids=() i
  for i in 1 2 3 4; do
    sort_once "$1" "$five" &
    pids+=($!)
  done
  wait "${pids[@]}"
}

cut_to_one() {
  INTSORT_THREADS=0 taskset -c "$five" "$intsort" < "$work/values.in" > /dev/null &
  local pid=$!
  (sleep 0.25 && taskset -a -p -c "$one" "$pid" > /dev/null 2>&1) &
  local cutter=$!
  wait "$pid"
  kill "$cutter" 2> /dev/null || true
  wait "$cutter" 2> /dev/null || true
}

under_limit() {
  INTSORT_THREADS=$1 taskset -c "$five" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    prlimit --nproc=2 "$intsort" < "$work/values.in" > /dev/null
}

# Runs `pairs` pairs of the two commands (each a function and its arguments, as one string) and
# prints "their median times in milliseconds, the median ratio of the first's to the second's".
compare() {
  local ours=$1 theirs=$2 i a b
  for ((i = 0; i < pairs; i++)); do
    if ((i % 2 == 0)); then
      a=$(microseconds $ours)
      b=$(microseconds $theirs)
    else
      b=$(microseconds $theirs)
      a=$(microseconds $ours)
    fi
    echo "$b $a"
  done | awk -f "$(dirname "$0")/paired_medians.awk" | awk '{ print $2, $1, $3 }'
}

report() {
  local what=$1 goal=$2 result=$3
  read -r ours theirs ratio <<< "$result"
  awk -v w="$what" -v g="$goal" -v o="$ours" -v t="$theirs" -v r="$ratio" 'BEGIN {
    printf "  %s: %d ms against %d ms: %.2fx the time (goal: at most %sx, %s)\n",
           w, o, t, r, g, (r <= g ? "met" : "MISSED") }'
}

printf "Threads under load, %d values, processors %s of %s (medians of %d pairs):\n" \
  "$count" "$five" "$processors" "$pairs"
report "four sorts at once on 5 processors, threads against one thread each" 1.1 \
  "$(compare "four_at_once 0" "four_at_once 1")"
report "threads cut to one processor after 0.25 s, against one thread there" 1.2 \
  "$(compare "cut_to_one" "sort_once 1 $one")"
if [[ $(id -u) == 0 ]] && command -v setpriv > /dev/null && command -v prlimit > /dev/null; then
  report "five threads asked where the limit on processes lets two start" 1.05 \
    "$(compare "under_limit 0" "under_limit 1")"
else
  echo "  the limit on processes: not measured (needs root to run as another user)"
fi
