#!/usr/bin/env python3
"""Whole runs of the program long enough to show progress, with standard error on a terminal and
not: the status line appears only on a terminal and only in its foreground, it never wraps
whatever the terminal's width, the screen afterwards holds exactly the program's output, a signal
that ends or stops the run leaves the screen clean, every time it stops it, and writes nothing
over the shell's line once the job runs in the background, an ignored interrupt changes nothing,
standard output's bytes never change, and the line shows a second into the run though the sort
has told nothing yet (a count alone, whose first piece on one thread takes seconds).

With INTSORT_THREADS set, the runs are made on that many threads, and so are as much longer in
processor time.

Usage: tests/progress_run.py [--no-terminal] [--paths INTSORT_ON_PATH] PROGRAM... (the command
that runs the program: an emulator and its arguments may come first). --no-terminal makes only
the runs without a terminal, for a program that cannot have one here (the Windows program under
Wine). --paths names the test program that makes the main run on a chosen instruction set (with
the same emulator): the runs at a terminal are then made with it, on the widest set, so that
their speed is the same from one process to the next; the program itself makes the long run
without a terminal.

How long a run takes by the clock does not matter, so the runs hold on a busy machine: the line
is due once the run has lasted a second by the steady clock, which goes on while a process is
stopped, so the test stops the run for longer than that until its line shows. Only the sort's
processor time is sized (see WINDOW).
"""
import fcntl
import os
import pty
import re
import resource
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import traceback

# A run is let go on for this long (by the clock) between stops of STOP. The sort must take more
# processor time than one WINDOW, so that at least one stop falls within it: a run that makes
# HOLDS of them takes at least that much, whatever the machine.
STOP = 1.1
WINDOW = 0.4
SORT_SECONDS = 4 * WINDOW
RUNS_SIZED = 4
# No run may take longer than this.
LIMIT = 120

# The progress line's share ("37%"), which the program's output never holds, and its erasing.
LINE = re.compile(rb"\d+%")
ERASING = b"\r\033[K"
# Written on the terminal by the test itself, to know that everything before it has arrived.
MARK = b"\x07drained\x07"

passes, failures = [], []


def check(name, condition, detail=""):
    print(("passed " if condition else "FAILED ") + name + ("" if condition else ": " + detail))
    (passes if condition else failures).append(name)
    return condition


def input_of(count):
    """A count and that many values spread over the 32-bit range, the same for every run."""
    values, state = [], 20261221
    for _ in range(count):
        state = (state * 6364136223846793005 + 1442695040888963407) % 2**64
        values.append((state >> 32) - 2**31)
    return (str(count) + " " + " ".join(map(str, values))).encode()


class Screen:
    """What a terminal of `columns` columns shows: carriage returns, line feeds, erasing to the
    end of the line, which is all the program and the line may write, and the window's width
    changed as a terminal that does not rewrap changes it. Writing the last column of a row moves
    the cursor to the next row at once, as in consoles without a deferred wrap: a line as wide as
    the terminal then leaves a row behind."""

    def __init__(self, columns):
        self.columns, self.rows, self.row, self.column, self.held = columns, [""], 0, 0, b""

    def feed(self, data):
        data, self.held = self.held + data, b""
        for partial in (b"\033[", b"\033"):  # an escape split between two reads
            if data.endswith(partial):
                data, self.held = data[: -len(partial)], partial
                break
        for piece in re.split(rb"(\r|\n|\033\[K)", data):
            if piece == b"\r":
                self.column = 0
            elif piece == b"\n":
                self.next_row()
            elif piece == b"\033[K":
                self.rows[self.row] = self.rows[self.row][: self.column]
            else:
                self.put(piece.decode("latin-1"))

    def put(self, text):
        start = 0
        while start < len(text):
            taken = text[start : start + self.columns - self.column]
            line = self.rows[self.row].ljust(self.column)
            self.rows[self.row] = line[: self.column] + taken + line[self.column + len(taken) :]
            self.column += len(taken)
            start += len(taken)
            if self.column == self.columns:
                self.next_row()

    def next_row(self):
        self.row, self.column = self.row + 1, 0
        if self.row == len(self.rows):
            self.rows.append("")

    def resize(self, columns):
        self.columns = columns
        self.rows = [row[:columns] for row in self.rows]
        self.column = min(self.column, columns - 1)

    def text(self):
        rows = list(self.rows)
        while rows and rows[-1] == "":
            rows.pop()
        return "\n".join(rows)

    def cursor_row(self):
        return self.rows[self.row]


