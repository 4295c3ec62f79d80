#!/usr/bin/env python3
"""The NEON path's inner loops against the ceiling of 64-bit ARM processors, by simulation.

No ARM processor is needed: the loops are taken from the cross-built objects as the compiler
emitted them, and llvm-mca runs each on its model of a processor, for as many iterations as it
takes to settle. For every model:

  - the ceiling: independent smin and smax on vector registers, as many as the model issues at
    once, none waiting for another; 4 compare-exchanges for each pair;
  - the NEON wave's loop (exchange_wave::run_lanes) and the stretches' (exchange_sweep, inlined in
    exchange_stretches::run_piece): cycles an iteration, compare-exchanges an iteration (4 for each
    smin and smax pair), and the fraction of the ceiling;
  - the plain code, the portable set's wave as compiled for AArch64 (a cmp and two csel for each
    compare-exchange), and how many times its compare-exchanges a cycle each NEON loop makes.

Usage: neon_simulation.py [BUILD_DIR]   a release-aarch64 build (build/release-aarch64)
       neon_simulation.py --objects NEON_OBJECT PORTABLE_OBJECT
Environment: LLVM_MCA (llvm-mca), OBJDUMP (aarch64-linux-gnu-objdump).

Prints one line a model and loop, then the goals: the stretches at least 0.85 of the ceiling, the
wave at least 0.7, and NEON at least 3.5 times the plain code's compare-exchanges a cycle. A goal
missed is reported, not failed; a loop that cannot be found ends the script with status 1.
"""
import os
import re
import subprocess
import sys

MODELS = ["neoverse-n1", "neoverse-n2", "apple-m1"]
ITERATIONS = 1000
LANES = 4
GOALS = {"stretches": 0.85, "wave": 0.7}
TIMES_PLAIN = 3.5

LLVM_MCA = os.environ.get("LLVM_MCA", "llvm-mca")
OBJDUMP = os.environ.get("OBJDUMP", "aarch64-linux-gnu-objdump")

INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*?)\s*(?://.*)?$")
BRANCH = re.compile(r"^(b|b\.\w+|cbz|cbnz|tbz|tbnz)$")
TARGET = re.compile(r"^([0-9a-f]+) <.*>$")


def functions(obj):
    """Each function's instructions in `obj`: {demangled name: [(address, mnemonic, operands)]}."""
    text = subprocess.run([OBJDUMP, "-d", "--no-show-raw-insn", "-C", obj], check=True,
                          capture_output=True, text=True).stdout
    found, name = {}, None
    for line in text.splitlines():
        header = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if header:
            name = header.group(1)
            found[name] = []
            continue
        match = INSTRUCTION.match(line)
        if name and match:
            found[name].append((int(match.group(1), 16), match.group(2), match.group(3)))
    return found


def loops(instructions):
    """The loops of one function: the instructions from a backward branch's target to it."""
    found = []
    index_at = {item[0]: i for i, item in enumerate(instructions)}
    for end, (address, mnemonic, operands) in enumerate(instructions):
        target = TARGET.search(operands)
        if not BRANCH.match(mnemonic) or not target:
            continue
        start = index_at.get(int(target.group(1), 16))
        if start is not None and start <= end:
            found.append(instructions[start:end + 1])
    return found


def count(loop, mnemonic):
    return sum(1 for _, name, _ in loop if name == mnemonic)


def loop_of(obj, function_pattern, key):
    """The loop with the most `key` instructions in the function whose name matches."""
    candidates = [loop for name, body in functions(obj).items()
                  if re.search(function_pattern, name) for loop in loops(body)]
    best = max(candidates, key=lambda loop: count(loop, key), default=None)
    if best is None or count(best, key) == 0:
        sys.exit(f"no loop of {key} in a function matching {function_pattern} in {obj}")
    return best


def assembly(loop):
    """The loop as llvm-mca reads it: branches go to a label at its top."""
    lines = ["top:"]
    for _, mnemonic, operands in loop:
        if BRANCH.match(mnemonic):
            operands = TARGET.sub("top", operands)
        lines.append(f"  {mnemonic} {operands}")
    return "\n".join(lines) + "\n"


def cycles_per_iteration(source, model):
    result = subprocess.run([LLVM_MCA, "-mtriple=aarch64", f"-mcpu={model}",
                             f"-iterations={ITERATIONS}"], input=source, check=True,
                            capture_output=True, text=True).stdout
    return int(re.search(r"Total Cycles:\s+(\d+)", result).group(1)) / ITERATIONS


def ceiling_source():
    """24 smin and smax into registers of their own, from two that none of them writes."""
    return "".join(f"  {'smin' if i % 2 == 0 else 'smax'} v{i}.4s, v30.4s, v31.4s\n"
                   for i in range(24))


def main(argv):
    if len(argv) == 3 and argv[0] == "--objects":
        neon, portable = argv[1], argv[2]
    else:
        build = argv[0] if argv else "build/release-aarch64"
        objects = os.path.join(build, "CMakeFiles", "intsort_core_{}.dir", "sequences",
                               "exchange", "set_kernels.cpp.o")
        neon, portable = objects.format("neon"), objects.format("portable")
    loop_bodies = {
        "wave": loop_of(neon, r"exchange_wave<.*>::run_lanes", "smin"),
        "stretches": loop_of(neon, r"exchange_stretch", "smin"),
        "plain": loop_of(portable, r"exchange_wave<.*>::run_lanes", "csel"),
    }
    exchanges = {}
    for name, loop in loop_bodies.items():
        if name == "plain":
            if count(loop, "csel") % 2 != 0:
                sys.exit(f"the plain loop has {count(loop, 'csel')} csel, not two a comparison")
            exchanges[name] = count(loop, "csel") // 2
        else:
            if count(loop, "smin") != count(loop, "smax"):
                sys.exit(f"the {name} loop has {count(loop, 'smin')} smin, "
                         f"{count(loop, 'smax')} smax")
            exchanges[name] = LANES * count(loop, "smin")
    print(f"llvm-mca ({LLVM_MCA}), {ITERATIONS} iterations; loops from {neon} and {portable}")
    print(f"{'model':<12} {'loop':<10} {'instructions':>12} {'cycles/iter':>11} "
          f"{'CE/iter':>8} {'CE/cycle':>9} {'fraction':>8}")
    missed = []
    for model in MODELS:
        ceiling_cycles = cycles_per_iteration(ceiling_source(), model)
        ceiling = 24 / 2 * LANES / ceiling_cycles
        print(f"{model:<12} {'ceiling':<10} {24:>12} {ceiling_cycles:>11.2f} {48:>8} "
              f"{ceiling:>9.2f} {1:>8.2f}")
        rates = {}
        for name, loop in loop_bodies.items():
            cycles = cycles_per_iteration(assembly(loop), model)
            rates[name] = exchanges[name] / cycles
            print(f"{model:<12} {name:<10} {len(loop):>12} {cycles:>11.2f} "
                  f"{exchanges[name]:>8} {rates[name]:>9.2f} {rates[name] / ceiling:>8.2f}")
            if name in GOALS and rates[name] / ceiling < GOALS[name]:
                missed.append(f"{model} {name} {rates[name] / ceiling:.2f} < {GOALS[name]}")
        for name in ("stretches", "wave"):
            times = rates[name] / rates["plain"]
            print(f"{model:<12} {name} against the plain code: {times:.2f} times its CE/cycle")
            if times < TIMES_PLAIN:
                missed.append(f"{model} {name} {times:.2f} times the plain code < {TIMES_PLAIN}")
    print("goals: stretches >= 0.85 and wave >= 0.7 of the ceiling, NEON >= 3.5 times the plain "
          "code: " + ("met" if not missed else "MISSED: " + "; ".join(missed)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
