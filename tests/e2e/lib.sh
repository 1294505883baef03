# Shared pieces of the end-to-end tests: a private tmux server for each test, a fixed size, a
# pinned locale and TERM, polling until the screen is stable, cleanup in a trap, logs on failure.
# Sourced by the test scripts; POSIX sh.

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: skipped"
    exit 77
fi

E2E_TERM=${E2E_TERM:-tmux-256color}
E2E_LANG=${E2E_LANG:-C.UTF-8}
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

e2e_cleanup() {
    e2e_status=$?
    tmux -L "$e2e_server" kill-server 2>/dev/null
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

# The screen as text, or with attributes as escape sequences (e2e_screen -e).
e2e_screen() { e2e_tmux capture-pane -p "$@" -t "$e2e_session"; }

# Row N (1-based) of the screen.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# Waits until the screen has not changed for three polls in a row (about 0.15 s).
e2e_wait_stable() {
    e2e_last=""
    e2e_same=0
    e2e_tries=0
    while [ "$e2e_same" -lt 3 ]; do
        e2e_now=$(e2e_screen -e)
        if [ "$e2e_now" = "$e2e_last" ]; then
            e2e_same=$((e2e_same + 1))
        else
            e2e_same=0
        fi
        e2e_last=$e2e_now
        e2e_tries=$((e2e_tries + 1))
        [ "$e2e_tries" -gt 200 ] && e2e_fail "the screen never settled"
        sleep 0.05
    done
}

# Waits until the screen shows TEXT (a fixed string) and then is stable.
e2e_wait_for() {
    e2e_tries=0
    until e2e_screen | grep -qF -- "$1"; do
        e2e_tries=$((e2e_tries + 1))
        [ "$e2e_tries" -gt 200 ] && e2e_fail "the screen never showed '$1'"
        sleep 0.05
    done
    e2e_wait_stable
}

# Waits until the command has ended and prints its status.
e2e_wait_exit() {
    e2e_tries=0
    until [ -f "$e2e_dir/status" ]; do
        e2e_tries=$((e2e_tries + 1))
        [ "$e2e_tries" -gt 200 ] && e2e_fail "the program did not end"
        sleep 0.05
    done
    cat "$e2e_dir/status"
}

# Waits until the command has written its pid and prints it.
e2e_pid() {
    e2e_tries=0
    until [ -s "$e2e_dir/pid" ]; do
        e2e_tries=$((e2e_tries + 1))
        [ "$e2e_tries" -gt 200 ] && e2e_fail "the program never started"
        sleep 0.05
    done
    cat "$e2e_dir/pid"
}

e2e_keys() { e2e_tmux send-keys -t "$e2e_session" "$@"; }

# Sends bytes given in hex, as a terminal would send them.
e2e_bytes() { e2e_tmux send-keys -t "$e2e_session" -H "$@"; }

e2e_resize() {
    e2e_tmux resize-window -t "$e2e_session" -x "$1" -y "$2"
    e2e_note "resized to $1x$2"
}

# e2e_expect WHAT EXPECTED ACTUAL
e2e_expect() {
    [ "$2" = "$3" ] || e2e_fail "$1: expected '$2', got '$3'"
}

# e2e_expect_contains WHAT TEXT HAYSTACK
e2e_expect_contains() {
    case "$3" in
        *"$2"*) ;;
        *) e2e_fail "$1: '$2' not found in '$3'" ;;
    esac
}

# Checks that the program gave the terminal back with its modes as they were.
e2e_expect_modes_restored() {
    e2e_expect "terminal modes after the program" "$(cat "$e2e_dir/stty.before")" \
        "$(cat "$e2e_dir/stty.after")"
}

# The pane's terminal device, for looking at its modes from outside.
e2e_tty() { e2e_tmux display-message -p -t "$e2e_session" '#{pane_tty}'; }

# Waits until the pane's shell has seen the program stop.
e2e_wait_stopped() {
    e2e_tries=0
    until [ -f "$e2e_dir/stopped" ]; do
        e2e_tries=$((e2e_tries + 1))
        [ "$e2e_tries" -gt 100 ] && e2e_fail "the program was not stopped"
        sleep 0.05
    done
}

# Has the pane's shell bring the stopped program back to the foreground.
e2e_resume() { touch "$e2e_dir/resume"; }

# The one-letter state of process PID (R, S, T, ...), or nothing once it is gone.
e2e_state() { sed -n 's/^[0-9]* (.*) \([A-Z]\).*/\1/p' "/proc/$1/stat" 2>/dev/null; }

e2e_cursor() { e2e_tmux display-message -p -t "$e2e_session" '#{cursor_x},#{cursor_y}'; }
