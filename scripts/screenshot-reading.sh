#!/bin/sh
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the program and its receipt reader, starts it under a virtual X
# server with a window manager on a few records, and reads receipts from
# the keyboard only: Records, Attach Receipt... attaches a photographed
# till receipt (drawn here, slanted and grainy) to the warehouse payment on
# display, whose proposals show beside the fields, the amount and date
# flagged against the form's; Alt+Enter takes the sure ones; then
# Records, New Record from Receipt... starts a record from a PDF receipt.
# Saves screenshots/reading-*.png.
# Needs xdotool, openbox and convert/import (imagemagick).
# SCREENSHOT_SCREEN=1024x768 sets a smaller screen.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
shots=$root/screenshots
screen=${SCREENSHOT_SCREEN:-1280x1024}
tag=${SCREENSHOT_TAG:-$screen}

for tool in xdotool openbox import convert; do
    if ! command -v $tool >/dev/null; then
        echo "This script needs $tool: apt-get install xdotool openbox imagemagick" >&2
        exit 1
    fi
done
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target quillary quillary-receipt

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
    record("2", "12/9/2026", "40.00", "", "Supplies", "", "Office supplies"),
]
open(f"{work}/Taxrecs.dat", "w", encoding="cp1252").write("".join(recs))
lines = ["OFFICE DEPOT 1123", "1208 MAIN STREET", "SPRINGFIELD, IL 62701", "",
         "12/08/2026   14:32   REG 03", "",
         "COPY PAPER 8.5X11          38.50", "STAPLES 5000                4.55", "",
         "SUBTOTAL                   43.05", "SALES TAX 6.25%             2.85",
         "TOTAL                      45.90", "", "VISA ****4417              45.90",
         "APPROVED  AUTH 004512", "", "THANK YOU FOR SHOPPING AT OFFICE DEPOT"]
open(f"{work}/receipt.txt", "w").write("\n".join(lines) + "\n")
invoice = ["ACME PRINTING LLC", "44 Harbor Road, Portland OR 97201", "",
           "Invoice date: November 30, 2026", "", "Business cards (500)        62.00",
           "Flyers (200)                48.00", "Subtotal                   110.00",
           "Tax                          0.00", "Amount due                 110.00"]
# An invoice as a PDF with its own text (Courier, one of the PDF's base fonts).
text = "BT /F1 11 Tf 14 TL 50 780 Td " + " ".join(
    "(" + l.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ") '" for l in invoice) + " ET"
objs = ["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"]
pdf = "%PDF-1.4\n"
offsets = []
for i, o in enumerate(objs):
    offsets.append(len(pdf))
    pdf += "%d 0 obj\n%s\nendobj\n" % (i + 1, o)
xref = len(pdf)
pdf += "xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
pdf += "".join("%010d 00000 n \n" % o for o in offsets)
pdf += "trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
open(f"{work}/invoice.pdf", "w").write(pdf)
PY
# A phone's photo of the till receipt: slanted, grainy, a little small.
convert -size 900x1100 xc:'#f8f6ee' -font Liberation-Mono -pointsize 26 -fill '#202028' \
    -annotate +40+60 "$(cat "$work/receipt.txt")" -rotate 2 -attenuate 0.4 +noise Gaussian \
    -resize 70% "$work/photo.jpg"

cd "$work"
XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    "$1" &
    pid=$!
    sleep 3
    # Records, Attach Receipt... (R goes to Remove, Register, Attach in turn).
    xdotool key alt+r
    sleep 0.5
    xdotool key Down Down Down Down Down Down Down Down Down Down Return
    sleep 1.5
    xdotool type --delay 20 "$4/photo.jpg"
    xdotool key Return
    sleep 1
    import -window root "$2/reading-$3-reading.png"
    sleep 4
    import -window root "$2/reading-$3-proposals.png"
    # Alt+Enter takes the sure proposals into their fields.
    xdotool key alt+Return
    sleep 0.5
    import -window root "$2/reading-$3-taken.png"
    # Ctrl+S would save; Escape-free: the form is saved by the next command.
    # Records, New Record from Receipt... (the last item).
    xdotool key alt+r
    sleep 0.5
    xdotool key Up Return
    sleep 1.5
    xdotool type --delay 20 "$4/invoice.pdf"
    xdotool key Return
    sleep 5
    import -window root "$2/reading-$3-new.png"
    xdotool key alt+r
    sleep 0.5
    import -window root "$2/reading-$3-menu.png"
    xdotool key Escape
    sleep 0.5
    kill $pid
' sh "$build/src/quillary" "$shots" "$tag" "$work"
echo "Screenshots in $shots: reading-$tag-*.png"
