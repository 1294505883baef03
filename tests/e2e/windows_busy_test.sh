#!/bin/sh
# The Windows program under wine while a query is busy, on the tests' build whose catalogue open
# is held while DEVICE.DOC.hold stands, and whose reads stop at the offset DEVICE.DOC.upto holds:
# the " Searching... " panel shows while the query works, with how much of the catalogue has been
# read, rising as the reads go on; the answer once it is let go, and Ctrl-C or the console going
# away during the query end it as in a wait for a key.
# Arguments: the program, then the command that runs a Windows program (wine in its prefix).
E2E_TIMEOUT=${E2E_TIMEOUT:-90}  # wine takes its time to start on a busy machine
. "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/held_lib.sh
. "$(dirname "$0")/held_lib.sh"
program=$1
shift
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
searching="╔════════════════════════════════ Searching... ════════════════════════════════╗"
query_bottom="╚═════════════<F2> to Exit═════════════════════════════════════════════════════╝"

# The first run makes the wine prefix, which takes a while, before any wait below runs.
"$@" "$program" </dev/null >/dev/null 2>&1 || :

mkdir "$e2e_dir/slow"
cp "$examples/DEVICE.DOC" "$e2e_dir/slow/DEVICE.DOC"
E2E_WORKDIR=$e2e_dir/slow

# As in windows_console_test.sh: keys are typed only once wine's console reads them one by one.
keyboard_modes() { stty -F "$(e2e_tty)" -a | tr ' ' '\n' | grep -x -e '-\?icanon' -e '-\?echo' | tr '\n' ' '; }
tty_modes() { stty -F "$(e2e_tty)" -g; }

# held_query: 114 looked up with the catalogue's open held; the panel shows while it works.
held_query() {
    hold
    e2e_start 80 25 "$@" "$program"
    e2e_wait_for "Device #:"
    e2e_wait_equal "the console reads the keyboard" "-icanon -echo " keyboard_modes
    e2e_keys 114
    e2e_wait_for "Device #: 114"
    e2e_keys Enter
    e2e_wait_equal "the Searching panel while the query works" "$searching" e2e_row 12
    e2e_wait_contains "the query as typed" "║   Device #: 114" e2e_row 10
}

held_query "$@"
let_go
e2e_wait_for " Device Found "
e2e_wait_equal "name and price" "║   Device:  VGA adapter, 256 KB                               \$189.00         ║" e2e_row 10
e2e_wait_contains "end-of-query menu" " Next Search Exit ══" e2e_row 24
e2e_keys E
e2e_expect "status after Exit" 0 "$(e2e_wait_exit)"
e2e_wait_equal "terminal modes after the program" "$(cat "$e2e_dir/stty.before")" tty_modes

held_query "$@"
e2e_keys C-c
e2e_expect "status after Ctrl-C during the query" 130 "$(e2e_wait_exit)"
e2e_wait_equal "panel left standing" "$query_bottom" e2e_row 11
e2e_wait_equal "terminal modes after Ctrl-C" "$(cat "$e2e_dir/stty.before")" tty_modes
let_go

# The console going away during the query, as when its window is closed: the program ends.
held_query "$@"
pid=$(e2e_pid)
e2e_tmux kill-pane -t "$e2e_session"
e2e_wait_gone "$pid" "console gone during the query"
e2e_session=""
let_go

# 8 MiB of lines without a header before the sample's records, the reads stopped at offsets:
# the figure at each, then the answer.
mkdir "$e2e_dir/big"
yes "a line of the catalogue that is no header" | head -c $((8 * 1024 * 1024)) >"$e2e_dir/big/DEVICE.DOC"
cat "$examples/DEVICE.DOC" >>"$e2e_dir/big/DEVICE.DOC"
size=$(wc -c <"$e2e_dir/big/DEVICE.DOC")
E2E_WORKDIR=$e2e_dir/big
reads_upto 0
e2e_start 80 25 "$@" "$program"
e2e_wait_for "Device #:"
e2e_wait_equal "the console reads the keyboard" "-icanon -echo " keyboard_modes
e2e_keys 114
e2e_wait_for "Device #: 114"
e2e_keys Enter
e2e_wait_equal "the Searching panel while the query works" "$searching" e2e_row 12
e2e_wait_equal "the figure before any read" "$(figure_row "0% of 8.0 MB")" e2e_row 18
for offset in 2097152 6291456; do
    reads_upto "$offset"
    e2e_wait_equal "the figure with $offset bytes read" \
        "$(figure_row "$((offset * 100 / size))% of 8.0 MB")" e2e_row 18
done
rm "$E2E_WORKDIR/DEVICE.DOC.upto"
e2e_wait_for " Device Found "
e2e_wait_equal "name and price" "║   Device:  VGA adapter, 256 KB                               \$189.00         ║" e2e_row 10
e2e_wait_contains "end-of-query menu" " Next Search Exit ══" e2e_row 24
e2e_wait_equal "the figure gone with the answer" "$(figure_row "")" e2e_row 18
e2e_keys E
e2e_expect "status after the figures" 0 "$(e2e_wait_exit)"

echo "Windows console program under wine while a query is busy: passed"
