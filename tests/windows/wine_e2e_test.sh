#!/bin/bash
# The Windows build end to end under wine, against the Linux build's emulated radio behind
# a wine COM port (COM5 -> the radio's pseudo-terminal): program, verify, read, info, the
# radio's memory and the files against the Linux build's, the messages of a missing port and
# of a port in use, a refused document, a folder named Händler, LF line ends, binary stdout,
# and the hands-free demo on the program's own bench of radios.
# Usage: wine_e2e_test.sh KT730R_EXE LINUX_BUILD_DIR SAMPLES_DIR
set -uo pipefail
exe=$1 linux=$2 samples=$3
radio=$linux/kt730r-radio lkt=$linux/kt730r
[ -x "$radio" ] && [ -x "$lkt" ] || { echo "the Linux build ($lkt, $radio) is missing"; exit 1; }
: "${WINEPREFIX:?set WINEPREFIX to the wine prefix of the Windows build}"
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -f "$WINEPREFIX/dosdevices/com5"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
export KT730R_RECORDS_TEST=1
win() { wine "$exe" "$@"; }

# A radio for each build, each saving its memory.
start_radio() {  # LINK SAVE
  "$radio" --link "$1" --save "$2" --quiet &
  pids+=($!)
  for _ in $(seq 100); do [ -e "$1" ] && return 0; sleep 0.05; done
  echo "the radio did not come up"; exit 1
}
start_radio "$work/radio-w" "$work/mem-w.bin"
start_radio "$work/radio-l" "$work/mem-l.bin"
ln -sfn "$work/radio-w" "$WINEPREFIX/dosdevices/com5"
cp "$samples/FLEET42.dat" "$work/F42.dat"
cp "$samples/FLEET7.dat" "$work/FLEET7.dat"

# Program, verify, read, info over COM5; the same with the Linux build on its radio.
win program F42.dat --port COM5 --records wrec >w-program.out 2>&1 || fail "program: $(cat w-program.out)"
win verify F42.dat --port COM5 --records wrec >w-verify.out 2>&1 || fail "verify: $(cat w-verify.out)"
win read -o w-read.dat --port COM5 --records wrec >w-read.out 2>&1 || fail "read: $(cat w-read.out)"
win info --port COM5 >w-info.out 2>&1 || fail "info: $(cat w-info.out)"
grep -q "^U123456 on COM5: KT730R, identity" w-info.out || fail "info said: $(cat w-info.out)"
"$lkt" program F42.dat --port "$work/radio-l" --records lrec >/dev/null 2>&1 || fail "Linux program"
"$lkt" read -o l-read.dat --port "$work/radio-l" --records lrec >/dev/null 2>&1 || fail "Linux read"
cmp -s mem-w.bin mem-l.bin || fail "the radio's memory differs from the Linux build's"
cmp -s w-read.dat l-read.dat || fail "read -o differs from the Linux build's"
# Binary standard output: the data file on stdout byte for byte.
win read -o - --port COM5 --records wrec >w-stdout.dat 2>/dev/null || fail "read -o -"
cmp -s w-stdout.dat l-read.dat || fail "read -o - is not the data file byte for byte"

# Text the program writes: the Linux build's, LF line ends and form feeds as they are.
win export F42.dat >w-export.txt 2>/dev/null
"$lkt" export F42.dat >l-export.txt 2>/dev/null
grep -q $'\r' w-export.txt && fail "export wrote CR LF"
cmp -s w-export.txt l-export.txt || fail "export differs from the Linux build's: $(diff w-export.txt l-export.txt | head -5)"
win show F42.dat >w-show.txt 2>/dev/null
"$lkt" show F42.dat >l-show.txt 2>/dev/null
grep -q $'\f' w-show.txt || fail "show has no form feed"
cmp -s w-show.txt l-show.txt || fail "show differs from the Linux build's"
win export F42.dat -o w-export-o.txt 2>/dev/null
cmp -s w-export-o.txt l-export.txt || fail "export -o differs from the Linux build's"

