# SPDX-License-Identifier: MIT
"""Whether a call releases the interpreter's lock while it works."""
import sys
import threading
from typing import Callable


def assert_releases_lock(call: Callable[[], object]) -> None:
    # With a switch interval far longer than the test, the interpreter hands
    # the lock to this thread while the other one is inside the call only if
    # the call releases it; otherwise this thread runs again only once the
    # call has returned.
    state = []

    def worker() -> None:
        state.append("in call")
        call()
        state.append("returned")

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        thread = threading.Thread(target=worker)
        thread.start()
        seen = list(state)
    finally:
        sys.setswitchinterval(interval)
    thread.join()
    assert seen == ["in call"]
    assert state == ["in call", "returned"]
