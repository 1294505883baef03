#!/bin/sh
# The device index while a query is busy, on the tests' build whose catalogue open is held while
# DEVICE.DOC.hold stands: the " Searching... " panel is shown, and sent to the terminal, while the
# query works; a resize, Ctrl-Z, Ctrl-C and the terminal going away act as in a wait for a key.
. "$(dirname "$0")/lib.sh"
program=$1
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
searching="╔════════════════════════════════ Searching... ════════════════════════════════╗"
query_bottom="╚═════════════<F2> to Exit═════════════════════════════════════════════════════╝"

mkdir "$e2e_dir/slow"
cp "$examples/DEVICE.DOC" "$e2e_dir/slow/DEVICE.DOC"
E2E_WORKDIR=$e2e_dir/slow
hold() { : >"$e2e_dir/slow/DEVICE.DOC.hold"; }
let_go() { rm -f "$e2e_dir/slow/DEVICE.DOC.hold"; }

# held_query [COMMAND]: 114 looked up with the catalogue's open held: the " Searching... " panel
# shows below the query as typed, while the query is still busy. COMMAND runs before the Enter.
held_query() {
    hold
    e2e_start 80 25 "$program"
    e2e_wait_for "Device #:"
    e2e_keys 114
    e2e_wait_for "Device #: 114"
    "${@:-:}"
    e2e_keys Enter
    e2e_wait_equal "the Searching panel while the query works" "$searching" e2e_row 12
    e2e_wait_contains "the query as typed" "║   Device #: 114" e2e_row 10
}

# expect_found: the held query let go, its answer shows.
expect_found() {
    let_go
    e2e_wait_for " Device Found "
    e2e_wait_equal "name and price" "║   Device:  VGA adapter, 256 KB                               \$189.00         ║" e2e_row 10
    e2e_wait_contains "end-of-query menu" " Next Search Exit ══" e2e_row 24
}

# The panel is among the bytes sent to the terminal, before the answer.
held_query e2e_tmux pipe-pane -o -t "$e2e_session" "cat >'$e2e_dir/sent'"
sent_searching() { grep -q "Searching\.\.\." "$e2e_dir/sent"; }
e2e_poll "the panel's title was not among the bytes sent" sent_searching
expect_found
e2e_keys E
e2e_expect "status after Exit" 0 "$(e2e_wait_exit)"

# A resize during the query: the notice, then the same screen back; the answer then shows.
held_query
before=$(e2e_screen -e)
e2e_resize 60 20
e2e_wait_contains "notice during the query" "needs a terminal of at least 80x24; this one is 60x20." e2e_text
e2e_resize 80 25
e2e_wait_screen "screen back after the resize" "$before"
expect_found
e2e_keys E
e2e_expect "status after the resize" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored

# Ctrl-Z during the query: stopped with the terminal given back; continued: raw modes and the
# whole screen back, and the query goes on to its answer.
held_query
before=$(e2e_screen -e)
e2e_stop_and_resume
e2e_wait_screen "screen back after Ctrl-Z" "$before"
line_modes() { stty -F "$(e2e_tty)" -a | tr ' ' '\n' | grep -x -e '-*icanon' -e '-*echo' | tr '\n' ' '; }
e2e_wait_equal "raw modes after Ctrl-Z" "-icanon -echo " line_modes
expect_found
e2e_keys E
e2e_expect "status after Ctrl-Z" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored

# Ctrl-C during the query: status 130, the screen left standing, the terminal given back.
held_query
e2e_keys C-c
e2e_expect "status after Ctrl-C" 130 "$(e2e_wait_exit)"
e2e_wait_equal "Searching panel left standing" "$searching" e2e_row 12
e2e_wait_equal "query panel left standing" "$query_bottom" e2e_row 11
e2e_expect_modes_restored
let_go

# The terminal going away during the query ends the program, with hang-ups ignored too (then
# only the dead terminal tells).
held_query
pid=$(e2e_pid)
e2e_tmux kill-pane -t "$e2e_session"
e2e_wait_gone "$pid" "pane killed during the query"
e2e_session=""
hold
e2e_start 80 25 sh -c 'trap "" HUP; exec "$1"' sh "$program"
e2e_wait_for "Device #:"
e2e_keys 114 Enter
e2e_wait_equal "the Searching panel, hang-ups ignored" "$searching" e2e_row 12
pid=$(e2e_pid)
e2e_tmux kill-pane -t "$e2e_session"
e2e_wait_gone "$pid" "pane killed during the query, hang-ups ignored"
e2e_session=""
let_go

echo "device_index while a query is busy: all checks passed"
