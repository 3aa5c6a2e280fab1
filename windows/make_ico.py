#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Packs PNG pictures into one Windows icon, each kept as it is (Windows Vista and later read
PNG entries): make_ico.py OUTPUT.ico INPUT.png..."""

import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("make_ico.py: not a PNG file")
    return struct.unpack(">II", data[16:24])


def main(output, inputs):
    pictures = [open(path, "rb").read() for path in inputs]
    offset = 6 + 16 * len(pictures)
    header = struct.pack("<HHH", 0, 1, len(pictures))
    entries = b""
    for data in pictures:
        width, height = png_size(data)
        if width > 256 or height > 256:
            raise SystemExit("make_ico.py: an icon is at most 256 pixels square")
        # 256 is written as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data),
                               offset)
        offset += len(data)
    with open(output, "wb") as ico:
        ico.write(header + entries + b"".join(pictures))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit("usage: make_ico.py OUTPUT.ico INPUT.png...")
    main(sys.argv[1], sys.argv[2:])