def set_columns(terminal, columns):
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))


def shell(terminal, program, input_file, output, background, ignore_interrupt, commands, reports):
    """A shell with job control in a process of its own: leads a session whose controlling
    terminal is `terminal`, runs the program as a job in a process group of its own, in front
    unless `background`, and reports its pid, its stops and its end on `reports`. Commands:
    "front" gives the terminal to the job, "back" takes it back, as `fg` and a stop do."""
    os.setsid()
    fcntl.ioctl(terminal, termios.TIOCSCTTY, 0)
    # Handing the terminal around from the background would otherwise stop the shell.
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    job = os.fork()
    if job == 0:
        os.setpgid(0, 0)
        # As a shell with job control starts a job, whatever the test itself was started with
        # (a background job of a shell without it has interrupts ignored).
        for restored in (signal.SIGINT, signal.SIGTERM, signal.SIGTSTP, signal.SIGTTOU,
                         signal.SIGPIPE):
            signal.signal(restored, signal.SIG_DFL)
        if ignore_interrupt:  # as nohup and shells without job control start one
            signal.signal(signal.SIGINT, signal.SIG_IGN)
        os.dup2(os.open(input_file, os.O_RDONLY), 0)
        os.dup2(output, 1)
        os.dup2(terminal, 2)
        os.execvp(program[0], program)
    try:  # made here too, so that the group exists before it gets the terminal
        os.setpgid(job, job)
    except PermissionError:  # the job has made it and gone on to run the program
        pass
    os.close(output)
    if not background:
        os.tcsetpgrp(terminal, job)
    os.write(reports, f"pid {job}\n".encode())
    while True:
        if select.select([commands], [], [], 0.01)[0]:
            received = os.read(commands, 100)
            if not received:  # the test is gone: so goes its job
                os.killpg(job, signal.SIGKILL)
            for command in received.split():
                os.tcsetpgrp(terminal, job if command == b"front" else os.getpgrp())
                os.write(reports, b"done\n")
        pid, status = os.waitpid(job, os.WNOHANG | os.WUNTRACED)
        if pid and os.WIFSTOPPED(status):
            os.write(reports, b"stopped\n")
        elif pid:
            os.write(reports, f"exit {os.waitstatus_to_exitcode(status)}\n".encode())
            return


