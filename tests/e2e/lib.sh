# Shared pieces of the end-to-end tests: a private tmux server for each test, a fixed size, a
# pinned locale and TERM, waits with a deadline for the exact state a check compares, cleanup in a
# trap, logs on failure. Sourced by the test scripts; POSIX sh.

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: skipped"
    exit 77
fi

E2E_TERM=${E2E_TERM:-tmux-256color}
E2E_LANG=${E2E_LANG:-C.UTF-8}
E2E_TIMEOUT=${E2E_TIMEOUT:-20}  # seconds a wait may take before the test fails
E2E_INTERVAL=${E2E_INTERVAL:-0.02}  # seconds between two looks of a wait
e2e_dir=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
e2e_server="e2e-$$-$(basename "$0" .sh)"
e2e_log="$e2e_dir/log"
e2e_session=""
E2E_WORKDIR=$e2e_dir  # where the program runs
e2e_count=0
: >"$e2e_log"

# Sanitizer reports go to files here rather than to standard error: the program holds its standard
# error back during a session, and a report that ends it would be lost with it. Any report fails
# the test.
e2e_reports="$e2e_dir/sanitizer"
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$e2e_reports"; fi
if [ -n "${UBSAN_OPTIONS:-}" ]; then export UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$e2e_reports"; fi

# Also the exit of the CI checks that source this file under set -e: nothing in it may fail.
e2e_cleanup() {
    e2e_status=$?
    tmux -L "$e2e_server" kill-server 2>/dev/null || :  # gone already, or never started
    if ls "$e2e_reports".* >/dev/null 2>&1; then
        echo "---- sanitizer reports"
        cat "$e2e_reports".*
        [ "$e2e_status" -ne 0 ] || e2e_status=1
    fi
    if [ "$e2e_status" -ne 0 ]; then
        echo "---- log of $(basename "$0")"
        cat "$e2e_log"
    fi
    rm -rf "$e2e_dir"
    exit "$e2e_status"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM HUP

e2e_tmux() { tmux -L "$e2e_server" -f /dev/null "$@"; }

e2e_note() { echo "$*" >>"$e2e_log"; }

# Ends the test as failed, with the screen as it is now in the log.
e2e_fail() {
    e2e_note "FAIL: $*"
    e2e_note "---- screen:"
    e2e_tmux capture-pane -p -t "$e2e_session" >>"$e2e_log" 2>&1
    e2e_note "---- screen with attributes:"
    e2e_tmux capture-pane -p -e -t "$e2e_session" 2>&1 | cat -v >>"$e2e_log"
    echo "FAIL: $*"
    exit 1
}

# e2e_start COLS ROWS COMMAND...: runs COMMAND alone in a fresh pane of COLS x ROWS, in
# $E2E_WORKDIR. Its pid goes to $e2e_dir/pid, its standard error to $e2e_dir/stderr, its status
# to $e2e_dir/status, and the terminal modes before and after it to $e2e_dir/stty.before and
# stty.after.
e2e_start() {
    e2e_cols=$1
    e2e_rows=$2
    shift 2
    rm -f "$e2e_dir/status" "$e2e_dir/pid"
    # The pane's shell outlives a Ctrl-C sent to the program; a caught signal is reset by exec.
    cat >"$e2e_dir/run.sh" <<EOF
trap : INT QUIT
stty -g >"$e2e_dir/stty.before"
set -m  # job control, as in an interactive shell: the program gets a process group of its own
sh -c 'echo \$\$ >"$e2e_dir/pid"; exec "\$@"' sh "\$@" 2>"$e2e_dir/stderr"
status=\$?
while [ \$status = 148 ]; do  # stopped by Ctrl-Z: resumed in the foreground on request
    touch "$e2e_dir/stopped"
    while [ ! -f "$e2e_dir/resume" ]; do sleep 0.05; done
    rm -f "$e2e_dir/resume" "$e2e_dir/stopped"
    fg >/dev/null
    status=\$?
done
echo \$status >"$e2e_dir/status.part"
stty -g >"$e2e_dir/stty.after"
mv "$e2e_dir/status.part" "$e2e_dir/status"
exec sleep 600
EOF
    e2e_old=$e2e_session
    e2e_count=$((e2e_count + 1))
    e2e_session=s$e2e_count
    e2e_tmux new-session -d -s "$e2e_session" -x "$e2e_cols" -y "$e2e_rows" -c "$E2E_WORKDIR" \
        env LC_ALL="$E2E_LANG" TERM="$E2E_TERM" sh "$e2e_dir/run.sh" "$@" 2>>"$e2e_log" ||
        e2e_fail "tmux could not start"
    [ -n "$e2e_old" ] && e2e_tmux kill-session -t "$e2e_old"
    e2e_note "started $* at ${e2e_cols}x${e2e_rows}"
}

# e2e_poll MESSAGE COMMAND...: runs COMMAND every E2E_INTERVAL seconds until it succeeds. Once
# E2E_TIMEOUT seconds have passed the test fails with MESSAGE; a check that compares leaves what it
# wanted and what it saw last in e2e_want and e2e_seen, and both go to the log.
e2e_poll() {
    e2e_message=$1
    shift
    unset e2e_want e2e_seen
    e2e_deadline=$(($(date +%s) + E2E_TIMEOUT))
    until "$@"; do
        if [ "$(date +%s)" -ge "$e2e_deadline" ]; then
            if [ -n "${e2e_want+set}" ]; then
                e2e_note "---- $e2e_how:"
                e2e_note "$e2e_want"
                e2e_note "---- last seen:"
                e2e_note "$e2e_seen"
            fi
            e2e_fail "$e2e_message"
        fi
        sleep "$E2E_INTERVAL"
    done
}

# e2e_prints EXPECTED COMMAND...: succeeds when COMMAND prints EXPECTED.
e2e_prints() {
    e2e_how=expected
    e2e_want=$1
    shift
    e2e_seen=$("$@")
    [ "$e2e_seen" = "$e2e_want" ]
}

# e2e_prints_part TEXT COMMAND...: succeeds when what COMMAND prints holds TEXT.
e2e_prints_part() {
    e2e_how="expected to hold"
    e2e_want=$1
    shift
    e2e_seen=$("$@")
    case "$e2e_seen" in
        *"$e2e_want"*) return 0 ;;
    esac
    return 1
}

