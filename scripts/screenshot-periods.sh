#!/bin/sh
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the program, starts it under a virtual X server with a window
# manager on two years of a small business's records, and works the tax
# year summary's periods and charts from the keyboard only: Alt+R, S opens
# the summary; Alt+P and Down choose the second estimated-tax period; Alt+O
# shows the periods table, Alt+T the charts, Alt+R and Down the next chart;
# Ctrl+P saves the printout, charts included, as a PDF whose pages are
# turned into pictures too. Saves screenshots/periods-*.png.
# Needs xdotool, openbox, import (imagemagick) and pdftoppm (poppler-utils).
# SCREENSHOT_SCREEN=1024x768 sets a smaller screen.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
shots=$root/screenshots
screen=${SCREENSHOT_SCREEN:-1280x1024}
tag=${SCREENSHOT_TAG:-$screen}

for tool in xdotool openbox import pdftoppm; do
    if ! command -v $tool >/dev/null; then
        echo "This script needs $tool: apt-get install xdotool openbox imagemagick poppler-utils" >&2
        exit 1
    fi
done
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target quillary

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$shots"

# Last year and the year before: sales that grow towards the summer, rent
# each month, supplies, travel and advertising, groceries and wages.
year=$(( $(date +%Y) - 1 ))
python3 - "$work" "$year" <<'PY'
import sys, random
work, year = sys.argv[1], int(sys.argv[2])
random.seed(40)
def record(kind, date, amount, pay, type_, party, what):
    f = [(kind, 1), (date, 15), (amount, 14), ("", 10), (pay, 20), (type_, 30), (party, 20), (what, 20)]
    return "".join(v[:w].ljust(w) for v, w in f)
recs = []
for y in (year - 1, year):
    grow = 1.0 if y < year else 1.2
    for m in range(1, 13):
        season = 1 + 0.6 * (1 - abs(m - 7) / 6)
        recs.append(record("3", f"{m}/28/{y}", "%.2f" % (4000 * season * grow + random.randint(0, 900)), "ACH", "Receipts or Sales", "Clients", "Invoices"))
        recs.append(record("2", f"{m}/1/{y}", "950.00", "Check", "Rent/Lease (Other bus. prop.)", "Oak Street Offices", "Rent"))
        recs.append(record("2", f"{m}/9/{y}", "%.2f" % random.uniform(40, 400), "VISA", "Supplies", "Office Depot", "Paper"))
        recs.append(record("1", f"{m}/15/{y}", "1200.00", "ACH", "Wages, Salaries, Tips, etc.", "Employer", "Salary"))
        recs.append(record("0", f"{m}/20/{y}", "%.2f" % random.uniform(300, 700), "Debit card", "Other", "Grocer", "Food"))
        if m in (3, 6, 10):
            recs.append(record("2", f"{m}/12/{y}", "%.2f" % random.uniform(600, 1800), "VISA", "Travel", "Airline", "Trip"))
        if m % 2 == 0:
            recs.append(record("2", f"{m}/5/{y}", "%.2f" % random.uniform(150, 500), "VISA", "Advertising", "Ads Inc", "Ads"))
    recs.append(record("2", f"8/2/{y}", "2400.00", "Check", "Legal & Professional Services", "Hale Law", "Contracts"))
    recs.append(record("3", f"11/3/{y}", "-350.00", "ACH", "Returns & Allowances", "Client", "Refund"))
open(f"{work}/Taxrecs.dat", "w", encoding="cp1252").write("".join(recs))
PY

cd "$work"
XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    "$1" &
    pid=$!
    sleep 3
    xdotool key alt+r
    sleep 0.5
    xdotool key s
    sleep 2
    xdotool key alt+p Down Down
    sleep 1
    import -window root "$2/periods-$3-period.png"
    xdotool key alt+p Home
    sleep 0.5
    xdotool key alt+o
    sleep 1
    import -window root "$2/periods-$3-table.png"
    xdotool key alt+t
    sleep 1
    import -window root "$2/periods-$3-chart1.png"
    xdotool key alt+r Down
    sleep 1
    import -window root "$2/periods-$3-chart2.png"
    xdotool key alt+r Down
    sleep 1
    import -window root "$2/periods-$3-chart3.png"
    # Print: no printer, so a PDF.
    xdotool key ctrl+p
    sleep 1
    xdotool key alt+y
    sleep 1.5
    xdotool type --delay 20 "$4/periods.pdf"
    xdotool key Return
    sleep 2.5
    xdotool key Return
    sleep 0.5
    xdotool key Escape
    sleep 0.5
    kill $pid
' sh "$build/src/quillary" "$shots" "$tag" "$work"
if [ ! -f "$work/periods.pdf" ]; then
    echo "The summary was not saved as PDF" >&2
    exit 1
fi
pdftoppm -png -r 60 "$work/periods.pdf" "$shots/periods-$tag-pdf"
echo "Screenshots in $shots: periods-$tag-*.png"
