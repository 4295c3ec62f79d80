#!/usr/bin/env python3
"""Whole runs with standard input on a terminal of the test's making: a command line that the run
ignores is said so in one line on standard error, and the run is made as without it; no line is
written for a run without arguments nor for --help, -h or --version. (With standard input anything
but a terminal, the run tests in tests/CMakeLists.txt check the same line.)

Usage: tests/ignored_arguments_run.py PROGRAM... (an emulator and its arguments may come first).
"""
import os
import pty
import re
import subprocess
import sys

NOTE = b"intsort: arguments are ignored; intsort reads standard input (intsort < FILE)\n"
RUN = re.escape(b"3 8 3 16 ")

# arguments, a pattern of the whole standard output, standard error
CASES = [
    # ignored command lines
    (["-n"], RUN, NOTE),
    (["-n", "--help", "7"], RUN, NOTE),
    (["--help=1"], RUN, NOTE),
    ([""], RUN, NOTE),
    # nothing to say
    ([], RUN, b""),
    (["--version"], rb"intsort \d+\.\d+\.\d+\n", b""),
    (["--help", "-n"], rb"Usage: intsort .*\n", b""),
    (["-h"], rb"Usage: intsort .*\n", b""),
]


def run(program, arguments):
    """The program's standard output, standard error and status, its standard input a terminal
    on which "2 8 3" and Enter are typed."""
    controller, terminal = pty.openpty()
    try:
        process = subprocess.Popen(program + arguments, stdin=terminal, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        os.write(controller, b"2 8 3\n")
        output, error = process.communicate(timeout=60)
        return output, error, process.returncode
    finally:
        os.close(terminal)
        os.close(controller)


def main():
    program = sys.argv[1:]
    failures = 0
    for arguments, output, error in CASES:
        got_output, got_error, status = run(program, arguments)
        ok = status == 0 and got_error == error and re.fullmatch(output, got_output, re.DOTALL)
        print(("passed " if ok else "FAILED ") + repr(arguments) +
              ("" if ok else f": status {status}, output {got_output!r}, error {got_error!r}"))
        failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
