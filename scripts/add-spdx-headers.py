#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the licence header at the top of every source, script and build file.

Run from the project root:  scripts/add-spdx-headers.py [--check]

Every file git knows of (tracked, or new and not ignored) gets two comment
lines, in its type's comment syntax, naming the copyright holders and the
licence; a shebang stays the first line, an XML declaration or a doctype
stays before the comment. A file that already carries a licence line near
its top is left as it is, and so are the files that .reuse/dep5 covers
(icons, fixtures, fuzz seeds, ...), so running it again changes nothing.
A file of a kind it has no comment syntax for is named at the end: give it
a rule here or a paragraph in .reuse/dep5. With --check nothing is written;
the files that would change are listed and the exit status is 1.
"""
import fnmatch
import os
import subprocess
import sys

HOLDER = "The Quillary developers"
LICENCE = "GPL-3.0-or-later"
# Written in two pieces so that licence scanners do not take these
# constants for this file's own header.
LICENCE_TAG = "SPDX" + "-License-Identifier:"
COPYRIGHT_TAG = "SPDX" + "-FileCopyrightText:"

# Files under another licence than the program's. The AppStream metadata
# is under a permissive licence, as AppStream asks of it.
OTHER_LICENCES = [
    ("data/*.metainfo.xml*", "CC0-1.0"),
]

# How far from the top a header is looked for.
HEADER_LINES = 30


def comment_style(path, first_line):
    """Answers (prefix, suffix) of a comment line for path, or None."""
    name = os.path.basename(path)
    if name.endswith(".in"):
        name = name[: -len(".in")]
    ext = os.path.splitext(name)[1].lower()
    if ext in (".cpp", ".h", ".hpp", ".cc", ".c"):
        return ("// ", "")
    if name == "CMakeLists.txt" or ext in (
            ".cmake", ".sh", ".py", ".desktop", ".toml", ".yml", ".yaml", ".cfg", ".conf"):
        return ("# ", "")
    if name in (".gitignore", ".gitattributes"):
        return ("# ", "")
    if ext in (".xml", ".qrc", ".html", ".htm", ".ui"):
        return ("<!-- ", " -->")
    if len(ext) == 2 and ext[1] in "12345678":
        return ('.\\" ', "")
    if first_line.startswith(b"#!"):
        return ("# ", "")
    return None


def covered_by_dep5(path, patterns):
    return any(fnmatch.fnmatchcase(path, p) for p in patterns)


def dep5_patterns():
    patterns = []
    try:
        with open(".reuse/dep5", encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return patterns
    in_files = False
    for line in lines:
        if line.startswith("Files:"):
            patterns += line[len("Files:"):].split()
            in_files = True
        elif in_files and line.startswith((" ", "\t")):
            patterns += line.split()
        else:
            in_files = False
    return patterns


def licence_of(path):
    for pattern, licence in OTHER_LICENCES:
        if fnmatch.fnmatchcase(path, pattern):
            return licence
    return LICENCE


def has_header(data):
    top = b"\n".join(data.split(b"\n")[:HEADER_LINES])
    return LICENCE_TAG.encode() in top


def with_header(path, data, style):
    prefix, suffix = style
    eol = b"\r\n" if b"\r\n" in data.split(b"\n", 1)[0] + b"\n" else b"\n"
    header = b"".join((prefix + text + suffix).encode() + eol for text in (
        COPYRIGHT_TAG + " " + HOLDER,
        LICENCE_TAG + " " + licence_of(path),
    ))
    lines = data.splitlines(keepends=True)
    # What has to stay first: a shebang; an XML declaration and a doctype.
    keep = 0
    if lines and lines[0].startswith(b"#!"):
        keep = 1
    elif suffix:
        while keep < len(lines) and lines[keep].lstrip().startswith((b"<?xml", b"<!DOCTYPE", b"<!doctype")):
            keep += 1
    rest = lines[keep:]
    # Line comments are set off from what follows by an empty line (not in
    # a manual page, where it would be printed).
    gap = eol if prefix in ("# ", "// ") and rest and rest[0].strip() else b""
    return b"".join(lines[:keep]) + header + gap + b"".join(rest)


def project_files():
    out = subprocess.run(
        ["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, stdout=subprocess.PIPE).stdout
    return sorted({p for p in out.decode().split("\0") if p and os.path.isfile(p)
                   and not os.path.islink(p)})


def main(argv):
    check = "--check" in argv[1:]
    if not os.path.isdir(".git") and not os.path.isfile(".git"):
        sys.exit("Run this from the project root (the folder with .git).")
    skip = dep5_patterns()
    changed, unknown = [], []
    for path in project_files():
        if path.startswith(("LICENSES/", ".reuse/")) or path in ("LICENSE", "COPYING"):
            continue
        if covered_by_dep5(path, skip):
            continue
        with open(path, "rb") as f:
            data = f.read()
        if has_header(data):
            continue
        style = comment_style(path, data.split(b"\n", 1)[0])
        if style is None:
            unknown.append(path)
            continue
        changed.append(path)
        if not check:
            # Written in place, so that the file keeps its mode.
            with open(path, "r+b") as f:
                f.write(with_header(path, data, style))
    for path in changed:
        print(("needs a header: " if check else "header added: ") + path)
    for path in unknown:
        print("no comment syntax known, add a rule or a .reuse/dep5 paragraph: " + path,
              file=sys.stderr)
    if unknown or (check and changed):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
