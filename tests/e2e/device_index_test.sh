#!/bin/sh
# The device index end to end on the sample catalogue: a lookup, a search through two matches,
# and the missing catalogue with its message and status.
. "$(dirname "$0")/lib.sh"
program=$1
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
esc=$(printf '\033')

# start DIR: the program in DIR at 80x25, waiting in the device number field.
start() {
    e2e_start 80 25 sh -c 'cd "$1" && exec "$2"' sh "$1" "$program"
    e2e_wait_for "Device #:"
}

# A lookup: number, name and price in the query panel, the description below, then Exit.
start "$examples"
e2e_wait_equal "cursor in the number field" "14,9" e2e_cursor
e2e_keys 114 Enter
e2e_wait_for " Device Found "
e2e_wait_equal "number" "║   Device #114.                                                               ║" e2e_row 9
e2e_wait_equal "name and price" "║   Device:  VGA adapter, 256 KB                               \$189.00         ║" e2e_row 10
e2e_wait_equal "first line" "║ 640 x 480 in sixteen colours, 320 x 200 in 256 colours; 15-pin output.       ║" e2e_row 13
e2e_wait_equal "second line" "║ 16-bit card; also runs CGA, EGA and Hercules software.                       ║" e2e_row 14
e2e_wait_equal "purchase line" "║ ────────────────────── Available for Purchase at Port ────────────────────── ║" e2e_row 16
e2e_wait_equal "nothing after it" "║                                                                              ║" e2e_row 17
e2e_wait_contains "end-of-query menu" " Next Search Exit ══" e2e_row 24
e2e_wait_contains "number in white" "${esc}[97mDevice #114.${esc}[93m" e2e_row -e 9
e2e_wait_contains "price in white" "${esc}[97m              \$189.00${esc}[93m" e2e_row -e 10
e2e_wait_contains "first line in cyan" "${esc}[36m 640 x 480" e2e_row -e 13
e2e_wait_contains "then yellow" "output.${esc}[93m" e2e_row -e 13
e2e_wait_contains "result panel on black" "${esc}[40m╔" e2e_row -e 12
e2e_keys e
e2e_expect "status after Exit" 0 "$(e2e_wait_exit)"
e2e_wait_equal "screen cleared" "" e2e_marks
e2e_expect_modes_restored

# A search through two matches: upper-cased, found in the names, Continue to the next.
start "$examples"
e2e_keys Enter
e2e_wait_for "Search String:"
e2e_keys modem
e2e_wait_for "Search String:  modem"
e2e_wait_contains "search field" "║   Device #:  -           Search String:  modem " e2e_row 10
e2e_keys Enter
e2e_wait_for "Continue New Prameter Exit"
e2e_wait_equal "first match header" "║   Device #101                                                                ║" e2e_row 9
e2e_wait_equal "first match name" "║   Device:  External modem, 2400 baud                          \$149.00        ║" e2e_row 10
e2e_wait_equal "first match menu" "╔═══════════════════════ Continue New Prameter Exit ═══════════════════════════╗" e2e_row 12
e2e_wait_contains "first match line" "Hayes-compatible, auto-dial" e2e_row 13
e2e_keys c
e2e_wait_for "Device #102"
e2e_wait_equal "second match name" "║   Device:  Internal 1200 baud modem card                       \$79.50        ║" e2e_row 10
e2e_wait_equal "second match line" "║ Half-size card for an 8-bit slot; COM1 to COM4 set by jumpers.               ║" e2e_row 13
e2e_wait_contains "highlight on Continue" "${esc}[93m${esc}[47mContinue${esc}[36m${esc}[44m New Prameter Exit " e2e_row -e 12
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
