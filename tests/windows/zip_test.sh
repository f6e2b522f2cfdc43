#!/usr/bin/env bash
# The Windows ZIP under wine: it holds the installer's files under one folder, and the
# program runs from wherever it is unpacked (a folder with a blank in its name here), with
# data files named without a folder taken from the working folder.
#   zip_test.sh BUILD_DIR VERSION SAMPLES_DIR
set -euo pipefail
build=$(realpath "$1")
version=$2
samples=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
: "${WINEPREFIX:?}"
zip=$build/kt730r-$version-win64.zip
[ -f "$zip" ] || fail "no $zip (cpack in $build makes it)"
work=$(mktemp -d "$build/zip-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

top=kt730r-$version-win64
listing=$(/usr/bin/python3 -c 'import sys, zipfile; print("\n".join(sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "$zip")
expected=$(printf '%s\n' "$top/README.md" "$top/doc/codeplug.md" "$top/kt730r-start.exe" "$top/kt730r.exe")
[ "$listing" = "$expected" ] || fail "the ZIP holds [$listing], not [$expected]"

mkdir -p "$work/Radio tools" "$work/data"
/usr/bin/python3 -m zipfile -e "$zip" "$work/Radio tools"
exe="$work/Radio tools/$top/kt730r.exe"
cp "$samples/FLEET7.dat" "$work/data/"

cd "$work/data"
out=$(wine "$exe" --version | tr -d '\r')
[ "$out" = "kt730r $version" ] || fail "--version says [$out], not [kt730r $version]"
wine "$exe" check FLEET7.dat || fail "check of FLEET7.dat in the working folder"
wine "$exe" show FLEET7.dat >"$work/show.txt" || fail "show of FLEET7.dat in the working folder"
grep -q 'FLEET7' "$work/show.txt" || fail "the printout of FLEET7.dat has no title FLEET7"
echo "ZIP under wine: its files, --version, check and show from another folder"
