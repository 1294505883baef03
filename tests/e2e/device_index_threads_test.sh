#!/bin/sh
# The device index and its threads: under a process limit already reached (as a container's
# pids.max gives) it starts no thread, yet shows its screens at each wait and answers a lookup
# and a search on a catalogue large enough for the pass-over's workers, which it reads on its own
# thread; with room for threads, the presenter's holds the session's signals.
. "$(dirname "$0")/lib.sh"
program=$1
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

# The signals whose handlers the session sets and which come from outside, by number.
session_signals="1 2 3 6 15 18 20 28"  # SIGHUP SIGINT SIGQUIT SIGABRT SIGTERM SIGCONT SIGTSTP SIGWINCH

# holds_session_signals MASK: the hexadecimal mask of /proc's SigBlk holds every session signal.
holds_session_signals() {
    for sig in $session_signals; do
        [ $((0x$1 >> (sig - 1) & 1)) = 1 ] || return 1
    done
}

# The threads but the first of process PID with their masks, one "TID MASK" a line.
other_threads() {
    for task in /proc/"$1"/task/*; do
        [ "${task##*/}" = "$1" ] || echo "${task##*/} $(sed -n 's/^SigBlk:[[:space:]]*//p' "$task/status")"
    done
}

# With room for threads: once the first screen stands, the presenter's thread has started, and
# every thread but the program's own holds the session's signals.
e2e_start 80 25 sh -c 'cd "$1" && exec "$2"' sh "$examples" "$program"
e2e_wait_for "Device #:"
pid=$(e2e_pid)
has_other_thread() { [ -n "$(other_threads "$pid")" ]; }
e2e_poll "no thread besides the program's" has_other_thread
other_threads "$pid" >"$e2e_dir/threads"
while read -r tid mask; do
    holds_session_signals "$mask" || e2e_fail "thread $tid holds back only $mask"
done <"$e2e_dir/threads"
e2e_keys F2
e2e_expect "status after F2" 0 "$(e2e_wait_exit)"

# The process limit: as root, which no limit binds, the program runs as the user nobody.
limited="prlimit --nproc=1"
if [ "$(id -u)" = 0 ]; then
    if ! command -v setpriv >/dev/null 2>&1; then
        echo "setpriv is not installed: no user to run the program as under a process limit: skipped"
        exit 77
    fi
    limited="setpriv --reuid=65534 --regid=65534 --clear-groups $limited"
fi
command -v prlimit >/dev/null 2>&1 || { echo "prlimit is not installed: skipped"; exit 77; }
# The test's folder open to the program as another user, for a sanitizer's reports too.
chmod 1777 "$e2e_dir"
# The limit must bind (a subshell cannot be started under it) and the program must be runnable.
# shellcheck disable=SC2086 # the command and its arguments
if $limited sh -c '(:)' 2>/dev/null; then
    echo "a process limit does not bind here as $(id -un): skipped"
    exit 77
fi
# shellcheck disable=SC2086
if ! $limited sh -c '[ -x "$1" ]' sh "$program" 2>/dev/null; then
    echo "the program cannot be run under a process limit here (as nobody, when root): skipped"
    exit 77
fi

# A catalogue of some 20 MB: a plain record 2^18 times, then the one record both queries find.
mkdir "$e2e_dir/large"
printf 'Device #100\r\nFiller card\r\n$1.00\r\none\r\ntwo\r\nthree\r\n\304\304\304\r\n' >"$e2e_dir/large/part"
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18; do
    cat "$e2e_dir/large/part" "$e2e_dir/large/part" >"$e2e_dir/large/DEVICE.DOC"
    mv "$e2e_dir/large/DEVICE.DOC" "$e2e_dir/large/part"
done
printf 'Device #777\r\nThreadless adapter\r\n$7.77\r\nFound on one thread alone.\r\nskipped\r\nlast\r\n\304\304\304\r\n' >>"$e2e_dir/large/part"
mv "$e2e_dir/large/part" "$e2e_dir/large/DEVICE.DOC"
chmod 755 "$e2e_dir/large"
E2E_WORKDIR=$e2e_dir/large

# The program ran on one thread, which the limit left it (its threads, as /proc counts them).
one_thread() {
    e2e_how=expected
    e2e_want="Threads: 1"
    e2e_seen=$(grep '^Threads:' "/proc/$pid/status" | tr -s ' \t' ' ')
    [ "$e2e_seen" = "$e2e_want" ]
}

# A leak check at the end would start a thread of its own, which the limit refuses (given to
# the program itself: the tmux server keeps the environment it was started with).
no_leak_check="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# shellcheck disable=SC2086 # the command and its arguments
e2e_start 80 25 env "$no_leak_check" $limited "$program"
e2e_wait_for "Device #:"
pid=$(e2e_pid)
e2e_keys 777 Enter
e2e_wait_contains "the record looked up" "║   Device:  Threadless adapter" e2e_row 10
e2e_wait_contains "its description" "Found on one thread alone." e2e_row 13
e2e_wait_contains "end-of-query menu" " Next Search Exit ══" e2e_row 24
e2e_poll "more than one thread" one_thread
e2e_keys N
e2e_wait_equal "cursor in the number field" "14,9" e2e_cursor
e2e_keys Enter
e2e_wait_for "Search String:"
e2e_keys threadless Enter
e2e_wait_contains "the record searched for" "║   Device:  Threadless adapter" e2e_row 10
e2e_wait_contains "its description" "Found on one thread alone." e2e_row 13
e2e_wait_contains "match menu" " Continue New Prameter Exit " e2e_row 12
e2e_keys E
e2e_expect "status after Exit" 0 "$(e2e_wait_exit)"
e2e_expect "standard error" "" "$(cat "$e2e_dir/stderr")"
e2e_expect_modes_restored

echo "device_index and its threads: all checks passed"
