#!/bin/sh
# The Windows program under wine in a tmux pane: the query screen cell for cell, a lookup and a
# search on catalogues with CRLF and with LF line ends, F2 and Ctrl-C with their statuses, Ctrl-L,
# the missing catalogue, the notice in a console too small, the console going away, and no
# console.
# Arguments: the program, then the command that runs a Windows program (wine in its prefix).
# CONSOLE_STATE names the helper that tells whether a program left the console as it was.
E2E_TIMEOUT=${E2E_TIMEOUT:-90}  # wine takes its time to start on a busy machine
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/sample_screens.sh"
program=$1
shift
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
esc=$(printf '\033')
query_top="╔═════════════════════════ Device Index by: Wexbridge ═════════════════════════╗"
query_bottom="╚═════════════<F2> to Exit═════════════════════════════════════════════════════╝"

# Without a console the program refuses at once. This first run also makes the wine prefix, which
# takes a while, before any wait below runs.
"$@" "$program" </dev/null >"$e2e_dir/no-console.out" 2>"$e2e_dir/no-console.err" && status=0 || status=$?
e2e_expect "status without a console" 2 "$status"
e2e_expect "message without a console" "device_index: standard input is not a console" \
    "$(tr -d '\r' <"$e2e_dir/no-console.err")"

mkdir "$e2e_dir/crlf" "$e2e_dir/lf" "$e2e_dir/none"
cp "$examples/DEVICE.DOC" "$e2e_dir/crlf/DEVICE.DOC"
tr -d '\r' <"$examples/DEVICE.DOC" >"$e2e_dir/lf/DEVICE.DOC"
grep -q "$(printf '\r')" "$e2e_dir/crlf/DEVICE.DOC" || e2e_fail "the sample has no CRLF line ends"

# The pane's terminal modes that say whether wine's console reads it key by key, unechoed.
keyboard_modes() { stty -F "$(e2e_tty)" -a | tr ' ' '\n' | grep -x -e '-\?icanon' -e '-\?echo' | tr '\n' ' '; }

# Waits until wine's console has taken the keyboard: it shows the program's first screen a little
# before it switches the terminal out of line mode, and keys typed in between would be echoed
# and held back until a line feed.
wait_for_keyboard() { e2e_wait_equal "the console reads the keyboard" "-icanon -echo " keyboard_modes; }

# start DIR COMMAND...: the program in DIR at 80x25, waiting in the device number field.
start() {
    E2E_WORKDIR=$e2e_dir/$1
    shift
    e2e_start 80 25 "$@"
    e2e_wait_for "Device #:"
    wait_for_keyboard
}

# wine's console host gives the terminal its modes back a moment after the program has ended, so
# they are waited for on the pane's terminal rather than read once as the program ends.
tty_modes() { stty -F "$(e2e_tty)" -g; }
expect_modes_restored() {
    e2e_wait_equal "terminal modes after the program" "$(cat "$e2e_dir/stty.before")" tty_modes
}

# The screen's text with each row ending in '|', so that blank rows at the bottom count too.
marked_screen() { e2e_screen | sed 's/$/|/'; }
blank_rows() {
    i=0
    while [ $i -lt "$1" ]; do
        echo "|"
        i=$((i + 1))
    done
}

# The program as a Windows path, and a state file written by console_state, which runs the program
# in the same console and reports its status and whether the console's modes, cursor and colours
# were left as they were: from outside only the terminal under wine's console can be seen.
[ -n "${CONSOLE_STATE:-}" ] || e2e_fail "CONSOLE_STATE names no helper"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
state_file=$(winpath "$e2e_dir/state")
windows_program=$(winpath "$program")
# expect_console_kept STATUS WHAT: console_state ended, and reported STATUS and the console kept.
expect_console_kept() {
    e2e_expect "console_state ended" 0 "$(e2e_wait_exit)"
    e2e_expect "$2: the program's status, and the console after it" "status $1
input mode kept
output mode kept
cursor kept
colours kept" "$(tr -d '\r' <"$e2e_dir/state")"
}

