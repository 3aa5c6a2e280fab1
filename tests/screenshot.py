# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Starts a program on a private X server and saves a picture of its window as the pupil first
sees it:
    screenshot.py PROGRAM WINDOW_SHOT OUTPUT.png
"""

import subprocess
import sys
import time

from harness import Desktop, program_environment, window_of, xdotool


def main(program, window_shot, output):
    desktop = Desktop.start()
    try:
        started = subprocess.Popen([program], env=program_environment(HOME=desktop.scratch))
        try:
            window = window_of(started.pid)
            # Without a window manager nothing gives the window the focus; ask for it as one
            # would.
            xdotool("windowfocus", "--sync", str(window))
            time.sleep(0.5)
            subprocess.run([window_shot, str(window), output], check=True)
        finally:
            started.kill()
            started.wait()
    finally:
        desktop.stop()


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: screenshot.py PROGRAM WINDOW_SHOT OUTPUT.png")
    main(*sys.argv[1:])
