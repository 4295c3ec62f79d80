# Reads lines "A B" of two commands' times in microseconds, one pair a line, and prints "the
# median of A, the median of B, in milliseconds, and the median of the pairs' ratios B / A", for
# the benchmarks that time whole runs in pairs (compare.sh, thread_load.sh).
function median(values, n,   i, j, t) {
  for (i = 2; i <= n; i++)
    for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
      t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
    }
  return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
}
{ first[NR] = $1; second[NR] = $2; ratio[NR] = $2 / $1 }
END { printf "%.1f %.1f %.2f\n", median(first, NR) / 1000, median(second, NR) / 1000, median(ratio, NR) }
