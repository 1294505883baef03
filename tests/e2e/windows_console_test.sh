#!/bin/sh
# The Windows program under wine in a tmux pane: the query screen cell for cell, a lookup and a
# search on catalogues with CRLF and with LF line ends, F2 and Ctrl-C with their statuses, the
# missing catalogue, the notice in a console too small, and no console at all.
# Arguments: the command that runs a Windows program (wine in its prefix), then the program.
. "$(dirname "$0")/lib.sh"
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
esc=$(printf '\033')
query_top="╔═════════════════════════ Device Index by: Wexbridge ═════════════════════════╗"
query_bottom="╚═════════════<F2> to Exit═════════════════════════════════════════════════════╝"

# Without a console the program refuses at once; this first run also makes the wine prefix,
# which takes a while, before any wait below is timed.
"$@" </dev/null >"$e2e_dir/no-console.out" 2>"$e2e_dir/no-console.err" && status=0 || status=$?
e2e_expect "status without a console" 2 "$status"
e2e_expect "message without a console" "device_index: standard input is not a console" \
    "$(tr -d '\r' <"$e2e_dir/no-console.err")"

mkdir "$e2e_dir/crlf" "$e2e_dir/lf" "$e2e_dir/none"
cp "$examples/DEVICE.DOC" "$e2e_dir/crlf/DEVICE.DOC"
tr -d '\r' <"$examples/DEVICE.DOC" >"$e2e_dir/lf/DEVICE.DOC"
grep -q "$(printf '\r')" "$e2e_dir/crlf/DEVICE.DOC" || e2e_fail "the sample catalogue has no CRLF line ends"

# start_program DIR COMMAND...: the program in DIR at 80x25, waiting in the device number field.
start_program() {
    dir=$1
    shift
    E2E_WORKDIR=$e2e_dir/$dir
    e2e_start 80 25 "$@"
    e2e_wait_for "Device #:"
}

# The query screen, every row of it, and the colours of the panel's rows.
start_program crlf "$@"
# Each row ends in '|', so that blank rows at the bottom count too.
blank_rows() { i=0; while [ $i -lt "$1" ]; do echo "|"; i=$((i + 1)); done; }
e2e_expect "query screen" "$(
    blank_rows 7
    printf '%s|\n' "$query_top" \
        "║                                                                              ║" \
        "║   Device #:                                                                  ║" \
        "$query_bottom"
    blank_rows 14
)" "$(e2e_screen | sed 's/$/|/')"
colours=$(e2e_screen -e)
e2e_expect_contains "panel in yellow on blue" "${esc}[44m╔═══" "$(echo "$colours" | sed -n 8p)"
e2e_expect "field in black" "║   Device #: ${esc}[40m   ${esc}[44m                                                              ║" \
    "$(echo "$colours" | sed -n 10p)"
e2e_expect_contains "yellow before the panel" "${esc}[93m" "$(echo "$colours" | sed -n 1p)"
e2e_expect "cursor in the number field" "14,9" "$(e2e_cursor)"

# lookup_and_search: 114 found, then a search for modem through two matches, then Exit.
lookup_and_search() {
    e2e_keys 114 Enter
    e2e_wait_for " Device Found "
    e2e_expect "number" "║   Device #114.                                                               ║" "$(e2e_row 9)"
    e2e_expect "name and price" "║   Device:  VGA adapter, 256 KB                               \$189.00         ║" "$(e2e_row 10)"
    e2e_expect "first line" "║ 640 x 480 in sixteen colours, 320 x 200 in 256 colours; 15-pin output.       ║" "$(e2e_row 13)"
    e2e_expect "purchase line" "║ ────────────────────── Available for Purchase at Port ────────────────────── ║" "$(e2e_row 16)"
    e2e_expect_contains "first line in cyan" "${esc}[36m 640 x 480" "$(e2e_screen -e | sed -n 13p)"
    e2e_expect_contains "end-of-query menu" " Next Search Exit ══" "$(e2e_row 24)"
    e2e_keys Enter
    e2e_wait_for "Device #:    "
    e2e_keys Enter
    e2e_wait_for "Search String:"
    e2e_keys modem
    e2e_wait_for "Search String:  modem"
    e2e_keys Enter
    e2e_wait_for "Device #101"
    e2e_expect "first match name" "║   Device:  External modem, 2400 baud                          \$149.00        ║" "$(e2e_row 10)"
    e2e_expect "first match menu" "╔═══════════════════════ Continue New Prameter Exit ═══════════════════════════╗" "$(e2e_row 12)"
    e2e_expect_contains "first match line" "Hayes-compatible, auto-dial" "$(e2e_row 13)"
    e2e_keys c
    e2e_wait_for "Device #102"
    e2e_expect "second match name" "║   Device:  Internal 1200 baud modem card                       \$79.50        ║" "$(e2e_row 10)"
    e2e_expect "second match line" "║ Half-size card for an 8-bit slot; COM1 to COM4 set by jumpers.               ║" "$(e2e_row 13)"
    e2e_expect "glyph from the upper half of the code page" "║ Includes terminal software on one 5¼\" diskette.                              ║" "$(e2e_row 14)"
    e2e_keys e
    e2e_expect "status after Exit in the match menu" 0 "$(e2e_wait_exit)"
    e2e_expect_modes_restored
}

lookup_and_search
start_program lf "$@"
lookup_and_search

# F2 in the number field: status 0.
start_program crlf "$@"
e2e_keys F2
e2e_expect "status after F2" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored

# Ctrl-C: status 130, the console given back with the cursor below the screen.
start_program crlf "$@"
e2e_keys 12
e2e_wait_for "Device #: 12 "
e2e_keys C-c
e2e_expect "status after Ctrl-C" 130 "$(e2e_wait_exit)"
e2e_expect "panel left standing" "$query_top" "$(e2e_row 8)"
e2e_expect_modes_restored

# No DEVICE.DOC: the panels stay, the message comes after the console is given back, status 1.
start_program none "$@"
e2e_keys 1 Enter
e2e_expect "status without a catalogue" 1 "$(e2e_wait_exit)"
e2e_expect "message" "Cannot open input file.
Is this file in the same directory as DEVICE.DOC?" "$(tr -d '\r' <"$e2e_dir/stderr")"
e2e_expect_contains "searching panel kept" " Searching... " "$(e2e_row 12)"
e2e_expect_modes_restored

# A console smaller than the screen: the notice, keys typed blind dropped, Ctrl-C still ends it.
E2E_WORKDIR=$e2e_dir/crlf
e2e_start 60 20 "$@"
e2e_wait_for "Please enlarge it."
e2e_expect "notice" "This program needs an 80x25 console window; this one is
60x20. Please enlarge it." "$(e2e_screen | sed -n 1,2p)"
e2e_keys F2
e2e_keys C-c
e2e_expect "status after Ctrl-C at the notice" 130 "$(e2e_wait_exit)"
e2e_expect_modes_restored

echo "Windows console program under wine, end to end: passed"
