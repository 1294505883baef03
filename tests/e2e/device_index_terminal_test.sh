#!/bin/sh
# The program in a real terminal: frame glyphs, title columns and colours as the terminal shows
# them, editing keys as a terminal sends them, the terminal sizes, signals and leaving.
. "$(dirname "$0")/lib.sh"
program=$1
esc=$(printf '\033')
query_top="╔═════════════════════════ Device Index by: Wexbridge ═════════════════════════╗"
query_bottom="╚═════════════<F2> to Exit═════════════════════════════════════════════════════╝"

# Runs the program where there is no catalogue, or an empty one (with_catalogue).
mkdir "$e2e_dir/none" "$e2e_dir/empty"
: >"$e2e_dir/empty/DEVICE.DOC"
query_screen() {
    E2E_WORKDIR=$e2e_dir/${2:-none}
    e2e_start 80 "${1:-25}" "$program"
    e2e_wait_for "Device Index by: Wexbridge"
}

# The query screen: double frame in yellow on blue, the title from column 27, the field black.
query_screen
e2e_wait_equal "rows above the panel" "" e2e_marks 1 7
e2e_wait_equal "query panel top" "$query_top" e2e_row 8
e2e_wait_equal "query panel prompt" "║   Device #:                                                                  ║" e2e_row 10
e2e_wait_equal "query panel bottom" "$query_bottom" e2e_row 11
e2e_wait_equal "first row colours" "${esc}[93m${esc}[40m" e2e_row -e 1
e2e_wait_contains "panel colours" "${esc}[44m╔═" e2e_row -e 8
e2e_wait_contains "field colours" "Device #: ${esc}[40m   ${esc}[44m " e2e_row -e 10
e2e_wait_equal "cursor in the field" "14,9" e2e_cursor

# Editing keys as terminals send them: Backspace as DEL and as ^H, Esc, Delete.
e2e_keys 12
e2e_wait_for "Device #: 12 "
e2e_bytes 7f
e2e_wait_for "Device #: 1  "
e2e_keys Escape
e2e_wait_for "Device #:    "
e2e_keys 4 5
e2e_wait_for "Device #: 45 "
e2e_bytes 08
e2e_wait_for "Device #: 4  "
e2e_keys DC
e2e_wait_for "Device #:    "
e2e_keys 7 Enter

# No catalogue: the panels stay, the message comes after the session, status 1.
e2e_expect "status without a catalogue" 1 "$(e2e_wait_exit)"
e2e_wait_equal "query panel after exit" "$query_top" e2e_row 8
e2e_wait_contains "result panel after exit" " Searching... " e2e_row 12
e2e_expect "message" "Cannot open input file.
Is this file in the same directory as DEVICE.DOC?" "$(cat "$e2e_dir/stderr")"
e2e_wait_equal "cursor below the screen" "0,24" e2e_cursor
e2e_expect_modes_restored

# F2 in the search field: the screen is left cleared blue, status 0.
query_screen 25 empty
e2e_keys Enter
e2e_wait_for "Search String:"
e2e_keys abc
e2e_wait_for "Search String:  abc"
e2e_keys F2
e2e_expect "status after F2" 0 "$(e2e_wait_exit)"
e2e_wait_equal "cleared screen" "" e2e_marks
e2e_wait_contains "cleared blue" "${esc}[44m" e2e_row -e 1
e2e_expect_modes_restored

# 80x24 is enough: row 25 stays blank. The menu on row 24 works. At 80x23 the notice asks for
# what the screen uses, 80x24.
query_screen 24 empty
e2e_expect "no notice at 80x24" "" "$(e2e_screen | grep -F 'enlarge')"  # the query screen is up
e2e_keys Enter Enter
e2e_wait_for "Next Search"
e2e_wait_contains "menu on the last row" "Next Search" e2e_row 24
before=$(e2e_screen -e)
e2e_resize 80 23
e2e_wait_equal "notice at 80x23" "This program needs a terminal of at least 80x24; this one is 80x23. Please
enlarge it." e2e_rows 1 2
e2e_resize 80 24
e2e_wait_screen "menu back at 80x24" "$before"
e2e_keys E
e2e_expect "status after Exit" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored

# A resize to 60x20 shows the notice; back at 80x25 the same screen and the same edit.
query_screen 25 empty
e2e_keys 12
e2e_wait_for "Device #: 12 "
before=$(e2e_screen -e)
e2e_resize 60 20
e2e_wait_contains "notice" "needs a terminal of at least 80x11; this one is 60x20. Please enlarge it." e2e_text
e2e_resize 80 25
e2e_wait_screen "screen after the resize" "$before"
e2e_keys 3
e2e_wait_for "Device #: 123"

# Ctrl-L draws the terminal anew after something else wrote to it (a wall message, a background
# job): in the field, in the menu and at the notice the screen afterwards is the one before, cell
# for cell with its colours, and the edit or the menu goes on where it was. The message on the
# last row scrolls the whole terminal.
damage() {
    printf '\r\n\033[31;47mBroadcast message from root: going down\033[m\r\n' >"$(e2e_tty)"
    e2e_wait_for "Broadcast message from root"
}
e2e_keys BSpace
e2e_wait_for "Device #: 12 "
before=$(e2e_screen -e)
cursor=$(e2e_cursor)
damage
e2e_keys C-l
e2e_wait_screen "field after Ctrl-L" "$before"
e2e_wait_equal "cursor after Ctrl-L" "$cursor" e2e_cursor
e2e_keys 3
e2e_wait_for "Device #: 123"
e2e_keys Enter
e2e_wait_for "Next Search"
e2e_keys Right
e2e_wait_contains "Exit highlighted" "${esc}[93m${esc}[47mExit" e2e_row -e 24
menu=$(e2e_screen -e)
damage
e2e_wait_contains "the terminal scrolled" " Next Search Exit " e2e_row 23
e2e_keys C-l
e2e_wait_screen "menu after Ctrl-L" "$menu"
e2e_resize 60 20
e2e_wait_contains "notice in the menu" "Please enlarge it." e2e_text
notice=$(e2e_screen -e)
damage
e2e_keys C-l
e2e_wait_screen "notice after Ctrl-L" "$notice"
e2e_resize 80 25
e2e_wait_screen "menu after the notice" "$menu"
e2e_keys Enter
e2e_expect "status after Exit chosen in the menu" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored

# SIGTERM: the terminal is given back with the screen left as it was.
query_screen 25 empty
e2e_keys 12
e2e_wait_for "Device #: 12 "
kill -TERM "$(e2e_pid)"
e2e_expect "status after SIGTERM" 143 "$(e2e_wait_exit)"
e2e_wait_equal "screen after SIGTERM" "$query_bottom" e2e_row 11
e2e_expect_modes_restored

# Without a terminal: one line and status 2.
(cd "$e2e_dir/empty" && "$program" </dev/null >"$e2e_dir/out" 2>"$e2e_dir/err")
e2e_expect "status without a terminal" 2 "$?"
e2e_expect "message without a terminal" "device_index: standard input is not a terminal" "$(cat "$e2e_dir/err")"

echo "device_index in a terminal: all checks passed"