class Job:
    """The program run by `shell`, with standard error (and standard output too, with
    `output_too`) on a new terminal `columns` wide. Collects what the terminal receives, what
    the output pipe receives, and the job's state."""

    def __init__(self, program, input_file, columns=80, output_too=False, background=False,
                 ignore_interrupt=False):
        self.controller, self.terminal = pty.openpty()
        set_columns(self.controller, columns)
        self.screen = Screen(columns)
        self.shown, self.fed, self.output = b"", 0, b""
        self.pid, self.status, self.stopped, self.commands_done = None, None, False, 0
        output_pipe, output = (None, os.dup(self.terminal)) if output_too else os.pipe()
        commands_read, self.commands = os.pipe()
        self.reports, reports_write = os.pipe()
        self.shell = os.fork()
        if self.shell == 0:
            code = 1
            try:
                for end in (self.controller, output_pipe, self.commands, self.reports):
                    if end is not None:
                        os.close(end)
                shell(self.terminal, program, input_file, output, background, ignore_interrupt,
                      commands_read, reports_write)
                code = 0
            except BaseException:  # the shell and its job must never go back into the test
                traceback.print_exc()
            finally:
                os._exit(code)
        for end in (output, commands_read, reports_write):
            os.close(end)
        self.output_pipe = output_pipe
        self.streams = [s for s in (self.controller, output_pipe, self.reports) if s is not None]
        self.wait_until(lambda: self.pid is not None)

    def pump(self, seconds):
        """Takes in what arrives within `seconds`."""
        ready, _, _ = select.select(self.streams, [], [], seconds)
        for stream in ready:
            chunk = os.read(stream, 1 << 16)
            if not chunk:
                self.streams.remove(stream)
            elif stream == self.controller:
                self.shown += chunk
            elif stream == self.output_pipe:
                self.output += chunk
            else:
                for report in chunk.decode().splitlines():
                    word, _, value = report.partition(" ")
                    if word == "pid":
                        self.pid = int(value)
                    elif word == "stopped":
                        self.stopped = True
                    elif word == "done":
                        self.commands_done += 1
                    else:
                        self.status = int(value)

    def wait_until(self, condition, seconds=LIMIT):
        deadline = time.monotonic() + seconds
        while not condition() and time.monotonic() < deadline:
            if self.reports not in self.streams and self.status is None:
                raise RuntimeError("the shell ended before its job")
            self.pump(min(0.05, max(0, deadline - time.monotonic())))
        return condition()

    def drain(self):
        """Takes in everything the terminal received until now (the job stopped or ended) and
        brings the screen up to date."""
        os.write(self.terminal, MARK)
        self.wait_until(lambda: MARK in self.shown)
        self.shown = self.shown.replace(MARK, b"")
        self.screen.feed(self.shown[self.fed :])
        self.fed = len(self.shown)

    def line_since(self, start):
        return LINE.search(self.shown, start) is not None

    def send(self, number, to_group=True):
        """Sends the signal to the job's process group, as the terminal does, or to its first
        process alone: the test's own stops must not also stop a helper that the program starts
        and waits on (the leak checker's, at the end of a sanitized run)."""
        try:
            (os.killpg if to_group else os.kill)(self.pid, number)
        except ProcessLookupError:  # the job has ended, and the shell's report is on its way
            pass

    def stop(self):
        self.send(signal.SIGSTOP, to_group=False)
        self.wait_until(lambda: self.stopped or self.status is not None)
        self.drain()

    def go_on(self):
        self.stopped = False
        self.send(signal.SIGCONT, to_group=False)

    def command(self, name):
        self.commands_done, done = 0, 0
        os.write(self.commands, name.encode() + b"\n")
        self.wait_until(lambda: self.commands_done > done)

    def hold_up(self, condition=lambda: False):
        """Stops the job for STOP after each WINDOW it runs, until `condition` or its end: a stop
        that falls within the sort has the line due as the sort goes on. Returns `condition()`."""
        while not self.wait_until(lambda: condition() or self.status is not None, WINDOW):
            self.stop()
            if self.status is None:
                time.sleep(STOP)
                self.go_on()
        return condition()

    def hold_up_until_line_shows(self, start=0):
        return check("the line shows", self.hold_up(lambda: self.line_since(start)),
                     repr(self.shown[-200:]))

    def stop_with_line_shown(self):
        """Stops the job and checks that its line is on the screen."""
        self.stop()
        return check("the line is on the screen", LINE.search(self.screen.cursor_row().encode()),
                     repr(self.screen.cursor_row()))

    def resize(self, columns):
        set_columns(self.controller, columns)
        self.screen.resize(columns)

    def finish(self):
        """Lets the job end; returns its status (minus the signal's number for one that ended
        it). Everything that arrived is taken in."""
        self.wait_until(lambda: self.status is not None and self.streams == [self.controller])
        self.drain()
        os.waitpid(self.shell, 0)
        for end in (self.controller, self.terminal, self.commands, self.reports):
            os.close(end)
        if self.output_pipe is not None:
            os.close(self.output_pipe)
        return self.status


def sort_threads():
    """The threads that INTSORT_THREADS asks the program to sort on: the runs must be long by
    the clock on each of them, and processor time sums them."""
    setting = os.environ.get("INTSORT_THREADS", "")
    if not setting.isdigit():
        return 1
    return int(setting) or len(os.sched_getaffinity(0))


