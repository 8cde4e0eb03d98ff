# SPDX-License-Identifier: MIT
"""python -m mirdal against the tool's own table of cases: the same commands,
options, messages and exit statuses."""
import os
import subprocess
import sys

import mirdal

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def test_the_tools_table_of_cases(tmp_path):
    # The table runs a program of the tool's name; through a runner (here
    # env), it leaves out the cases that need the tool's own executable: its
    # address space under ulimit, its libraries.
    program = tmp_path / "mirdal"
    program.write_text('#!/bin/sh\nexec %s -m mirdal "$@"\n' % sys.executable)
    program.chmod(0o755)
    done = subprocess.run(["bash", os.path.join(SOURCE, "tool", "tool_test.sh"), str(program), mirdal.__version__,
                           "env"], capture_output=True, text=True, timeout=600)
    failed = [line for line in done.stdout.splitlines() if not line.startswith(("ok ", "skip "))]
    assert done.returncode == 0, "\n".join(failed) + done.stderr
    assert " passed, 0 failed" in done.stdout


def test_ended_by_a_closed_pipe_as_the_tool_is():
    # expand of the widest list, cut short by head: the program ends at once
    # by SIGPIPE, as the tool does, instead of writing 2**31 lines.
    done = subprocess.run("%s -m mirdal expand 0-2147483647 | head -n 2; echo \"${PIPESTATUS[0]}\"" % sys.executable,
                          shell=True, executable="/bin/bash", capture_output=True, text=True, timeout=60)
    assert done.stdout == "0\n1\n141\n"


def test_main_returns_the_status():
    from mirdal.__main__ import main
    assert main(["contains", "1-10", "3"]) == 0
    assert main(["contains", "1-10", "11"]) == 1
    assert main(["no-such-command"]) == 2
