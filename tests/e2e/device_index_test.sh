#!/bin/sh
# The device index end to end on the sample catalogue: a lookup, a search through two matches,
# and the missing catalogue with its message and status.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/sample_screens.sh"
program=$1
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

# start DIR: the program in DIR at 80x25, waiting in the device number field.
start() {
    e2e_start 80 25 sh -c 'cd "$1" && exec "$2"' sh "$1" "$program"
    e2e_wait_for "Device #:"
}

# A lookup: number, name and price in the query panel, the description below, then Exit.
start "$examples"
e2e_wait_equal "cursor in the number field" "14,9" e2e_cursor
sample_lookup_114
e2e_keys e
e2e_expect "status after Exit" 0 "$(e2e_wait_exit)"
e2e_wait_equal "screen cleared" "" e2e_marks
e2e_expect_modes_restored

# A search through two matches: upper-cased, found in the names, Continue to the next.
start "$examples"
sample_search_modem
e2e_keys e
e2e_expect "status after Exit in the match menu" 0 "$(e2e_wait_exit)"
e2e_wait_equal "screen cleared" "" e2e_marks
e2e_expect_modes_restored

# No DEVICE.DOC: the panels stay, the message comes after the terminal is given back, status 1.
mkdir "$e2e_dir/empty"
start "$e2e_dir/empty"
e2e_keys 1 Enter
e2e_expect "status without a catalogue" 1 "$(e2e_wait_exit)"
e2e_expect "message" "Cannot open input file.
Is this file in the same directory as DEVICE.DOC?" "$(cat "$e2e_dir/stderr")"
e2e_wait_equal "query panel kept" "║   Device #: 1                                                                ║" e2e_row 10
e2e_wait_contains "searching panel kept" " Searching... " e2e_row 12
e2e_expect_modes_restored

echo "device_index end to end: passed"
