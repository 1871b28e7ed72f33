#!/bin/sh
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the program, starts it under a virtual X server with a window
# manager on a data file of three records, opens "Import from OFX/QFX..."
# from the keyboard on the two-account statement of the tests (or the file
# given) and saves:
#   screenshots/ofx-import.png          the import window as it opens
#   screenshots/ofx-import-account.png  the second account chosen with the keys
#   screenshots/ofx-import-after.png    the closing message after Import
#   screenshots/ofx-import-again.png    the same statement opened again: every
#                                       row that came in says so
# SCREENSHOT_SCREEN sets the screen size (1280x1024 by default).
# Needs xdotool, openbox and import (imagemagick) besides the build tools.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
shots=$root/screenshots
statement=${1:-$root/tests/fixtures/ofx/two-accounts.ofx}

for tool in xdotool openbox import; do
    if ! command -v $tool >/dev/null; then
        echo "This script needs $tool: apt-get install xdotool openbox imagemagick" >&2
        exit 1
    fi
done
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target quillary quillary-ofx

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$shots"
printf '%-1.1s%-15.15s%-14.14s%-10.10s%-20.20s%-30.30s%-20.20s%-20.20s' \
    0 "3/1/2024" "12" "" "Cash" "Other" "Bakery" "Bread" \
    2 "3/2/2024" "99" "A17" "Check No:" "Supplies" "Office shop" "Paper" \
    1 "3/3/2024" "1500" "" "Account" "Wages, Salaries, Tips, etc." "Employer" "Salary" \
    >"$work/Taxrecs.dat"
cp "$statement" "$work/statement.ofx"

cd "$work"
XDG_CONFIG_HOME="$work/config" LANG=${SCREENSHOT_LANG:-en_US.UTF-8} xvfb-run -a -s "-screen 0 ${SCREENSHOT_SCREEN:-1280x1024}x24 -dpi 96" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    "$1" &
    pid=$!
    sleep 3
    open_statement() {
        # File, Import from OFX/QFX...
        xdotool key alt+f
        sleep 0.5
        xdotool key f
        sleep 1.5
        xdotool type --delay 20 "$3/statement.ofx"
        xdotool key Return
        sleep 2
    }
    open_statement "$@"
    import -window root "$2/ofx-import.png"
    # Account: the last of the list, by its access key and the arrows.
    xdotool key alt+a
    sleep 0.3
    xdotool key End
    sleep 1
    import -window root "$2/ofx-import-account.png"
    # Import, by its access key.
    xdotool key alt+i
    sleep 1.5
    import -window root "$2/ofx-import-after.png"
    xdotool key Return
    sleep 1
    open_statement "$@"
    xdotool key alt+a
    sleep 0.3
    xdotool key End
    sleep 1
    import -window root "$2/ofx-import-again.png"
    xdotool key Escape
    sleep 0.5
    kill $pid
' sh "$build/src/quillary" "$shots" "$work"
echo "saved $shots/ofx-import.png, ofx-import-account.png, ofx-import-after.png, ofx-import-again.png"
