#!/usr/bin/env bash
# Whole runs of the program under faults of its surroundings that a one-line run test cannot set
# up: standard input or output closed, an input pipe that stays open after the last value the run
# needs, and a flood of white space before the count. Each case checks the exact bytes written,
# standard error and the exit status, and each run has a time limit of its own, so that a run which
# hangs fails here, named, rather than at the test's limit.
# Usage: tests/fault_runs.sh [--no-closed-descriptors] PROGRAM... (the command that runs the
# program: an emulator and its arguments may come first). --no-closed-descriptors leaves out the
# runs with standard input or output closed, for a program run under Wine: there the first file
# that Wine opens takes the closed descriptor's number, so the program would find it open.
# Standard error lines may end in CR LF, as on Windows.
set -uo pipefail

closed_descriptors=true
if [[ $1 == --no-closed-descriptors ]]; then
  closed_descriptors=false
  shift
fi
program=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passes=0
failures=0

# check NAME EXPECTED_OUTPUT EXPECTED_STATUS ERROR_PATTERN STATUS: compares what the run left in
# $scratch/out and $scratch/err (an empty pattern means standard error must be empty).
check() {
  local name=$1 expected_output=$2 expected_status=$3 error_pattern=$4 status=$5
  local output error
  # The dot keeps trailing line feeds, which command substitution would drop.
  output=$(cat "$scratch/out" && echo .)
  output=${output%.}
  error=$(cat "$scratch/err" && echo .)
  error=${error%.}
  local problems=()
  [[ $output == "$expected_output" ]] ||
    problems+=("standard output: expected [$expected_output], got [${output:0:200}]")
  [[ $status == "$expected_status" ]] ||
    problems+=("exit status: expected $expected_status, got $status")
  if [[ -z $error_pattern ]]; then
    [[ -z $error ]] || problems+=("standard error: expected nothing, got [${error:0:400}]")
  else
    [[ $error =~ $error_pattern ]] ||
      problems+=("standard error: expected to match [$error_pattern], got [${error:0:400}]")
  fi
  if ((${#problems[@]} > 0)); then
    printf 'FAILED %s\n' "$name"
    printf '  %s\n' "${problems[@]}"
    failures=$((failures + 1))
  else
    printf 'passed %s\n' "$name"
    passes=$((passes + 1))
  fi
}

# guarded SECONDS: runs the program, redirected as the caller says, for at most SECONDS; a run
# still going then is stopped and counts as hung (status 124).
guarded() {
  timeout "$1" "${program[@]}"
}

# open_pipe NAME INPUT EXPECTED_OUTPUT EXPECTED_STATUS [ERROR_PATTERN]: the input (printf %b
# notation) comes through a pipe whose writing end stays open, so the input never ends; the run
# must finish on what it has read.
open_pipe() {
  local name=$1 input=$2 expected_output=$3 expected_status=$4 error_pattern=${5:-}
  local fifo=$scratch/fifo writer status=0
  mkfifo "$fifo"
  exec {writer}<>"$fifo"
  printf '%b' "$input" >&"$writer"
  guarded 20 <"$fifo" >"$scratch/out" 2>"$scratch/err" || status=$?
  exec {writer}>&-
  rm "$fifo"
  check "$name" "$expected_output" "$expected_status" "$error_pattern" "$status"
}

# The end of a line on standard error: LF, or CR LF.
eol=$'\r?\n'

if $closed_descriptors; then
  # A closed descriptor cannot be read: the run is made on no input, then fails.
  status=0
  guarded 20 <&- >"$scratch/out" 2>"$scratch/err" || status=$?
  check "closed standard input" "16 " 1 "^intsort: cannot read standard input: [^"$'\n'"]+$eol$" "$status"

  status=0
  printf '3 5 1 4' | guarded 20 >&- 2>"$scratch/err" || status=$?
  : >"$scratch/out"
  check "closed standard output" "" 1 "^intsort: cannot write standard output: [^"$'\n'"]+$eol$" "$status"
else
  echo "left out closed standard input and output (--no-closed-descriptors)"
fi

open_pipe "open pipe after the last value" '3 5 1 4\n' "1 4 5 1 16 " 0
open_pipe "open pipe with values to spare" '2 8 3 9 9\n' "3 8 3 16 " 0
# A carriage return last: a reader that looks past it for a line feed would wait for ever.
open_pipe "open pipe ending in a carriage return" '2 8 3\r' "3 8 3 16 " 0
# Any byte that is not a digit ends the last value, not only white space.
open_pipe "open pipe ending in a letter" '2 8 3x' "3 8 3 16 " 0
open_pipe "open pipe after a count of 0" '0\n' "16 " 0
open_pipe "open pipe after a refused count" '2147483647\n' "" 1 \
  "^intsort: cannot sort 2147483647 values: the most it takes is 1073741823$eol$"

# 100 MB of every kind of white space, then the count and its values.
status=0
{ yes $' \t\v\f\r' | head -c 100000000; printf '\n3 5 1 4'; } |
  guarded 120 >"$scratch/out" 2>"$scratch/err" || status=$?
check "100 MB of white space before the count" "1 4 5 1 16 " 0 "" "$status"

echo "$passes passed, $failures failed"
((failures == 0))