# e2e_wait_equal WHAT EXPECTED COMMAND...: waits until COMMAND prints EXPECTED.
e2e_wait_equal() {
    e2e_what=$1
    e2e_expected=$2
    shift 2
    e2e_poll "$e2e_what" e2e_prints "$e2e_expected" "$@"
}

# e2e_wait_contains WHAT TEXT COMMAND...: waits until what COMMAND prints holds TEXT.
e2e_wait_contains() {
    e2e_what=$1
    e2e_expected=$2
    shift 2
    e2e_poll "$e2e_what" e2e_prints_part "$e2e_expected" "$@"
}

# The screen as text, or with attributes as escape sequences (e2e_screen -e).
e2e_screen() { e2e_tmux capture-pane -p "$@" -t "$e2e_session"; }

# e2e_row [-e] N: row N (1-based) of the screen, with -e with its attributes.
e2e_row() {
    e2e_how_shown=
    if [ "$1" = -e ]; then
        e2e_how_shown=-e
        shift
    fi
    e2e_screen $e2e_how_shown | sed -n "${1}p"
}

# e2e_rows FIRST LAST: rows FIRST to LAST of the screen ($ for the last).
e2e_rows() { e2e_screen | sed -n "$1,$2p"; }

# e2e_marks [FIRST LAST]: what stands on rows FIRST to LAST (all by default), blanks and line
# ends left out.
e2e_marks() { e2e_rows "${1:-1}" "${2:-\$}" | tr -d ' \n'; }

# The screen's text as one line, its rows joined by blanks.
e2e_text() { e2e_screen | tr '\n' ' '; }

# e2e_wait_screen WHAT EXPECTED: waits until the screen with its attributes is EXPECTED.
e2e_wait_screen() { e2e_wait_equal "$1" "$2" e2e_screen -e; }

# Waits until the screen shows TEXT (a fixed string).
e2e_wait_for() { e2e_wait_contains "the screen never showed '$1'" "$1" e2e_screen; }

# The file $e2e_dir/NAME exists.
e2e_exists() { [ -f "$e2e_dir/$1" ]; }
e2e_filled() { [ -s "$e2e_dir/$1" ]; }