# A folder named Händler: the data file in it, export and import there, records there.
mkdir -p "Händler"
cp F42.dat "Händler/F42.dat"
win export "Händler/F42.dat" -o "Händler/F42.yaml" 2>/dev/null || fail "export in Händler"
cmp -s "Händler/F42.yaml" l-export.txt || fail "export into Händler"
cp "$samples/STARTUP.dat" "Händler/START.dat"
win export "Händler/START.dat" -o "Händler/start.yaml" 2>/dev/null || fail "export of START.dat in Händler"
win import "Händler/start.yaml" -o "Händler/back.dat" 2>/dev/null || fail "import in Händler"
cmp -s "Händler/back.dat" "$samples/STARTUP.dat" || fail "import into Händler is not the data file exported"
win read -o "Händler/read.dat" --port COM5 --records "Händler/records" >/dev/null 2>&1 || fail "read into Händler"
cmp -s "Händler/read.dat" l-read.dat || fail "Händler/read.dat"
win program F42.dat --port COM5 --records "Händler/records" >/dev/null 2>&1 || fail "program with records in Händler"
ls "Händler/records/backups" 2>/dev/null | grep -q '\.dat$' || fail "no backup in Händler/records/backups"

# A missing COM port and a port in use.
win info --port COM9 >w-missing.out 2>&1
grep -q "COM9: No such COM port; the ports present are COM" w-missing.out || fail "missing port said: $(cat w-missing.out)"
win read -o slow.dat --port COM5 --records wrec >/dev/null 2>&1 &
holder=$!
sleep 1.5
win info --port COM5 >w-busy.out 2>&1
wait $holder
grep -q "COM5 is in use by another program" w-busy.out || fail "port in use said: $(cat w-busy.out)"

# A bad document is refused with nothing written, exit 2; the radio is not touched.
sed 's/^format: .*/format: kt730r-codeplug\/1\nbogus_field: 1/' l-export.txt >bad.yaml
printf 'common:\n  system_count: 77\n' >>bad.yaml
cp mem-w.bin mem-before.bin
win import bad.yaml -o refused.dat >w-bad.out 2>&1
status=$?
[ $status -eq 2 ] || fail "import of a bad document exited $status: $(cat w-bad.out)"
[ -e refused.dat ] && fail "import of a bad document wrote refused.dat"
win program bad.yaml --port COM5 --records wrec >w-bad-program.out 2>&1
status=$?
[ $status -eq 2 ] || fail "program of a bad document exited $status: $(cat w-bad-program.out)"
cmp -s mem-w.bin mem-before.bin || fail "a refused document changed the radio"

# The hands-free demo: the bench of four scripted radios in the program, ending by itself
# once its three KT730R radios are done; the fourth, another model, is refused (exit 1).
KT730R_WATCH_TEST_TIMING=20,40,3 timeout 180 wine "$exe" program FLEET7.dat --watch --port demo --records wdemo \
  --ani-start 1001 >w-demo.out 2>&1
status=$?
[ $status -eq 1 ] || fail "the demo exited $status: $(cat w-demo.out)"
at=0
for line in "kt730r: demo: an emulated bench of four radios; the run ends once its three KT730R radios are done" \
  "demo: done: take it off, UD00001 (ANI 1001)" "demo: done: take it off, UD00002 (ANI 1002)" \
  "demo: done already: UD00001 was programmed in this run already" "demo: refused: this is not a KT730R radio" \
  "demo: done: take it off, UD00004 (ANI 1003)" "demo: finished: 3 radios done" "done 3, failed 1 (1 refused), "; do
  found=$(tail -n +$((at + 1)) w-demo.out | grep -nF -m1 -- "$line" | cut -d: -f1)
  if [ -z "$found" ]; then fail "the demo did not say, in its order, \"$line\": $(cat w-demo.out)"; break; fi
  at=$((at + found))
done

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))
