#!/usr/bin/env bash
# The screens of kt730r.exe under wine, in a pseudo-terminal: the first screen, F4 load of a
# sample, F6 Program to the Linux emulated radio on a wine COM port, Ctrl-X. What the radio
# then holds must be the sample's image, and the Program is in the programming log under
# %LOCALAPPDATA%\kt730r.
#   screens_test.sh BUILD_DIR LINUX_RADIO SAMPLES_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "$1")
radio=$2
samples=$3
. "$here/wine_screen.sh"
[ -x "$radio" ] || screen_fail "no emulated radio at $radio"
: "${WINEPREFIX:?}"

work=$(mktemp -d "$build/screens-test.XXXXXX")
# A COM port of its own, so that no other test's radio answers here; --com1 points at it.
port=com8
link=$WINEPREFIX/dosdevices/$port
radio_pid=
cleanup() {
    screen_stop
    [ -n "$radio_pid" ] && kill "$radio_pid" 2>/dev/null && wait "$radio_pid" 2>/dev/null
    rm -f "$link"
    rm -rf "$work"
}
trap cleanup EXIT

cp "$samples/FLEET7.dat" "$work/"
"$radio" --link "$link" --save "$work/radio.img" &
radio_pid=$!
for ((i = 0; i < 50; i++)); do [ -L "$link" ] && break; sleep 0.1; done
[ -L "$link" ] || screen_fail "the emulated radio made no link at $link"

records=$WINEPREFIX/drive_c/users/$(whoami)/AppData/Local/kt730r
log=$records/programming-log.csv
lines_before=$(cat "$log" 2>/dev/null | wc -l || true)

screen_start "$work" wine "$build/kt730r.exe" --com1 COM8
wait_for "MERIDIAN FIELD RADIO LIMITED."
wait_for "File Data Transfer SetUp"

# F4, the name, OK.
key F4
wait_for "LOAD DATA FILE"
type_text FLEET7
key Enter
key Enter
wait_gone "LOAD DATA FILE"

# F6: the Monitor prompt, the protection question (No), the outcome.
key F6
wait_for "Press the Monitor button down while"
key Enter
wait_for "Would you like password protection?" 30
key Tab
key Enter
wait_for "KT730R radio is programmed" 60
key Enter
wait_gone "KT730R radio is programmed"

# Ctrl-X, confirmed.
key C-x
wait_for "Do you really want to go back to DOS ?"
key Enter
status=$(wait_exit "$work")
[ "$status" = 0 ] || screen_fail "the program ended with status $status"
# The exit screen stays, drawn by the console: its lines, and no escape sequence shown as
# text ("[0m[H[2J").
wait_for "For more information, contact:"
wait_for "Dealer Service Department"
if screen_text | grep -qE $'\x1b|\\[[0-9;]*[HJm]'; then screen_fail "the exit screen shows escape sequences"; fi

# The settings files are written in the working folder.
[ -f "$work/display.cfg" ] || screen_fail "no display.cfg in the working folder"

kill "$radio_pid"
wait "$radio_pid" 2>/dev/null || true
radio_pid=
cmp "$work/radio.img" "$samples/FLEET7.img" || screen_fail "the radio does not hold FLEET7.img"
# The prefix's log goes on from run to run: this run's line is the one past the old end.
line=$(tail -n +"$((lines_before + 1))" "$log" 2>/dev/null || true)
grep -q ',COM8,U123456,.*FLEET7\.dat,.*,programmed,' <<<"$line" || screen_fail "the programming log $log has no line of this Program: [$line]"
echo "screens under wine: first screen, F4, F6 programmed, Ctrl-X"
