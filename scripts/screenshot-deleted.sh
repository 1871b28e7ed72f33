#!/bin/sh
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the program, starts it under a virtual X server with a window
# manager on a data file of 40 records, deletes three of them with Alt+D,
# opens "Deleted Records..." from the keyboard, chooses two of the records
# listed and saves the screen as screenshots/deleted-records.png.
# Needs xdotool, openbox and import (imagemagick) besides the build tools.
# SCREENSHOT_SCREEN=1024x768 sets a smaller screen.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
shots=$root/screenshots
screen=${SCREENSHOT_SCREEN:-1280x1024}

for tool in xdotool openbox import; do
    if ! command -v $tool >/dev/null; then
        echo "This script needs $tool: apt-get install xdotool openbox imagemagick" >&2
        exit 1
    fi
done
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target quillary

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$shots"

year=$(date +%Y)
awk -v year="$year" 'BEGIN {
    split("Office Expense|Supplies|Travel|Utilities|Advertising", types, "|")
    split("Printer paper|Train to Hamburg|Electricity|Flyers|Desk lamp|Toner|Taxi|Postage", what, "|")
    for (i = 0; i < 40; i++) {
        date = sprintf("%d/%d/%d", 1 + i % 12, 1 + (i * 7) % 28, year)
        amount = sprintf("%d.%02d", 10 + (i * 37) % 400, (i * 13) % 100)
        printf "%-1.1s%-15.15s%-14.14s%-10.10s%-20.20s%-30.30s%-20.20s%-20.20s",
            "2", date, amount, "N" i, "Visa/Mastercard", types[1 + i % 5], "Shop " (i % 9), what[1 + i % 8]
    }
}' >"$work/Taxrecs.dat"

cd "$work"
XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    "$1" &
    pid=$!
    sleep 3
    # Delete the last record, and two more.
    for n in 1 2 3; do
        xdotool key alt+d
        sleep 0.7
    done
    # Records menu, the last item: Deleted Records...
    xdotool key alt+r
    sleep 0.5
    xdotool key Up Return
    sleep 1.5
    # The newest is chosen; the oldest too, with Ctrl+Space.
    xdotool key ctrl+Down ctrl+Down ctrl+space
    sleep 0.7
    import -window root "$2/deleted-records.png"
    xdotool key Escape
    sleep 0.5
    kill $pid
' sh "$build/src/quillary" "$shots"
echo "saved $shots/deleted-records.png"