def processor_time_of(program, input_file):
    """A plain run, standard output and error as pipes; returns (stdout, stderr, status,
    processor seconds)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(input_file, "rb") as source:
        done = subprocess.run(program, stdin=source, capture_output=True, timeout=LIMIT)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    seconds = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    return done.stdout, done.stderr, done.returncode, seconds


def terminal_runs(program, input_file, expected):
    """Every run with a terminal; `expected` is standard output's bytes."""

    def screen_of_output(columns):
        screen = Screen(columns)
        screen.feed(expected)
        return screen.text()

    def clean(job, when):
        check("and leaves the screen clean " + when, job.screen.text() == "",
              repr(job.screen.text()[:200]))

    def only_output(job, columns):
        check(f"and leaves the screen at {columns} columns holding the output alone",
              job.screen.text() == screen_of_output(job.screen.columns),
              repr(job.screen.text()[:300]))

    print("-- standard error at a terminal, standard output a pipe")
    job = Job(program, input_file)
    job.hold_up_until_line_shows()
    check("the line names the sort's threads and instruction set",
          re.search(rb"sorting on (one thread|\d+ threads), [^,]+, \d+% done", job.shown),
          repr(job.shown[-200:]))
    status = job.finish()
    clean(job, "at the end")
    check("standard output's bytes are unchanged", job.output == expected, "the bytes differ")
    check("and so is the status", status == 0, f"status {status}")

    for columns in (20, 40, 80):
        print(f"-- both streams at one terminal {columns} columns wide")
        job = Job(program, input_file, columns=columns, output_too=True)
        job.hold_up_until_line_shows()
        status = job.finish()
        only_output(job, columns)
        check("with status 0", status == 0, f"status {status}")

    print("-- the terminal narrowed from 80 columns to 20 while the line shows")
    job = Job(program, input_file, columns=80, output_too=True)
    job.hold_up_until_line_shows()
    job.stop()
    job.resize(20)
    start = len(job.shown)
    job.go_on()
    job.hold_up_until_line_shows(start)
    status = job.finish()
    only_output(job, 20)
    check("with status 0", status == 0, f"status {status}")

    for number, output_too in ((signal.SIGINT, True), (signal.SIGTERM, False)):
        name = signal.Signals(number).name
        print(f"-- {name} while the line shows")
        job = Job(program, input_file, output_too=output_too)
        job.hold_up_until_line_shows()
        if job.stop_with_line_shown():
            job.send(number)
            job.go_on()
        status = job.finish()
        check(f"{name} ends the run as it does", status == -number, f"status {status}")
        clean(job, "")

    print("-- an interrupt while the line shows, to a run started with interrupts ignored")
    job = Job(program, input_file, output_too=True, ignore_interrupt=True)
    job.hold_up_until_line_shows()
    if job.stop_with_line_shown():
        job.send(signal.SIGINT)
        job.go_on()
    status = job.finish()
    check("the run finishes with status 0", status == 0, f"status {status}")
    only_output(job, 80)
    check("and the interrupt erased nothing: one erase, the last",
          job.shown.count(ERASING) == 1 and job.shown.rfind(ERASING) > job.shown.rfind(b"%"),
          f"{job.shown.count(ERASING)} erases")

    def stop_from_keyboard(job, when):
        """Stops the job as Ctrl-Z does, with the line on the screen, and takes the terminal
        back as a shell does at a stop: the stop must have erased the line."""
        if job.stop_with_line_shown():
            job.go_on()
            job.send(signal.SIGTSTP)
        check("the job stops", job.wait_until(lambda: job.stopped or job.status is not None)
              and job.status is None, f"status {job.status}")
        job.drain()
        clean(job, when)
        job.command("back")

    # A job brought back to the foreground is stopped again; one sent to the background runs to
    # its end, or is ended there by a signal.
    for resumed, ending in (("front", None), ("back", None), ("back", signal.SIGTERM)):
        where = "foreground" if resumed == "front" else "background"
        print(f"-- a stop from the keyboard (SIGTSTP) while the line shows, then the job goes on "
              f"in the {where}" + (f" and {signal.Signals(ending).name} ends it" if ending else ""))
        job = Job(program, input_file)
        job.hold_up_until_line_shows()
        stop_from_keyboard(job, "at the stop")
        # A stop longer than a redraw has the line due at once.
        time.sleep(STOP)
        job.command(resumed)
        start = len(job.shown)
        job.go_on()
        if resumed == "front":
            job.hold_up_until_line_shows(start)
            # The first stop put the line's action back as the job went on: this one erases too.
            stop_from_keyboard(job, "at the second stop")
            job.command("front")
            job.go_on()
        elif ending:
            # Sent at once: the sort has most of its processor time left, so the signal finds
            # the line's action in place and the job in the background.
            job.send(ending)
        status = job.finish()
        expected_status = -ending if ending else 0
        check(f"and ends with status {expected_status}", status == expected_status,
              f"status {status}")
        if not ending:
            check("with standard output's bytes unchanged", job.output == expected,
                  "the bytes differ")
        if resumed == "front":
            clean(job, "at the end")
        else:
            check("and from the background writes nothing", job.shown[start:] == b"",
                  repr(job.shown[start:][:200]))

    print("-- a job started in the background")
    job = Job(program, input_file, background=True)
    job.hold_up()
    status = job.finish()
    check("writes nothing on the terminal", job.shown == b"", repr(job.shown[:200]))
    check("and ends with status 0", status == 0, f"status {status}")
    check("with standard output's bytes unchanged", job.output == expected, "the bytes differ")


