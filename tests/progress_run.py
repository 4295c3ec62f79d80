#!/usr/bin/env python3
"""Whole runs of the program long enough to show progress, with standard error on a terminal and
not: the status line appears only on a terminal, the screen afterwards holds exactly the program's
output, an interrupt leaves it clean, and standard output's bytes never change.

Usage: tests/progress_run.py [--no-terminal] PROGRAM... (the command that runs the program: an
emulator and its arguments may come first). --no-terminal makes only the runs without a terminal,
for a program that cannot have one here (the Windows program under Wine).
"""
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import time

# A run that takes this long shows the line several times: nothing is shown in its first second.
LONG_RUN = 2.5
# No run may take longer than this.
LIMIT = 120

passes, failures = [], []


def check(name, condition, detail=""):
    print(("passed " if condition else "FAILED ") + name + ("" if condition else ": " + detail))
    (passes if condition else failures).append(name)


def input_of(count):
    """A count and that many values spread over the 32-bit range, the same for every run."""
    values, state = [], 20261221
    for _ in range(count):
        state = (state * 6364136223846793005 + 1442695040888963407) % 2**64
        values.append((state >> 32) - 2**31)
    return (str(count) + " " + " ".join(map(str, values))).encode()


def screen_of(data):
    """What a terminal shows after `data`: carriage returns, line feeds, and erasing to the end of
    the line, which is all the program and the line may write."""
    lines, row, column = [""], 0, 0
    i = 0
    while i < len(data):
        if data.startswith(b"\033[K", i):
            lines[row] = lines[row][:column]
            i += 3
            continue
        byte = data[i : i + 1].decode("latin-1")
        if byte == "\r":
            column = 0
        elif byte == "\n":
            row, column = row + 1, 0
            if row == len(lines):
                lines.append("")
        else:
            line = lines[row].ljust(column)
            lines[row] = line[:column] + byte + line[column + 1 :]
            column += 1
        i += 1
    return "\n".join(lines)


def plain_run(program, input_file):
    """Standard output and error as pipes; returns (stdout, stderr, status, seconds)."""
    start = time.monotonic()
    with open(input_file, "rb") as source:
        done = subprocess.run(program, stdin=source, capture_output=True, timeout=LIMIT)
    return done.stdout, done.stderr, done.returncode, time.monotonic() - start


def terminal_run(program, input_file, output_too, interrupt=False):
    """Standard error (and standard output too, with `output_too`) on a new terminal, which is the
    run's controlling terminal; returns (bytes on the terminal, bytes on the output pipe, status).
    With `interrupt`, sends SIGINT, as Ctrl-C at that terminal would, once the line shows."""
    controller, terminal = pty.openpty()
    with open(input_file, "rb") as source:
        run = subprocess.Popen(
            program,
            stdin=source,
            stdout=terminal if output_too else subprocess.PIPE,
            stderr=terminal,
            start_new_session=True,
        )
    os.close(terminal)
    shown, output = b"", b""
    deadline = time.monotonic() + LIMIT
    interrupted = False
    streams = [controller] + ([] if output_too else [run.stdout])
    while streams and time.monotonic() < deadline:
        ready, _, _ = select.select(streams, [], [], 0.1)
        for stream in ready:
            try:
                chunk = os.read(stream if stream == controller else stream.fileno(), 65536)
            except OSError:  # the terminal's far end is gone
                chunk = b""
            if not chunk:
                streams.remove(stream)
            elif stream == controller:
                shown += chunk
            else:
                output += chunk
        if interrupt and not interrupted and b"% done" in shown:
            os.killpg(run.pid, signal.SIGINT)
            interrupted = True
    status = run.wait(timeout=max(1, deadline - time.monotonic()))
    os.close(controller)
    return shown, output, status


def main():
    arguments = sys.argv[1:]
    with_terminal = arguments[:1] != ["--no-terminal"]
    program = arguments if with_terminal else arguments[1:]
    scratch = tempfile.mkdtemp()
    input_file = os.path.join(scratch, "input")

    # The count whose run takes long enough here: doubled until a run takes measurable time,
    # then scaled as the quadratic sort is.
    count = 20000
    while True:
        with open(input_file, "wb") as file:
            file.write(input_of(count))
        output, error, status, seconds = plain_run(program, input_file)
        if seconds >= LONG_RUN or count >= 4000000:
            break
        count = min(4000000, count * 2 if seconds < 0.3 else int(count * 1.1 * (LONG_RUN / seconds) ** 0.5))
    print(f"{count} values take {seconds:.1f} s")
    check("a long run ends with status 0", status == 0, f"status {status}")
    check("standard error as a pipe receives nothing", error == b"", repr(error[:200]))
    values = sorted(int(value) for value in input_of(count).split()[1:])
    expected = "".join(f"{v} " for v in values + values[: count // 2] + [16]).encode()
    check("the output is the values sorted", output == expected, "the bytes differ")

    if with_terminal:
        shown, output, status = terminal_run(program, input_file, output_too=False)
        check("standard error at a terminal shows the line", b"% done" in shown, repr(shown[:200]))
        check("and erases it at the end", screen_of(shown) == "", repr(screen_of(shown)[:200]))
        check("standard output's bytes are unchanged", output == expected, "the bytes differ")
        check("and so is the status", status == 0, f"status {status}")

        shown, _, status = terminal_run(program, input_file, output_too=True)
        check("both streams at one terminal show the line", b"% done" in shown, repr(shown[:200]))
        check("and leave the screen holding the output alone",
              screen_of(shown) == expected.decode(), repr(screen_of(shown)[:200]))
        check("with status 0", status == 0, f"status {status}")

        shown, _, status = terminal_run(program, input_file, output_too=True, interrupt=True)
        check("an interrupt ends the run as SIGINT does", status == -signal.SIGINT, f"status {status}")
        check("and leaves the screen clean", screen_of(shown) == "", repr(screen_of(shown)[:200]))

    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
