# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Makes the guides, README.ru.md and README.md, into HTML for Windows, where no Markdown viewer
can be counted on: one page each, as GitHub shows them (cmark-gfm, GitHub's own CommonMark), with
the pictures they show copied beside them and the links between the two guides kept. A link or picture that names no file of the source stops the build,
so that the guide a teacher opens never has a hole in it.

    make_guide.py SOURCE_FOLDER OUTPUT_FOLDER
"""

import html
import os
import re
import shutil
import subprocess
import sys

GUIDES = {"README.ru.md": "ru", "README.md": "en"}

STYLE = """
body { font-family: "Segoe UI", Tahoma, sans-serif; font-size: 1rem; line-height: 1.5;
       max-width: 52em; margin: 1em auto; padding: 0 1em; }
img { max-width: 100%; height: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid; padding: 0.2em 0.5em; vertical-align: top; }
pre { overflow-x: auto; padding: 0.5em; border: 1px solid; }
code { font-family: Consolas, "Courier New", monospace; }
"""


def html_name(markdown_name):
    return markdown_name[:-len(".md")] + ".html"


def convert(source, name, output, copied):
    """copied: {source path: name in the output} of the files the pages link to, shared by both."""
    with open(os.path.join(source, name), encoding="utf-8") as text:
        body = text.read()
    # The licence header is for the source tree, not for the reader.
    body = re.sub(r"^<!--.*?-->\n", "", body, flags=re.MULTILINE)
    title = re.search(r"^# (.+)$", body, flags=re.MULTILINE).group(1)

    def target(match):
        link = match.group(2)
        if re.match(r"^[a-z]+:|^#", link):
            return match.group(0)
        path, _, anchor = link.partition("#")
        if path in GUIDES:
            new = html_name(path)
        elif os.path.isfile(os.path.join(source, path)):
            # Beside the pages under a short name, however deep it lies in the source: the
            # longest path below the installation's folder limits the folders it can go to.
            if path not in copied:
                copied[path] = f"{len(copied) + 1}{os.path.splitext(path)[1]}"
                shutil.copyfile(os.path.join(source, path), os.path.join(output, copied[path]))
            new = copied[path]
        else:
            sys.exit(f"{name}: the link {link} names no file of the source")
        return f"{match.group(1)}({new}{'#' + anchor if anchor else ''})"

    body = re.sub(r"(!?\[[^\]]*\])\(([^)\s]+)\)", target, body)
    page = subprocess.run(["cmark-gfm", "--extension", "table", "--extension", "autolink",
                           "--extension", "strikethrough", "--to", "html"], input=body,
                          capture_output=True, text=True, check=True).stdout
    with open(os.path.join(output, html_name(name)), "w", encoding="utf-8", newline="\r\n") as out:
        out.write(f'<!DOCTYPE html>\n<html lang="{GUIDES[name]}">\n<head>\n<meta charset="utf-8">\n'
                  f'<meta name="viewport" content="width=device-width, initial-scale=1">\n'
                  f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n"
                  f"<body>\n{page}\n</body>\n</html>\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1:]
    shutil.rmtree(output, ignore_errors=True)
    os.makedirs(output)
    copied = {}
    for name in GUIDES:
        convert(source, name, output, copied)


if __name__ == "__main__":
    main()