# The query screen, every row of it, and the colours of the panel's rows.
start crlf "$@" "$program"
e2e_wait_equal "query screen" "$(
    blank_rows 7
    printf '%s|\n' "$query_top" \
        "║                                                                              ║" \
        "║   Device #:                                                                  ║" \
        "$query_bottom"
    blank_rows 14
)" marked_screen
e2e_wait_contains "panel in yellow on blue" "${esc}[44m╔═══" e2e_row -e 8
e2e_wait_equal "field in black" \
    "║   Device #: ${esc}[40m   ${esc}[44m                                                              ║" \
    e2e_row -e 10
e2e_wait_equal "cursor in the number field" "14,9" e2e_cursor

# The same lookup and search on the catalogue with CRLF and with LF line ends.
for ends in crlf lf; do
    [ "$ends" = crlf ] || start "$ends" "$@" "$program"
    sample_lookup_114
    e2e_keys Enter
    e2e_wait_for "Device #:    "
    sample_search_modem
    e2e_keys e
    e2e_expect "status after Exit in the match menu ($ends)" 0 "$(e2e_wait_exit)"
    e2e_wait_equal "screen cleared ($ends)" "" e2e_marks
    expect_modes_restored
done

# Editing keys as the console gives them: the keypad types digits, Backspace erases, Esc brings
# back the empty field, Delete empties it; then F2 in the number field ends with status 0.
start crlf "$@" "$CONSOLE_STATE" "$state_file" "$windows_program"
e2e_keys KP1 KP2 KP4
e2e_wait_for "Device #: 124 "
e2e_keys BSpace
e2e_wait_for "Device #: 12  "
e2e_keys Escape
e2e_wait_for "Device #:     "
e2e_keys 7 5
e2e_wait_for "Device #: 75 "
e2e_keys DC
e2e_wait_for "Device #:     "
e2e_keys F2
expect_console_kept 0 "F2"
e2e_wait_equal "screen cleared after F2" "" e2e_marks
expect_modes_restored

# Ctrl-L draws the console anew: a message written to the terminal under wine's console is gone
# afterwards, the screen cell for cell as before, and the edit goes on.
start crlf "$@" "$program"
e2e_keys 12
e2e_wait_for "Device #: 12 "
before=$(e2e_screen -e)
printf '\r\n\033[31;47mBroadcast message from root: going down\033[m\r\n' >"$(e2e_tty)"
e2e_wait_for "Broadcast message from root"
e2e_keys C-l
e2e_wait_screen "screen after Ctrl-L" "$before"
e2e_keys 3
e2e_wait_for "Device #: 123"
e2e_keys F2
e2e_expect "status after Ctrl-L and F2" 0 "$(e2e_wait_exit)"
expect_modes_restored

# Ctrl-C: status 130, the screen left standing, the console given back.
start crlf "$@" "$CONSOLE_STATE" "$state_file" "$windows_program"
e2e_keys 12
e2e_wait_for "Device #: 12 "
e2e_keys C-c
expect_console_kept 130 "Ctrl-C"
e2e_wait_equal "panel left standing" "$query_bottom" e2e_row 11
expect_modes_restored

# No DEVICE.DOC: the panels stay, the message comes after the console is given back, status 1.
start none "$@" "$CONSOLE_STATE" "$state_file" "$windows_program"
e2e_keys 1 Enter
expect_console_kept 1 "no catalogue"
e2e_expect "message" "Cannot open input file.
Is this file in the same directory as DEVICE.DOC?" "$(tr -d '\r' <"$e2e_dir/stderr")"
e2e_wait_contains "searching panel kept" " Searching... " e2e_row 12
expect_modes_restored

# A console smaller than the screen: the notice; F2 typed at it is dropped, Ctrl-C still ends it.
E2E_WORKDIR=$e2e_dir/crlf
e2e_start 60 20 "$@" "$program"
e2e_wait_equal "notice" "This program needs a console window of at least 80x11; this
one is 60x20. Please enlarge it." e2e_rows 1 2
wait_for_keyboard
e2e_keys F2 C-c
e2e_expect "status after F2 and Ctrl-C at the notice" 130 "$(e2e_wait_exit)"
expect_modes_restored

# The console going away under it, as when its window is closed: the program ends at once.
start crlf "$@" "$program"
pid=$(e2e_pid)
e2e_tmux kill-pane -t "$e2e_session"
e2e_wait_gone "$pid" "console gone"
e2e_session=""

echo "Windows console program under wine, end to end: passed"
