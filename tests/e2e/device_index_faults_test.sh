#!/bin/sh
# The device index when things go wrong around it: the terminal killed while it waits, signals,
# bursts of resizes, no usable TERM, no terminal at all, and a catalogue full of escape sequences.
# Whatever happens it ends at once or goes on, never spins, and gives the terminal back.
. "$(dirname "$0")/lib.sh"
program=$1
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
esc=$(printf '\033')
query_bottom="╚═════════════<F2> to Exit═════════════════════════════════════════════════════╝"

# start DIR [COMMAND...]: the program (or COMMAND) in DIR at 80x25, waiting for the device number.
start() {
    E2E_WORKDIR=$1
    shift
    [ $# -gt 0 ] || set -- "$program"
    e2e_start 80 25 "$@"
    e2e_wait_for "Device #:"
}

# Clock ticks of CPU the process has used, user and system.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }

# Waiting for a key costs nothing: over a second in the field the program stays asleep.
start "$examples"
pid=$(e2e_pid)
before=$(cpu_ticks "$pid")
sleep 1  # the span over which the CPU used is measured
e2e_wait_equal "state while waiting" S e2e_state "$pid"
used=$(($(cpu_ticks "$pid") - before))
[ "$used" -le 10 ] || e2e_fail "waiting for a key used $used clock ticks of CPU"

# The terminal going away while the program waits for a key: the pane, the whole server, and
# the pane again with hang-ups ignored (then only the dead terminal tells).
e2e_tmux kill-pane -t "$e2e_session"
e2e_wait_gone "$pid" "pane killed"
e2e_session=""
start "$examples"
e2e_keys Enter
e2e_wait_for "Search String:"
pid=$(e2e_pid)
e2e_tmux kill-server
e2e_wait_gone "$pid" "server killed"
e2e_session=""
start "$examples" sh -c 'trap "" HUP; exec "$1"' sh "$program"
pid=$(e2e_pid)
e2e_tmux kill-pane -t "$e2e_session"
e2e_wait_gone "$pid" "pane killed, hang-ups ignored"
e2e_session=""

# Ctrl-C in the middle of an edit and SIGTERM in the match menu, with the catalogue open: the
# terminal is given back, the screen stays, the program ends by the signal.
start "$examples"
e2e_keys 11
e2e_wait_for "Device #: 11 "
e2e_keys C-c
e2e_expect "status after Ctrl-C" 130 "$(e2e_wait_exit)"
e2e_wait_equal "screen after Ctrl-C" "$query_bottom" e2e_row 11
e2e_expect_modes_restored
start "$examples"
e2e_keys Enter modem Enter
e2e_wait_for "Continue New Prameter Exit"
kill -TERM "$(e2e_pid)"
e2e_expect "status after SIGTERM" 143 "$(e2e_wait_exit)"
e2e_wait_contains "match screen after SIGTERM" "Continue New Prameter Exit" e2e_row 12
e2e_expect_modes_restored

# A burst of resizes in the middle of an edit: afterwards the same screen, the edit goes on. The
# burst starts from a size the terminal has been seen to take and names 80x25 only last, so the
# terminal at 80x25 means the burst has reached the program: tmux passes on only the last of
# the resizes it holds back, or the last two when they come back to where they began.
start "$examples"
e2e_keys Enter mode
e2e_wait_for "Search String:  mode"
pid=$(e2e_pid)
before=$(e2e_screen -e)
e2e_resize 60 20
e2e_wait_for "Please enlarge it."
for size in 100x40 79x25 80x24 40x10 120x50 80x23 200x60 81x26 60x20 70x25 80x24 80x25; do
    e2e_tmux resize-window -t "$e2e_session" -x "${size%x*}" -y "${size#*x}"
done
e2e_note "resized 12 times more"
e2e_wait_size 80 25
e2e_wait_screen "screen after the resizes" "$before"
e2e_wait_equal "state after the resizes" S e2e_state "$pid"
e2e_keys m Enter
e2e_wait_for "Continue New Prameter Exit"
e2e_wait_contains "the edit went on" "External modem" e2e_row 10
e2e_keys e
e2e_expect "status after the resizes" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored

# No usable terminal type: the reason on standard error, status 2, the terminal untouched. A type
# without an entry gets a second line with the way out: the package that holds the entries of its
# family, where Debian has one besides ncurses-term, or a type every system has.
way_out="or run with TERM=xterm-256color"
for term in unset dumb no-such-terminal xterm-kitty; do
    E2E_WORKDIR=$examples
    if [ "$term" = unset ]; then
        e2e_start 80 25 env -u TERM "$program"
        message="device_index: TERM is not set"
    elif [ "$term" = dumb ]; then
        e2e_start 80 25 env TERM="$term" "$program"
        message="device_index: terminal type 'dumb' cannot address the cursor"
    else
        if infocmp "$term" >/dev/null 2>&1; then
            e2e_note "$term has an entry here: not checked as unknown"
            continue
        fi
        e2e_start 80 25 env TERM="$term" "$program"
        where="Debian's ncurses-term has many"
        [ "$term" = xterm-kitty ] && where="Debian package kitty-terminfo"
        message="device_index: terminal type '$term' is not known
device_index: install its terminfo entry ($where) $way_out"
    fi
    e2e_expect "status with TERM $term" 2 "$(e2e_wait_exit)"
    e2e_expect "message with TERM $term" "$message" "$(cat "$e2e_dir/stderr")"
    e2e_wait_equal "screen with TERM $term" "" e2e_marks
    e2e_expect_modes_restored
done

# The way out that the message names works: the query screen comes up.
start "$examples" env TERM=xterm-256color "$program"
e2e_keys F2
e2e_expect "status with TERM=xterm-256color" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored

# Standard input or output not a terminal: one line, status 2, nothing written.
(cd "$examples" && "$program" </dev/null >"$e2e_dir/out" 2>"$e2e_dir/err")
e2e_expect "status with input from /dev/null" 2 "$?"
e2e_expect "message with input from /dev/null" "device_index: standard input is not a terminal" "$(cat "$e2e_dir/err")"
e2e_expect "output with input from /dev/null" "" "$(cat "$e2e_dir/out")"
E2E_WORKDIR=$examples
e2e_start 80 25 sh -c 'exec "$1" >"$2"' sh "$program" "$e2e_dir/out"
e2e_expect "status with output to a file" 2 "$(e2e_wait_exit)"
e2e_expect "message with output to a file" "device_index: standard output is not a terminal" "$(cat "$e2e_dir/stderr")"
e2e_expect "output to a file" "" "$(cat "$e2e_dir/out")"

# A catalogue that tries to clear the screen, set the title, ring the bell and back over the
# frame: every byte shows as a glyph, the terminal acts on none of them, the file is unchanged.
mkdir "$e2e_dir/hostile"
printf 'Device #12\r\n\033[2J\033]2;owned\007\010\010\010\010\010\010\010\010\010\010\010\010\010X\r\n$1\r\n\033]0;owned\033\\ first\r\nskipped\r\n\033c reset \233\062J\r\n\304\304\304\r\n' \
    >"$e2e_dir/hostile/DEVICE.DOC"
cp "$e2e_dir/hostile/DEVICE.DOC" "$e2e_dir/catalogue.before"
start "$e2e_dir/hostile"
e2e_tmux pipe-pane -o -t "$e2e_session" "cat >'$e2e_dir/sent'"
title=$(e2e_tmux display-message -p -t "$e2e_session" '#{pane_title}')
e2e_keys 12 Enter
e2e_wait_for " Device Found "
e2e_wait_contains "name as glyphs" "║   Device:  ←[2J←]2;owned•◘◘◘◘◘◘◘◘◘◘◘◘◘X   " e2e_row 10
e2e_wait_contains "first line as glyphs" "║ ←]0;owned←\\ first   " e2e_row 13
e2e_wait_contains "second line as glyphs" "║ ←c reset ¢2J   " e2e_row 14
framed() { case "$(e2e_row "$1")" in ║*║) return 0 ;; esac; return 1; }
for row in 9 10 13 14 15; do
    e2e_poll "row $row lost its frame" framed $row
done
e2e_wait_equal "query panel bottom" "╚══════════════════════════════════════════════════════════════════════════════╝" e2e_row 11
e2e_expect "pane title" "$title" "$(e2e_tmux display-message -p -t "$e2e_session" '#{pane_title}')"
e2e_tmux pipe-pane -t "$e2e_session"
grep -q "${esc}]" "$e2e_dir/sent" && e2e_fail "an OSC sequence reached the terminal"
grep -q "${esc}c" "$e2e_dir/sent" && e2e_fail "a reset reached the terminal"
e2e_keys e
e2e_expect "status after the hostile lookup" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored
cmp -s "$e2e_dir/catalogue.before" "$e2e_dir/hostile/DEVICE.DOC" || e2e_fail "the catalogue was changed"

echo "device_index faults: all checks passed"