def on_widest_set(program, paths_program):
    """The command that makes the main run with the sort forced onto the widest instruction set
    this processor has (paths_program, tests/support/intsort_on_path.cpp, after the emulator that
    `program` starts with, if any); `program` itself without paths_program."""
    if paths_program is None:
        return program
    command = program[:-1] + [paths_program]
    listed = subprocess.run(command, capture_output=True, timeout=LIMIT, check=True).stdout
    return command + [listed.decode().split()[-1]]


def count_alone_run(program, scratch):
    """A count alone, of 100,000,000: before its sort tells anything, the run fills a block of
    400 MB and then, on one thread, runs a first piece of more than two seconds of processor time
    even on a processor with AVX-512 and at full optimisation. The line shows all the same once the
    run has lasted a second, in the wording of a sort that has told nothing yet, after the note on
    the missing values; SIGTERM erases it and leaves the note."""
    print("-- a count alone, 100,000,000 values missing, on one thread")
    input_file = os.path.join(scratch, "count")
    with open(input_file, "wb") as file:
        file.write(b"100000000")
    # Wide enough for the note on one row.
    job = Job(program, input_file, columns=160)
    job.hold_up_until_line_shows()
    check("in the wording of a sort that has told nothing yet",
          re.search(rb"\rintsort: sorting, 0% done, \d+ s spent\033\[K$", job.shown),
          repr(job.shown[-200:]))
    if job.stop_with_line_shown():
        job.send(signal.SIGTERM)
        job.go_on()
    status = job.finish()
    check("SIGTERM ends the run as it does", status == -signal.SIGTERM, f"status {status}")
    note = ("intsort: 100000000 of 100000001 reads found no number; the first stopped at byte 9, "
            "at the end of the input")
    check("and leaves the note alone on the screen", job.screen.text() == note,
          repr(job.screen.text()[:300]))


def main():
    arguments = sys.argv[1:]
    with_terminal = arguments[:1] != ["--no-terminal"]
    if not with_terminal:
        arguments = arguments[1:]
    paths_program = None
    if arguments[:1] == ["--paths"]:
        paths_program, arguments = arguments[1], arguments[2:]
    program = arguments
    # The timed runs make the main run on one set: the program measures its sets anew in each
    # process and may choose another, several times faster or slower (under ThreadSanitizer
    # beside busy loops it chose AVX2 in most runs and AVX-512, six times as fast, in some), so a
    # count sized on one run would be too short or far too long for another.
    timed = on_widest_set(program, paths_program)
    with tempfile.TemporaryDirectory() as scratch:
        input_file = os.path.join(scratch, "input")
        # The count whose run takes SORT_SECONDS of processor time: doubled until a run takes a
        # measurable time, then scaled as the quadratic sort is. A run's time is the fastest of
        # RUNS_SIZED, and the runs below must be long even where one is as fast.
        count = 5000
        while True:
            with open(input_file, "wb") as file:
                file.write(input_of(count))
            seconds = processor_time_of(timed, input_file)[3]
            if seconds >= 0.2:
                for _ in range(RUNS_SIZED - 1):
                    seconds = min(seconds, processor_time_of(timed, input_file)[3])
            if seconds >= SORT_SECONDS * sort_threads() or count >= 4000000:
                break
            count = min(4000000, count * 2 if seconds < 0.2
                        else int(count * 1.1 * (SORT_SECONDS * sort_threads() / seconds) ** 0.5))
        output, error, status, _ = processor_time_of(program, input_file)
        print(f"{count} values take {seconds:.1f} s of processor time")
        check("a long run ends with status 0", status == 0, f"status {status}")
        check("standard error as a pipe receives nothing", error == b"", repr(error[:200]))
        values = sorted(int(value) for value in input_of(count).split()[1:])
        expected = "".join(f"{v} " for v in values + values[: count // 2] + [16]).encode()
        check("the output is the values sorted", output == expected, "the bytes differ")
        if with_terminal:
            terminal_runs(timed, input_file, expected)
            if sort_threads() == 1:
                count_alone_run(program, scratch)

    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
