#!/bin/bash
# Builds the console backend's wine test with mingw-w64 and runs it under wine on a
# pseudo-terminal (wine gives a program a console only there).
# Usage: run_wine_test.sh BUILD_DIR. Exit 77 without the tools.
set -euo pipefail
src=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-$src/build-wincon}
cxx=${KT_MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
command -v "$cxx" >/dev/null && command -v wine >/dev/null && command -v script >/dev/null || {
    echo "mingw-w64, wine or script missing: skipped"
    exit 77
}
mkdir -p "$out"
out=$(cd "$out" && pwd)
exe=$out/console_backend_wine.exe
"$cxx" -std=c++20 -O1 -Wall -Wextra -static -I"$src/src" -o "$exe" \
    "$src/tests/ui/windows/console_backend_wine.cpp" \
    "$src"/src/ui/{console_backend_windows,console_translate,screen,toolkit,menu_bar,list_box,key_sequences}.cpp
# A prefix of its own, so that ending its wineserver touches no other.
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One wineserver for the run, ended with it.
mkdir -p "$WINEPREFIX"
wineserver -p 30
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
# The user's console smaller than the screen: the backend's own buffer is 80 x 25 and the
# user's is given back at its size.
rm -f "$out/wine-report.txt"
status=0
(cd "$out" && timeout 120 script -qec "stty rows 20 cols 60; wine console_backend_wine.exe wine-report.txt" /dev/null \
    </dev/null >/dev/null) || status=1
cat "$out/wine-report.txt" 2>/dev/null || { echo "no report"; status=1; }
exit $status