# Waits until the command has ended and prints its status.
e2e_wait_exit() {
    e2e_poll "the program did not end" e2e_exists status
    cat "$e2e_dir/status"
}

# Waits until the command has written its pid and prints it.
e2e_pid() {
    e2e_poll "the program never started" e2e_filled pid
    cat "$e2e_dir/pid"
}

e2e_keys() { e2e_tmux send-keys -t "$e2e_session" "$@"; }

# Sends bytes given in hex, as a terminal would send them.
e2e_bytes() { e2e_tmux send-keys -t "$e2e_session" -H "$@"; }

# The size of the pane's terminal as stty tells it: rows, then columns.
e2e_tty_size() { stty -F "$(e2e_tty)" size; }

# e2e_wait_size COLS ROWS: waits until the pane's terminal has that size. tmux passes a resize on
# to the program only some 250 ms after it was asked for, so the screen before that is the old one.
e2e_wait_size() { e2e_wait_equal "terminal size ${1}x$2" "$2 $1" e2e_tty_size; }

# e2e_resize COLS ROWS: resizes the window and waits until its terminal has the new size.
e2e_resize() {
    e2e_tmux resize-window -t "$e2e_session" -x "$1" -y "$2"
    e2e_note "resized to $1x$2"
    e2e_wait_size "$1" "$2"
}

# e2e_expect WHAT EXPECTED ACTUAL, for what has settled already (a status, a file).
e2e_expect() {
    [ "$2" = "$3" ] || e2e_fail "$1: expected '$2', got '$3'"
}

# Checks that the program gave the terminal back with its modes as they were.
e2e_expect_modes_restored() {
    e2e_expect "terminal modes after the program" "$(cat "$e2e_dir/stty.before")" \
        "$(cat "$e2e_dir/stty.after")"
}

# The pane's terminal device, for looking at its modes from outside.
e2e_tty() { e2e_tmux display-message -p -t "$e2e_session" '#{pane_tty}'; }

# Waits until the pane's shell has seen the program stop.
e2e_wait_stopped() { e2e_poll "the program was not stopped" e2e_exists stopped; }

# Has the pane's shell bring the stopped program back to the foreground.
e2e_resume() { touch "$e2e_dir/resume"; }

# Ctrl-Z: waits until the program is stopped with the terminal's modes given back, uses the
# terminal meanwhile (clears it from outside), then has the shell bring the program back.
e2e_stop_and_resume() {
    e2e_stopped_pid=$(e2e_pid)
    e2e_keys C-z
    e2e_wait_stopped
    e2e_expect "program state" T "$(e2e_state "$e2e_stopped_pid")"
    e2e_expect "modes while stopped" "$(cat "$e2e_dir/stty.before")" "$(stty -g <"$(e2e_tty)")"
    printf '\033[H\033[2J' >"$(e2e_tty)"
    e2e_wait_equal "screen cleared while stopped" "" e2e_marks
    e2e_resume
}

# The one-letter state of process PID (R, S, T, ...), or nothing once it is gone.
e2e_state() { sed -n 's/^[0-9]* (.*) \([A-Z]\).*/\1/p' "/proc/$1/stat" 2>/dev/null; }

# e2e_wait_gone PID WHAT: waits until process PID has ended (a zombie counts as ended).
e2e_gone() {
    e2e_how="expected the process state"
    e2e_want="none, or Z"
    e2e_seen=$(e2e_state "$1")
    [ -z "$e2e_seen" ] || [ "$e2e_seen" = Z ]
}
e2e_wait_gone() { e2e_poll "$2: the program outlived its terminal" e2e_gone "$1"; }

# The bytes process PID has read so far, and written, from and to any file.
e2e_bytes_read() { sed -n 's/^rchar: //p' "/proc/$1/io"; }
e2e_bytes_written() { sed -n 's/^wchar: //p' "/proc/$1/io"; }

# e2e_has_read PID COUNT: process PID has read COUNT bytes or more in all.
e2e_has_read() { [ "$(e2e_bytes_read "$1")" -ge "$2" ]; }

# e2e_has_written PID COUNT: process PID has written more than COUNT bytes in all.
e2e_has_written() { [ "$(e2e_bytes_written "$1")" -gt "$2" ]; }

e2e_cursor() { e2e_tmux display-message -p -t "$e2e_session" '#{cursor_x},#{cursor_y}'; }
