#!/bin/sh
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the program, starts it under a virtual X server with a window
# manager on a data file of 300 records of three years (a few with a type
# not in their kind's list, an amount that is no number, a date that cannot
# be read) and works the register from the keyboard only: Ctrl+L opens it,
# Tab reaches the filters, the kind and a search text are chosen, Ctrl+A
# and Ctrl+T set the kind and type of the rows shown, Ctrl+Z takes that
# back. Saves screenshots/register-*.png on the way.
# Needs xdotool, openbox and import (imagemagick) besides the build tools.
# SCREENSHOT_SCREEN=1024x768 sets a smaller screen; QT_SCALE_FACTOR=2 with
# a large screen shows it at double scale.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
shots=$root/screenshots
screen=${SCREENSHOT_SCREEN:-1280x1024}
tag=${SCREENSHOT_TAG:-$screen}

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
    split("Office Expense|Supplies|Travel|Utilities|Advertising|Other", btypes, "|")
    split("Medical and Dental Fees|Gifts to Charity|Other|Real Estate Taxes|Other", ptypes, "|")
    split("Printer paper|Train to Hamburg|Electricity|Flyers|Desk lamp|Toner|Taxi|Postage|AMAZON MKTPL|Pharmacy", what, "|")
    for (i = 0; i < 300; i++) {
        y = year - 1 - i % 3
        date = sprintf("%d/%d/%d", 1 + i % 12, 1 + (i * 7) % 28, y)
        if (i == 17) date = "31/31/" y
        amount = sprintf("%d.%02d", 10 + (i * 37) % 400, (i * 13) % 100)
        if (i == 23) amount = "ten"
        kind = (i % 3 == 0) ? "0" : "2"
        type = (kind == "0") ? ptypes[1 + i % 5] : btypes[1 + i % 6]
        if (i == 42) type = "Garden"
        printf "%-1.1s%-15.15s%-14.14s%-10.10s%-20.20s%-30.30s%-20.20s%-20.20s",
            kind, date, amount, "N" i, "Visa/Mastercard", type, "Shop " (i % 9), what[1 + i % 10]
    }
}' >"$work/Taxrecs.dat"

cd "$work"
XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    "$1" &
    pid=$!
    sleep 3
    xdotool key ctrl+l
    sleep 1.5
    import -window root "$2/register-$3-open.png"
    # Shift+Tab from the table to the search box, then back to the kind.
    xdotool key shift+Tab
    xdotool type --delay 80 "amazon"
    sleep 0.5
    xdotool key alt+k Down Down Down
    sleep 0.7
    import -window root "$2/register-$3-filtered.png"
    # Into the table, every row shown, their kind and type.
    xdotool key alt+s Tab
    sleep 0.3
    xdotool key ctrl+a ctrl+t
    sleep 1
    import -window root "$2/register-$3-settype.png"
    xdotool key Down Down Return
    sleep 1
    import -window root "$2/register-$3-bulk.png"
    xdotool key ctrl+z
    sleep 1
    # Needs attention: the odd records, marked.
    xdotool key alt+s ctrl+a BackSpace alt+k Home alt+a
    sleep 0.8
    import -window root "$2/register-$3-attention.png"
    kill $pid
' sh "$build/src/quillary" "$shots" "$tag"
echo "saved $shots/register-$tag-*.png"
