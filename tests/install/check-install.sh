#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a temporary DESTDIR and checks what a desktop
# needs of it: a valid desktop entry and AppStream file, the file type, an
# icon in every size, the manual page and Debian's copyright file and
# changelog, and an executable and its OFX and receipt readers that run
# from where they were put.
#   check-install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"
id=org.quillary.Quillary

[ -x "$usr/bin/quillary" ] || fail "no executable in $usr/bin"
desktop-file-validate "$usr/share/applications/$id.desktop" \
    || fail "desktop entry does not validate"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" \
    || fail "metainfo does not validate"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" \
    || fail "metainfo names another release than $version"

for size in 16 32 48 64 128 256; do
    icon="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not ${size}x${size}"
done
[ -f "$usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# The file type must parse, and claim *.dat with a low weight only.
update-mime-database "$usr/share/mime" || fail "the file type does not parse"
grep -q '^10:application/x-quillary:\*\.dat' "$usr/share/mime/globs2" \
    || fail "*.dat is not claimed with weight 10"

grep -q '<project_license>GPL-3.0-or-later</project_license>' "$usr/share/metainfo/$id.metainfo.xml" \
    || fail "metainfo names no licence"

# The manual page and Debian's copyright file and changelog, compressed as
# Debian wants: gzip with no file name and no time in it, so that two builds
# give the same bytes.
doc="$usr/share/doc/quillary"
[ -f "$doc/copyright" ] || fail "no copyright file in $doc"
for gz in "$usr/share/man/man1/quillary.1.gz" "$doc/changelog.gz"; do
    gzip -t "$gz" || fail "$gz is not gzip"
    [ "$(od -An -tx1 -j3 -N5 "$gz")" = " 00 00 00 00 00" ] || fail "$gz keeps a name or a time"
done
# Read whole (no grep -q), so that zcat never writes into a closed pipe.
zcat "$usr/share/man/man1/quillary.1.gz" | grep "^\.TH QUILLARY 1 .*\"Quillary $version\"" >/dev/null \
    || fail "the manual page is not of version $version"
first=$(zcat "$doc/changelog.gz" | sed -n 1p)
[[ $first == "quillary ($version) "* ]] || fail "the changelog starts with '$first', not version $version"

# The installed program answers without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/quillary" --version)
[ "$out" = "Quillary $version" ] || fail "--version printed '$out'"

# The OFX reader is where the program looks for it (../libexec/quillary
# from its own folder), and reads a statement there: libofx and the DTDs
# it needs are found.
helper="$usr/libexec/quillary/quillary-ofx"
[ -x "$helper" ] || fail "no OFX reader in $usr/libexec/quillary"
printf '%s\n' 'OFXHEADER:100' 'DATA:OFXSGML' 'VERSION:102' '' \
    '<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS>' \
    '<CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>' \
    '<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240305<TRNAMT>-1.50<FITID>A1<NAME>Shop</STMTTRN>' \
    '</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>' > "$root/statement.ofx"
read_back=$(TMPDIR="$root" "$helper" "$root/statement.ofx")
grep -q "^transaction	1  2	A1	2024-03-05	-1.50	DEBIT	Shop	" <<<"$read_back" \
    || fail "the installed OFX reader read: $read_back"
# The receipt reader is there too, and reads a picture with the OCR
# engine's English data (a white picture: no words, but read).
receipts="$usr/libexec/quillary/quillary-receipt"
[ -x "$receipts" ] || fail "no receipt reader in $usr/libexec/quillary"
printf 'P5\n64 64\n255\n' > "$root/blank.pgm"
head -c 4096 /dev/zero | tr '\0' '\377' >> "$root/blank.pgm"
read_back=$(TMPDIR="$root" "$receipts" "$root/blank.pgm") \
    || fail "the installed receipt reader failed on a blank picture"
[ "$(sed -n 1p <<<"$read_back")" = "quillary-receipt 1" ] \
    || fail "the installed receipt reader wrote: $read_back"
echo "installed layout is complete ($version)"
