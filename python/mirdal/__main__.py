# SPDX-License-Identifier: MIT
"""python -m mirdal: the command-line tool, built into the package (its
commands, options, messages and exit statuses; python -m mirdal --help)."""
import os
import signal
import sys
from typing import List, Optional

from . import _native


def main(arguments: Optional[List[str]] = None) -> int:
    """Runs the tool on arguments (those of the command line without them)
    and returns its exit status."""
    if arguments is None:
        arguments = sys.argv[1:]
    # The tool's own output goes straight to the streams, after the
    # interpreter's.
    sys.stdout.flush()
    sys.stderr.flush()
    return _native.tool([b"mirdal"] + [os.fsencode(argument) for argument in arguments])


if __name__ == "__main__":
    # As the tool behaves when run itself: ended by a pipe closed under it
    # (expand | head) and by an interrupt, which the interpreter would hold
    # until the tool returned, never for an endless expand.
    if hasattr(signal, "SIGPIPE"):
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main())
