#!/bin/sh
# The device index on other terminal types and set-ups than the usual one: line drawing switched
# on in a plain ASCII locale, an entry whose strings carry padding, and Ctrl-Z where nothing can
# resume a stopped program.
. "$(dirname "$0")/lib.sh"
program=$1
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
esc=$(printf '\033')
so=$(printf '\016')  # capture-pane -e marks cells of the line-drawing set with SO ... SI
si=$(printf '\017')
E2E_WORKDIR=$examples

# repeat TEXT N: TEXT N times.
repeat() { printf "%${2}s" "" | sed "s/ /$1/g"; }

# The query screen's text, with FIELD (three characters) in the number field.
query_screen() {
    printf '\n\n\n\n\n\n\n%s\n%s\n%s\n%s' \
        "╔═════════════════════════ Device Index by: Wexbridge ═════════════════════════╗" \
        "║$(repeat ' ' 78)║" "║   Device #: $1$(repeat ' ' 62)║" \
        "╚═════════════<F2> to Exit═════════════════════════════════════════════════════╝"
}

# Rows 8 to 11 with attributes, colours left out: what is left are the line-drawing marks.
marked_panel() { e2e_screen -e | sed -n 8,11p | sed "s/${esc}\[[0-9;]*m//g"; }

# TERM=screen in the C locale: the frames in the line-drawing set, which must be switched on.
E2E_TERM=screen E2E_LANG=C
e2e_start 80 25 "$program"
e2e_wait_equal "query panel in line drawing" \
    "${so}l$(repeat q 25)${si} Device Index by: Wexbridge ${so}$(repeat q 25)k
x${si}$(repeat ' ' 78)${so}x
x${si}   Device #:$(repeat ' ' 66)${so}x
m$(repeat q 13)${si}<F2> to Exit${so}$(repeat q 53)j" marked_panel
e2e_keys F2
e2e_expect "status after F2 on screen" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored

# TERM=vt100, whose strings carry padding: the query screen cell for cell, and a typed number.
E2E_TERM=vt100 E2E_LANG=C.UTF-8
e2e_start 80 25 "$program"
e2e_wait_equal "query screen on vt100" "$(query_screen '   ')" e2e_screen
e2e_keys 12
e2e_wait_equal "number typed on vt100" "$(query_screen '12 ')" e2e_screen
e2e_keys F2
e2e_expect "status after F2 on vt100" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored

# Ctrl-Z with the program as the pane's own command: no shell could resume it, the kernel drops
# the stop, and the program goes on with the terminal as it had it, typing unechoed.
e2e_old=$e2e_session
e2e_count=$((e2e_count + 1))
e2e_session=s$e2e_count
e2e_tmux new-session -d -s "$e2e_session" -x 80 -y 25 -c "$examples" \
    env LC_ALL=C.UTF-8 TERM=tmux-256color "$program" 2>>"$e2e_log" || e2e_fail "tmux could not start"
[ -n "$e2e_old" ] && e2e_tmux kill-session -t "$e2e_old"
e2e_note "started $program as the pane's own command"
e2e_wait_equal "query screen as the pane's command" "$(query_screen '   ')" e2e_screen
e2e_keys 1
e2e_wait_equal "number typed" "$(query_screen '1  ')" e2e_screen
e2e_keys C-z
e2e_keys 2x
e2e_wait_equal "typing after Ctrl-Z" "$(query_screen '12x')" e2e_screen
# line_modes: the pane's terminal's line mode and echo flags, as stty shows them.
line_modes() { stty -F "$(e2e_tty)" -a | tr ' ' '\n' | grep -x -e '-*icanon' -e '-*echo' | tr '\n' ' '; }
e2e_expect "line mode and echo after Ctrl-Z" "-icanon -echo " "$(line_modes)"

echo "device_index on other terminal types: all checks passed"
