# Shared by the Windows tests: a program under wine in an 80 x 25 tmux pane of a tmux server
# of the test's own, read back with capture-pane and driven by keys.
#   . wine_screen.sh; screen_start DIR COMMAND...; wait_for TEXT; key F4; ...; screen_stop
# Needs WINEPREFIX and a running wineserver (scripts/windows.sh).

screen_socket=
screen_fail() {
    echo "FAIL: $*" >&2
    [ -n "$screen_socket" ] && { echo "--- screen:" >&2; screen_text >&2; }
    exit 1
}

# screen_start DIR COMMAND [ARG...]: COMMAND in DIR; its exit status goes to DIR/.status
# when it ends, and the pane stays for reading.
screen_start() {
    local dir=$1 command
    shift
    printf -v command '%q ' "$@"
    screen_socket=$(mktemp -u "${TMPDIR:-/tmp}/kt-wine-tmux.XXXXXX")
    rm -f "$dir/.status"
    tmux -S "$screen_socket" -f /dev/null new-session -d -x 80 -y 25 \
        "cd $(printf %q "$dir") && $command; echo \$? > .status; sleep 600"
}

# Wine's explorer.exe, the console's desktop, stays on the pane's terminal a few seconds
# after the program ends: the pane goes once it has left, so that no wine process is hung up.
screen_stop() {
    [ -n "$screen_socket" ] || return 0
    local tty i
    tty=$(tmux -S "$screen_socket" display -p '#{pane_tty}' 2>/dev/null || true)
    for ((i = 0; i < 100 && ${#tty} > 5; i++)); do
        ps -o comm= -t "${tty#/dev/}" | grep -qvx 'sleep\|sh\|bash' || break
        sleep 0.1
    done
    tmux -S "$screen_socket" kill-server 2>/dev/null || true
    rm -f "$screen_socket"
    screen_socket=
}

screen_text() { tmux -S "$screen_socket" capture-pane -p; }

# wait_for TEXT [SECONDS]: until TEXT is on the screen (default 20 s; wine starts slowly).
wait_for() {
    local text=$1 limit=$((${2:-20} * 10)) i
    for ((i = 0; i < limit; i++)); do
        screen_text | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    screen_fail "no \"$text\" on the screen"
}

wait_gone() {
    local text=$1 limit=$((${2:-20} * 10)) i
    for ((i = 0; i < limit; i++)); do
        screen_text | grep -qF -- "$text" || return 0
        sleep 0.1
    done
    screen_fail "\"$text\" stays on the screen"
}

# wait_exit DIR [SECONDS]: the program's exit status.
wait_exit() {
    local dir=$1 limit=$((${2:-20} * 10)) i
    for ((i = 0; i < limit; i++)); do
        [ -s "$dir/.status" ] && { cat "$dir/.status"; return 0; }
        sleep 0.1
    done
    screen_fail "the program did not end"
}

# key NAME... (tmux key names: F4, Enter, Tab, C-x) or text with -l. Wine reads Esc and the
# key right after it as Alt+key, so keys go one by one, 50 ms apart.
key() {
    tmux -S "$screen_socket" send-keys "$@"
    sleep 0.05
}

type_text() {
    local text=$1 i
    for ((i = 0; i < ${#text}; i++)); do key -l "${text:i:1}"; done
}
