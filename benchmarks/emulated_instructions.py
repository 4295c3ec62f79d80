#!/usr/bin/env python3
"""Instructions executed a compare-exchange, counted by QEMU's user-mode emulator.

Runs the program on a chosen instruction set (tests/support/intsort_on_path.cpp, cross-built) on
random values under the emulator, one guest instruction a translation block and every block's run
logged (-singlestep -d exec,nochain), and counts the log's lines: the instructions the whole run
executed, start, reading and writing included. From three counts of values it fits
fixed + per value * n + per compare-exchange * n(n - 1)/2 through the three totals, so that the
last term is the sort's own cost, whatever the run spends in linear time. A count of
instructions, not of time: the same on any machine, and nothing of a processor's speed.

Usage: emulated_instructions.py EMULATOR PROGRAM SET COUNT COUNT COUNT
  e.g. emulated_instructions.py "qemu-aarch64-static -L /usr/aarch64-linux-gnu" \\
       build/onpath-aarch64/tests/intsort_on_path neon 2000 4000 8000
"""
import random
import shlex
import subprocess
import sys
import tempfile
from fractions import Fraction


def executed(emulator, program, instruction_set, count):
    """The guest instructions of one run on `count` random values, as the emulator logs them."""
    values = random.Random(count)
    command = shlex.split(emulator) + ["-singlestep", "-d", "exec,nochain", program,
                                       instruction_set]
    # The input from a file: through a pipe, the run would wait to write its log while this
    # script waited to write the rest of the input.
    with tempfile.TemporaryFile("w+") as text:
        text.write(f"{count}\n")
        text.writelines(f"{values.randint(-2**31, 2**31 - 1)}\n" for _ in range(count))
        text.seek(0)
        run = subprocess.Popen(command, stdin=text, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
        lines = sum(1 for line in run.stderr if line.startswith("Trace "))
    if run.wait() != 0:
        sys.exit(f"{program} {instruction_set} failed on {count} values")
    return lines


def solve(rows, totals):
    """The exact solution of a 3 x 3 system, by elimination over fractions."""
    matrix = [[Fraction(x) for x in row] + [Fraction(total)] for row, total in zip(rows, totals)]
    for i in range(3):
        pivot = next(r for r in range(i, 3) if matrix[r][i] != 0)
        matrix[i], matrix[pivot] = matrix[pivot], matrix[i]
        for r in range(3):
            if r != i:
                factor = matrix[r][i] / matrix[i][i]
                matrix[r] = [a - factor * b for a, b in zip(matrix[r], matrix[i])]
    return [float(matrix[i][3] / matrix[i][i]) for i in range(3)]


def main(argv):
    if len(argv) != 6:
        sys.exit(__doc__)
    emulator, program, instruction_set = argv[:3]
    counts = [int(count) for count in argv[3:]]
    totals = []
    for count in counts:
        exchanges = count * (count - 1) // 2
        totals.append(executed(emulator, program, instruction_set, count))
        print(f"{instruction_set} {count} values: {totals[-1]} instructions, "
              f"{totals[-1] / exchanges:.3f} a compare-exchange")
    fixed, per_value, per_exchange = solve(
        [[1, count, count * (count - 1) // 2] for count in counts], totals)
    print(f"{instruction_set}: {per_exchange:.3f} instructions a compare-exchange, "
          f"{per_value:.1f} a value, {fixed:.0f} fixed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
