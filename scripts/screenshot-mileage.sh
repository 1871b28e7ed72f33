#!/bin/sh
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the program, starts it under a virtual X server with a window
# manager on a data file with car expenses and a mileage log of 60 trips in
# two vehicles over two years, and works the mileage log from the keyboard
# only: Alt+R, M opens it; the year and a search text are chosen; Ctrl+N adds
# a trip; Ctrl+Shift+V shows the vehicles; File, Import Trips reads a MileIQ
# export into its preview; then the tax year summary by tax form shows line
# 9. Saves screenshots/mileage-*.png on the way.
# Needs xdotool, openbox and import (imagemagick) besides the build tools.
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

year=$(( $(date +%Y) - 1 ))
python3 - "$work" "$year" <<'PY'
import json, sys
work, year = sys.argv[1], int(sys.argv[2])
def record(kind, date, amount, pay, type_, party, what):
    f = [(kind, 1), (date, 15), (amount, 14), ("", 10), (pay, 20), (type_, 30), (party, 20), (what, 20)]
    return "".join(v[:w].ljust(w) for v, w in f)
recs = [record("2", f"{m}/15/{y}", f"{40 + m * 3}.50", "Visa", "Car & Truck Expenses", "City garage", "Parking")
        for y in (year - 1, year) for m in range(1, 13, 2)]
recs += [record("3", f"{m}/28/{y}", "2400.00", "Check", "Receipts or Sales", "Acme Corp", "Invoice")
         for y in (year - 1, year) for m in range(1, 13)]
open(f"{work}/Taxrecs.dat", "w", encoding="cp1252").write("".join(recs))
places = ["Acme Corp, Main St", "Hardware store", "Client: Baker & Sons", "Post office", "Bank", "Clinic"]
trips = []
for i in range(60):
    y = year - 1 if i < 20 else year
    kind = "business" if i % 5 else ("medical" if i % 10 else "charity")
    trips.append({"date": f"{y}-{1 + i % 12:02d}-{1 + (i * 3) % 27:02d}", "vehicle": "Van" if i % 3 else "Car",
                  "kind": kind, "from": "Office", "to": places[i % 6],
                  "purpose": "" if i == 33 else ("Install for Acme" if i % 2 else "Supplies"),
                  "odometerStart": "", "odometerEnd": "", "miles": f"{5 + (i * 7) % 40}.{i % 10}", "notes": ""})
log = {"format": "quillary-mileage", "version": 1,
       "vehicles": [{"name": "Van", "inService": f"{year - 3}-03-01",
                     "years": [{"year": year, "odometerStart": "40120", "odometerEnd": "52311.4", "method": "standard"}]},
                    {"name": "Car", "inService": f"{year - 6}-06-15",
                     "years": [{"year": year, "odometerStart": "88000", "odometerEnd": "97012", "method": "standard"}]}],
       "trips": trips}
open(f"{work}/Taxrecs.dat.mileage", "w").write(json.dumps(log, indent=4))
csv = ["MileIQ Drive Report", "START_DATE*,END_DATE*,CATEGORY*,START*,STOP*,MILES*,MILES_VALUE,PARKING,TOLLS,TOTAL,VEHICLE,PURPOSE,NOTES"]
for d in range(1, 9):
    cat = "Personal" if d % 4 == 0 else "Business"
    csv.append(f"{d}/1{d}/{year} 09:1{d},{d}/1{d}/{year} 09:4{d},{cat},Office,Client {d},{10 + d}.{d},0,2.00,0,2.00,Van,Delivery {d},")
csv.append(f"Totals,,,,,100.0,0,16.00,0,16.00,,,")
open(f"{work}/drives.csv", "w").write("\n".join(csv) + "\n")
PY

cd "$work"
XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    "$1" &
    pid=$!
    sleep 3
    xdotool key alt+r
    sleep 0.4
    xdotool key m
    sleep 1.5
    import -window root "$2/mileage-$3-open.png"
    # The filters by their keys: the year, then a search.
    xdotool key alt+y Down
    sleep 0.3
    xdotool key alt+s
    xdotool type --delay 60 "acme"
    sleep 0.7
    import -window root "$2/mileage-$3-filtered.png"
    xdotool key ctrl+a BackSpace Tab ctrl+n
    sleep 0.8
    xdotool type --delay 40 "Warehouse"
    xdotool key Return
    sleep 0.8
    import -window root "$2/mileage-$3-newtrip.png"
    xdotool key ctrl+shift+v
    sleep 1
    import -window root "$2/mileage-$3-vehicles.png"
    xdotool key Escape
    sleep 0.5
    xdotool key alt+f
    sleep 0.3
    xdotool key i
    sleep 1
    xdotool type --delay 20 "$4/drives.csv"
    xdotool key Return
    sleep 1.5
    import -window root "$2/mileage-$3-import.png"
    xdotool key Escape
    sleep 0.5
    # The summary by tax form: line 9 of Schedule C.
    xdotool key ctrl+Tab
    sleep 0.5
    xdotool key alt+r
    sleep 0.4
    xdotool key s
    sleep 2
    xdotool key alt+a Down
    sleep 1
    import -window root "$2/mileage-$3-worksheet.png"
    kill $pid
' sh "$build/src/quillary" "$shots" "$tag" "$work"
echo "saved $shots/mileage-$tag-*.png"
