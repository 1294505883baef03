#!/bin/sh
# The device index while a query is busy, on the tests' build whose catalogue open is held while
# DEVICE.DOC.hold stands, and whose reads stop at the offset DEVICE.DOC.upto holds: the
# " Searching... " panel is shown, and sent to the terminal, while the query works, with how much
# of the catalogue has been read, rising as the reads go on, and gone with the answer; a resize,
# Ctrl-Z, Ctrl-C and the terminal going away act as in a wait for a key.
. "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/held_lib.sh
. "$(dirname "$0")/held_lib.sh"
program=$1
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
searching="╔════════════════════════════════ Searching... ════════════════════════════════╗"
query_bottom="╚═════════════<F2> to Exit═════════════════════════════════════════════════════╝"

mkdir "$e2e_dir/slow"
cp "$examples/DEVICE.DOC" "$e2e_dir/slow/DEVICE.DOC"
E2E_WORKDIR=$e2e_dir/slow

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

# The answer on the sample as a fast query gives it: the screen, and no figure among the bytes sent.
E2E_WORKDIR=$e2e_dir/slow
e2e_start 80 25 "$program"
e2e_tmux pipe-pane -o -t "$e2e_session" "cat >'$e2e_dir/fast'"
e2e_wait_for "Device #:"
e2e_keys 114 Enter
expect_found
answer=$(e2e_screen -e)
e2e_keys E
e2e_expect "status after the fast query" 0 "$(e2e_wait_exit)"
sent_figure() { grep -a -q "% of" "$e2e_dir/fast"; }
if sent_figure; then e2e_fail "a query answered at once sent a figure"; fi

# big_catalogue NAME BYTES: a catalogue of BYTES of lines without a header, then the sample's.
big_catalogue() {
    mkdir "$e2e_dir/$1"
    yes "a line of the catalogue that is no header" | head -c "$2" >"$e2e_dir/$1/DEVICE.DOC"
    cat "$examples/DEVICE.DOC" >>"$e2e_dir/$1/DEVICE.DOC"
    E2E_WORKDIR=$e2e_dir/$1
}
# held_figures: 114 looked up with the reads stopped at the start of the file.
held_figures() {
    reads_upto 0
    e2e_start 80 25 "$program"
    e2e_wait_for "Device #:"
    e2e_keys 114
    e2e_wait_for "Device #: 114"
    e2e_keys Enter
    e2e_wait_equal "the Searching panel while the query works" "$searching" e2e_row 12
}
# let_go_figures: the reads go on to the answer, the screen the fast query gave.
let_go_figures() {
    rm "$E2E_WORKDIR/DEVICE.DOC.upto"
    e2e_wait_screen "the answer after the figures, as a fast query shows it" "$answer"
    e2e_keys E
    e2e_expect "status after the figures" 0 "$(e2e_wait_exit)"
}

# On 8 MiB before the records, read on one core: the figure at each offset, exactly, in the
# panel's own colours (its row with attributes is the blank row above it but for the text).
big_catalogue eight $((8 * 1024 * 1024))
size=$(wc -c <"$E2E_WORKDIR/DEVICE.DOC")
held_figures
e2e_wait_equal "the figure before any read" "$(figure_row "0% of 8.0 MB")" e2e_row 18
coloured_as_panel() { [ "$(e2e_row -e 18 | sed 's/0% of 8\.0 MB/            /')" = "$(e2e_row -e 17)" ]; }
e2e_poll "the figure is not in the panel's colours" coloured_as_panel
for offset in 1048576 2097152 4194304 8000000 8388000; do
    reads_upto "$offset"
    e2e_wait_equal "the figure with $offset bytes read" \
        "$(figure_row "$((offset * 100 / size))% of 8.0 MB")" e2e_row 18
done
let_go_figures

# On 40 MiB, where the pass-over may run on several cores: the figure rises with the reads
# (each the bytes of the segments finished in file order, at most what was let be read).
big_catalogue forty $((40 * 1024 * 1024))
size=$(wc -c <"$E2E_WORKDIR/DEVICE.DOC")
figure_shown() { e2e_row 18 | sed -n 's/^║ *\([0-9]*\)% of 40\.0 MB *║$/\1/p'; }
figure_over() {
    figure=$(figure_shown)
    e2e_how="a figure over $1% and at most $2%"
    e2e_want=$1-$2
    e2e_seen=$(e2e_row 18)
    [ -n "$figure" ] && [ "$figure" -gt "$1" ] && [ "$figure" -le "$2" ]
}
held_figures
e2e_wait_equal "the figure before any read" "$(figure_row "0% of 40.0 MB")" e2e_row 18
reads_upto $((size * 3 / 10))
e2e_poll "the figure did not rise with a third read" figure_over 0 30
first=$(figure_shown)
reads_upto $((size * 7 / 10))
e2e_poll "the figure did not rise on from $first%" figure_over "$first" 70
let_go_figures

echo "device_index while a query is busy: all checks passed"
