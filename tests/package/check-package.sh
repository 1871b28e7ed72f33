#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks what others need before they may use, share or package Quillary:
# every file of the project says under which licence it is (reuse lint,
# which takes the build folders out through git's ignore rules, so it needs
# a git checkout), and the Debian package passes Debian's own check with no
# error and no warning (lintian; the informational tags it also prints are
# allowed).
#   check-package.sh DEB      (./dev.sh lint builds the package and runs it)
set -euo pipefail
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 quillary_VERSION_ARCH.deb" >&2; exit 2; }
deb=$(realpath "$1")
cd "$(dirname "$0")/../.."

git rev-parse --is-inside-work-tree >/dev/null 2>&1 \
    || { echo "FAIL: reuse lint needs a git checkout, to leave out the build folders" >&2; exit 1; }
echo "== reuse lint"
reuse lint

echo "== lintian $(basename "$deb")"
lintian --fail-on error,warning --display-info "$deb" \
    || { echo "FAIL: lintian finds errors or warnings in $(basename "$deb")" >&2; exit 1; }
echo "the licence metadata and the package pass"
