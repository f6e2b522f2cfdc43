#!/usr/bin/env bash
# The bash completion in a real bash with bash-completion loaded: subcommands, options,
# --port devices, files by kind; and its lists against what the program declares in its
# --help, so that a subcommand or option added to the program fails here until the
# completion (contrib/bash-completion/kt730r) knows it.
#   completion_test.sh KT730R_BINARY COMPLETION_SCRIPT
set -uo pipefail
bin=$(realpath "$1")
script=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# What the completion offers for a command line ending where the cursor is. The words
# are split as bash splits them: at blanks, and with "=" a word of its own
# ("--port=/dev/tt" is --port, =, /dev/tt; "--port=" ends with the word =).
complete_line() {
    (cd "$work/files" && bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        read -ra COMP_WORDS <<<"${2//=/ = }"
        [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$2
        COMP_POINT=${#COMP_LINE}
        _kt730r kt730r "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$script" "$1" | sed '/^$/d' | sort)
}
sorted() { tr ' ' '\n' | sed '/^$/d' | sort -u; }

mkdir -p "$work/files/sub"
touch "$work/files/"{a.dat,B.DAT,c.yaml,d.yml,e.json,plan.csv,notes.txt}

# Subcommands: as kt730r --help lists them ("  kt730r NAME ...").
declared=$("$bin" --help | sed -n 's/^  kt730r \([a-z]\+\).*/\1/p' | sort -u)
offered=$(complete_line "kt730r " | sort -u)
[ "$declared" = "$offered" ] || fail "subcommands: the program has [$(echo $declared)], the completion [$(echo $offered)]"

# Each subcommand's long options: every one its --help names is offered, and nothing is
# offered that the program does not name, there or among the options of the subcommands
# in kt730r --help.
all_options=$("$bin" --help | sed -n '/^Options of the subcommands/,$p' | grep -o -- '--[a-z][a-z0-9-]*' | sorted)
for sub in $declared; do
    help=$("$bin" "$sub" --help 2>&1) || { fail "$sub --help"; continue; }
    want=$(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sorted)
    got=$(complete_line "kt730r $sub --" | sorted)
    missing=$(comm -23 <(echo "$want") <(echo "$got"))
    unknown=$(comm -13 <(printf '%s\n' $want $all_options | sort -u) <(echo "$got"))
    [ -z "$missing" ] || fail "$sub: the completion lacks $(echo $missing), which $sub --help names; add it to contrib/bash-completion/kt730r"
    [ -z "$unknown" ] || fail "$sub: the completion offers $(echo $unknown), which the program does not name"
done

# --port and --com1: the by-id names first, then the devices (then demo for --port), with
# the value after a blank or after "=".
cat >"$work/kt730r" <<'STUB'
#!/bin/sh
[ "$1 $2" = "ports --json" ] || exit 2
echo '{"port":"/dev/ttyUSB0","by_id":"/dev/serial/by-id/usb-FTDI_A1-port0","driver":"ftdi_sio"}'
echo '{"port":"/dev/ttyS0","by_id":"","driver":null}'
STUB
chmod +x "$work/kt730r"
port_line() {
    (cd "$work/files" && bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    read -ra COMP_WORDS <<<"${2//=/ = }"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=$2; COMP_POINT=${#COMP_LINE}
    _kt730r kt730r "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$script" "$work/kt730r${1#kt730r}" | tr '\n' ' ')
}
while IFS='|' read -r line want <&3; do
    got=$(port_line "$line" </dev/null)
    [ "$got" = "$want" ] || fail "'$line' offers [$got], not [$want]"
done 3<<'CASES'
kt730r read --port |/dev/serial/by-id/usb-FTDI_A1-port0 /dev/ttyUSB0 /dev/ttyS0 demo 
kt730r read --port=|/dev/serial/by-id/usb-FTDI_A1-port0 /dev/ttyUSB0 /dev/ttyS0 demo 
kt730r program a.dat --port=/dev/tty|/dev/ttyUSB0 /dev/ttyS0 
kt730r info --port=d|demo 
kt730r --com1 |/dev/serial/by-id/usb-FTDI_A1-port0 /dev/ttyUSB0 /dev/ttyS0 
kt730r --com2=/dev/ttyS|/dev/ttyS0 
CASES

# Files by kind.
check() {
    local got
    got=$(complete_line "$1" | tr '\n' ' ')
    [ "$got" = "$2" ] || fail "'$1' offers [$got], not [$2]"
}
check "kt730r check " "B.DAT a.dat c.yaml d.yml e.json sub "
check "kt730r program a.dat --plan " "plan.csv sub "
check "kt730r radios --log " "plan.csv sub "
check "kt730r read -o " "B.DAT a.dat c.yaml d.yml e.json sub "
check "kt730r --co" "--com1 --com2 "
check "kt730r program a.dat --password " ""
# A value after "=" completes as after a blank.
check "kt730r program a.dat --plan=" "plan.csv sub "
check "kt730r radios --log=p" "plan.csv "
check "kt730r read --output=" "B.DAT a.dat c.yaml d.yml e.json sub "
check "kt730r import c.yaml --base=" "B.DAT a.dat c.yaml d.yml e.json sub "
check "kt730r export a.dat --format=" "json yaml "
check "kt730r export a.dat --format=j" "json "
check "kt730r radios --records=" "sub "
check "kt730r --records=" "sub "
check "kt730r program a.dat --password-file=n" "notes.txt "
check "kt730r program a.dat --password=" ""
# An option that takes no value offers nothing after "=".
check "kt730r program a.dat --no-verify=" ""

[ "$failures" -eq 0 ] && echo ok
exit $((failures > 0))
