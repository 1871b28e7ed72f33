#!/bin/sh
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the program, starts it under a virtual X server with a window
# manager on a few records, and splits a payment from the keyboard only:
# File, Import from CSV takes a statement whose utility bill is split with
# Alt+G (15% business utilities, 85% personal) and is then cancelled;
# Alt+R, L opens Split Record on the warehouse payment on display, its
# first part 40% office supplies, its second 60% a personal expense;
# Ctrl+L opens the register with the parts marked, Alt+L shows only split
# payments, Alt+E shows the Edit menu with Split and Join. Saves
# screenshots/split-*.png.
# Needs xdotool, openbox and import (imagemagick).
# SCREENSHOT_SCREEN=1024x768 sets a smaller screen.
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

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def record(kind, date, amount, pay, type_, party, what, invoice=""):
    f = [(kind, 1), (date, 15), (amount, 14), (invoice, 10), (pay, 20), (type_, 30), (party, 20), (what, 20)]
    return "".join(v[:w].ljust(w) for v, w in f)
recs = [
    record("3", "11/28/2026", "4200.00", "ACH", "Receipts or Sales", "Clients", "Invoices"),
    record("2", "12/1/2026", "950.00", "Check", "Rent/Lease (Other bus. prop.)", "Oak Street Offices", "Rent"),
    record("0", "12/3/2026", "64.20", "Debit card", "Other", "Grocer", "Food"),
    record("2", "12/9/2026", "123.45", "VISA", "Supplies", "Warehouse Club", "Weekly shop", "R-88"),
]
open(f"{work}/Taxrecs.dat", "w", encoding="cp1252").write("".join(recs))
open(f"{work}/statement.csv", "w").write(
    "Date,Amount,Description\n"
    "12/10/2026,-142.80,PG&E WEB ONLINE PAYMENT\n"
    "12/11/2026,-18.50,CORNER BAKERY\n")
PY

cd "$work"
XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    "$1" &
    pid=$!
    sleep 3
    # File, Import from CSV...
    xdotool key alt+f
    sleep 0.5
    xdotool key i
    sleep 1.5
    xdotool type --delay 20 "$4/statement.csv"
    xdotool key Return
    sleep 2
    # The rows, the utility bill, split with Alt+G: 15% business utilities.
    xdotool key alt+f Home
    sleep 0.3
    xdotool key alt+g
    sleep 1
    xdotool type --delay 20 "15%"
    xdotool key shift+Tab shift+Tab Down Down Tab
    xdotool type --delay 20 "U"
    xdotool key Tab Tab Tab Tab Tab ctrl+a
    xdotool type --delay 20 "85%"
    sleep 0.5
    import -window root "$2/split-$3-import-dialog.png"
    xdotool key Return
    sleep 1
    import -window root "$2/split-$3-import.png"
    # Cancel: nothing is imported.
    xdotool key Escape
    sleep 1
    # Records, Split Record... on the payment on display.
    xdotool key alt+r
    sleep 0.5
    xdotool key l
    sleep 1.5
    # Part 1: 40%, described; part 2: a personal expense, the rest.
    xdotool type --delay 20 "40%"
    xdotool key Tab
    xdotool key ctrl+a
    xdotool type --delay 20 "paper and toner"
    xdotool key Tab Up Up Tab Tab ctrl+a
    xdotool type --delay 20 "60%"
    xdotool key Tab ctrl+a
    xdotool type --delay 20 "groceries"
    sleep 0.5
    import -window root "$2/split-$3-dialog.png"
    xdotool key Return
    sleep 1
    import -window root "$2/split-$3-record.png"
    # The register: the parts marked.
    xdotool key ctrl+l
    sleep 1.5
    import -window root "$2/split-$3-register.png"
    xdotool key alt+l
    sleep 0.5
    import -window root "$2/split-$3-register-filter.png"
    xdotool key alt+e
    sleep 0.5
    import -window root "$2/split-$3-register-menu.png"
    xdotool key Escape
    sleep 0.5
    kill $pid
' sh "$build/src/quillary" "$shots" "$tag" "$work"
echo "Screenshots in $shots: split-$tag-*.png"
