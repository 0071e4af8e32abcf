#!/usr/bin/env python3
"""A newcomer follows the README's quick start to the letter, on a fresh copy of the tree.

The commands are the README's own: every ```console block under "## Quick start", in order. In
such a block a line that starts with "$ " is a command (a command with a here-document takes
the lines up to its end marker along); the lines after it, up to the next command, are what it
prints. Each of those lines must appear in the command's output (standard output and error
together), in that order; "..." inside a line stands for any text, and a line that is only
"..." for any lines. A command ends with status 0 unless its line ends in "# exit status N".
The commands run one after the other in one shell state (a variable exported by one is there
for the next), with no terminal and no display, as a script would run them.

A fenced block that follows the line "<!-- file: PATH -->" shows the file PATH of the tree and
must hold exactly its bytes.

A command that starts the web page (`qreport serve`) runs in the background until it prints
its address; the address must answer with the clients page, and the list must hold every
client folder the quick start made. Then the server is stopped.

Usage: tests/readme/quickstart_test.py SOURCE_DIR [WORK_DIR]
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

SECTION = "## Quick start"


def fail(message):
    print("quick start: " + message, file=sys.stderr)
    sys.exit(1)


def steps_of(readme):
    """The (command, expected lines, exit status) of the quick start, in order."""
    section = readme.split("\n" + SECTION + "\n", 1)
    if len(section) != 2:
        fail("the README has no section '%s'" % SECTION)
    body = re.split(r"\n## ", section[1], maxsplit=1)[0]
    steps = []
    for block in re.findall(r"^```console\n(.*?)^```", body, re.S | re.M):
        lines = block.splitlines()
        i = 0
        while i < len(lines):
            line = lines[i]
            i += 1
            if not line.startswith("$ "):
                if not steps:
                    fail("a console block starts with output, not a command: " + line)
                steps[-1][1].append(line)
                continue
            command = line[2:]
            heredoc = re.search(r"<<-?\s*'?(\w+)'?", command)
            if heredoc:
                end = heredoc.group(1)
                while i < len(lines) and lines[i] != end:
                    command += "\n" + lines[i]
                    i += 1
                command += "\n" + end
                i += 1
            status = re.search(r"#\s*exit status (\d+)\s*$", command.splitlines()[0])
            steps.append((command, [], int(status.group(1)) if status else 0))
    if not steps:
        fail("the quick start has no ```console blocks")
    return steps


def check_files(readme, copy):
    """The files the README shows are shown as they are."""
    for path, shown in re.findall(r"^<!-- file: (\S+) -->\n```[^\n]*\n(.*?)^```", readme, re.S | re.M):
        try:
            with open(os.path.join(copy, path), encoding="utf-8") as f:
                held = f.read()
        except OSError as e:
            fail("the README shows %s, which cannot be read: %s" % (path, e))
        if held != shown:
            fail("the README shows %s otherwise than the file holds it" % path)


def matches(expected, output):
    """Whether the expected lines appear in `output` in order ("..." as a wildcard)."""
    got = [line.rstrip() for line in output.splitlines()]
    at = 0
    for want in expected:
        if want.strip() == "...":
            continue
        pattern = re.compile(".*".join(re.escape(part) for part in want.rstrip().split("...")))
        while at < len(got) and not pattern.fullmatch(got[at]):
            at += 1
        if at == len(got):
            return want
        at += 1
    return None


def fresh_copy(source, copy):
    """The files a clone of the tree holds (tracked, or new and not ignored), else the whole tree
    without its builds."""
    try:
        listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                                check=True, capture_output=True).stdout.decode().split("\0")
    except (OSError, subprocess.CalledProcessError):
        listed = None
    if listed is None:
        shutil.copytree(source, copy, symlinks=True,
                        ignore=shutil.ignore_patterns("build", "node_modules", "demo-client", ".git"))
        return
    for name in filter(None, listed):
        origin = os.path.join(source, name)
        if not os.path.lexists(origin):
            continue  # deleted in the working tree
        target = os.path.join(copy, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(origin, target, follow_symlinks=False)


def serve(command, expected, shell_state, copy, env):
    """Starts the web page, checks its first line and its clients list, stops it."""
    server = subprocess.Popen(["bash", "-c", "source %s\nexec %s" % (shell_state, command)], cwd=copy, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        line = server.stdout.readline()
        missing = matches(expected, line)
        if missing is not None:
            fail("`%s` printed %r, not a line like %r" % (command, line, missing))
        address = re.search(r"(http://127\.0\.0\.1:\d+)/\?token=([0-9a-f]+)", line)
        if not address:
            fail("`%s` printed no address: %r" % (command, line))
        base, token = address.groups()
        with urllib.request.urlopen(base + "/?token=" + token, timeout=30) as page:
            if page.status != 200 or b"<html" not in page.read().lower():
                fail("the address `%s` printed answers no page" % command)
        root = re.search(r"--root\s+(\S+)", command)
        wanted = sorted(name for name in os.listdir(os.path.join(copy, root.group(1)))
                        if os.path.isfile(os.path.join(copy, root.group(1), name, "CLIENT")))
        for _ in range(300):
            with urllib.request.urlopen(base + "/api/clients?limit=50&token=" + token, timeout=30) as answer:
                listed = json.loads(answer.read())
            if not listed["progress"]["running"]:
                break
            time.sleep(0.1)
        names = sorted(row["name"] for row in listed["rows"])
        if names != wanted:
            fail("the web page lists %s, not the client folders %s" % (names, wanted))
        print("  the page lists %s" % ", ".join(names))
    finally:
        server.terminate()
        server.wait(timeout=30)


def main():
    if len(sys.argv) < 2:
        fail("usage: quickstart_test.py SOURCE_DIR [WORK_DIR]")
    source = os.path.abspath(sys.argv[1])
    # A folder of its own, outside any checkout (kept when it is given, or when a step fails).
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="qreport-quickstart-")
    copy = os.path.join(work, "qreport")
    shutil.rmtree(copy, ignore_errors=True)
    fresh_copy(source, copy)
    with open(os.path.join(copy, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    check_files(readme, copy)
    steps = steps_of(readme)

    # A script's surroundings: no terminal, no display, not inside another make.
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "MAKEFLAGS", "MFLAGS", "MAKELEVEL", "QREPORT_ANSWERS",
                        "QREPORT_PRINTER_REPLY", "QREPORT_PRINT_LOG")}
    if shutil.which("ccache"):
        # Only the compiler's cache, which changes no byte of what is built.
        env.update(CMAKE_CXX_COMPILER_LAUNCHER="ccache", CMAKE_C_COMPILER_LAUNCHER="ccache", CCACHE_BASEDIR=copy)
    shell_state = os.path.join(work, "shell-state")
    open(shell_state, "w").close()

    for command, expected, status in steps:
        print("$ " + command.splitlines()[0], flush=True)
        if re.match(r"qreport serve\b", command):
            serve(command, expected, shell_state, copy, env)
            continue
        script = "source %s\n%s\nstatus=$?\nexport -p > %s\nexit $status\n" % (shell_state, command, shell_state)
        ran = subprocess.run(["bash", "-c", script], cwd=copy, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        if ran.returncode != status:
            fail("`%s` ended with status %d, not %d; it printed:\n%s" % (command, ran.returncode, status, ran.stdout))
        missing = matches(expected, ran.stdout)
        if missing is not None:
            fail("`%s` did not print %r (in the README's order); it printed:\n%s" % (command, missing, ran.stdout))
    print("quick start: %d steps as the README shows them" % len(steps))
    if len(sys.argv) <= 2:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
