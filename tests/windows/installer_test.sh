#!/usr/bin/env bash
# The Windows installer under wine: a silent install (/S) puts the program, the Start menu's
# entry, the documents and an uninstaller in Program Files; the installed program runs; the
# Start menu's program opens the screens with Documents\KT730R as the working folder (made
# when missing) and leaves Program Files untouched; the uninstaller removes it all but the
# user's own files.
#   installer_test.sh BUILD_DIR VERSION
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "$1")
version=$2
. "$here/wine_screen.sh"
: "${WINEPREFIX:?}"
installer=$build/kt730r-$version-win64.exe
[ -f "$installer" ] || screen_fail "no installer $installer (cpack in $build makes it)"

c=$WINEPREFIX/drive_c
dir="$c/Program Files/KT730R"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/KT730R Programmer"
documents=$c/users/$(whoami)/Documents
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KT730R'
work=$(mktemp -d "$build/installer-test.XXXXXX")
cleanup() {
    screen_stop
    rm -rf "$work"
}
trap cleanup EXIT

# uninstall: the uninstaller copies itself away and returns at once; its work is done when
# the folder is gone.
uninstall() {
    wine "C:\\Program Files\\KT730R\\Uninstall.exe" /S
    for ((i = 0; i < 300; i++)); do [ -e "$dir" ] || return 0; sleep 0.1; done
    screen_fail "the uninstaller left $dir"
}
# What a failed run before left behind.
[ -x "$dir/Uninstall.exe" ] && uninstall
rm -rf "$dir" "$menu" "$documents/KT730R"

wine "$installer" /S || screen_fail "the silent install failed"
for f in kt730r.exe kt730r-start.exe README.md doc/codeplug.md Uninstall.exe; do
    [ -f "$dir/$f" ] || screen_fail "$f is not installed in Program Files\\KT730R"
done
cmp "$dir/README.md" "$here/../../README.md" || screen_fail "the installed README.md is not the project's"
[ -f "$menu/KT730R Programmer.lnk" ] || screen_fail "no Start menu entry"
[ -f "$menu/Uninstall.lnk" ] || screen_fail "no Start menu entry for the uninstaller"
# The entry starts kt730r-start.exe, the program that sets the working folder.
/usr/bin/python3 - "$menu/KT730R Programmer.lnk" <<'PY' || screen_fail "the Start menu entry does not start kt730r-start.exe"
import sys
data = open(sys.argv[1], "rb").read()
name = "KT730R\\kt730r-start.exe"
sys.exit(0 if name.encode("utf-16-le") in data or name.encode() in data else 1)
PY
wine reg query "$uninstall_key" | grep -q "DisplayVersion.*$version" || screen_fail "no $version in Programs and Features"

out=$(wine "C:\\Program Files\\KT730R\\kt730r.exe" --version | tr -d '\r')
[ "$out" = "kt730r $version" ] || screen_fail "the installed program's --version says [$out], not [kt730r $version]"

# The Start menu's program, started from elsewhere: the screens, in Documents\KT730R.
screen_start "$work" wine 'C:\Program Files\KT730R\kt730r-start.exe'
wait_for "MERIDIAN FIELD RADIO LIMITED."
[ -d "$documents/KT730R" ] || screen_fail "no Documents\\KT730R"
key C-x
wait_for "Do you really want to go back to DOS ?"
key Enter
status=$(wait_exit "$work")
[ "$status" = 0 ] || screen_fail "the program ended with status $status"
screen_stop
[ -f "$documents/KT730R/display.cfg" ] || screen_fail "the settings are not in Documents\\KT730R"
[ ! -e "$work/display.cfg" ] || screen_fail "the settings went to the folder it was started from"
[ ! -e "$dir/display.cfg" ] || screen_fail "the settings went to Program Files"

uninstall
[ ! -e "$menu" ] || screen_fail "the uninstaller left the Start menu entries"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || screen_fail "the uninstaller left its Programs and Features entry"
[ -f "$documents/KT730R/display.cfg" ] || screen_fail "the uninstaller removed the user's own files"
rm -rf "$documents/KT730R"
echo "installer under wine: silent install, --version, the Start menu's program, uninstall"
