# The screens of the sample catalogue as every build of the program shows them, for the
# end-to-end tests of each: sourced after lib.sh. Each check waits for the state it compares.

sample_esc=$(printf '\033')

# sample_lookup_114: from the device number field, 114 looked up: number, name and price in the
# query panel, the description below in its colours, the end-of-query menu.
sample_lookup_114() {
    e2e_keys 114 Enter
    e2e_wait_for " Device Found "
    e2e_wait_equal "number" "║   Device #114.                                                               ║" e2e_row 9
    e2e_wait_equal "name and price" "║   Device:  VGA adapter, 256 KB                               \$189.00         ║" e2e_row 10
    e2e_wait_equal "first line" "║ 640 x 480 in sixteen colours, 320 x 200 in 256 colours; 15-pin output.       ║" e2e_row 13
    e2e_wait_equal "second line" "║ 16-bit card; also runs CGA, EGA and Hercules software.                       ║" e2e_row 14
    e2e_wait_equal "purchase line" "║ ────────────────────── Available for Purchase at Port ────────────────────── ║" e2e_row 16
    e2e_wait_equal "nothing after it" "║                                                                              ║" e2e_row 17
    e2e_wait_contains "end-of-query menu" " Next Search Exit ══" e2e_row 24
    e2e_wait_contains "number in white" "${sample_esc}[97mDevice #114.${sample_esc}[93m" e2e_row -e 9
    e2e_wait_contains "price in white" "${sample_esc}[97m              \$189.00${sample_esc}[93m" e2e_row -e 10
    e2e_wait_contains "first line in cyan" "${sample_esc}[36m 640 x 480" e2e_row -e 13
    e2e_wait_contains "then yellow" "output.${sample_esc}[93m" e2e_row -e 13
    e2e_wait_contains "result panel on black" "${sample_esc}[40m╔" e2e_row -e 12
}

# sample_search_modem: from the device number field, a search for modem: upper-cased, found in
# the names, the first match, then Continue to the second; the match menu waits.
sample_search_modem() {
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
    e2e_wait_equal "a glyph of the upper half" "║ Includes terminal software on one 5¼\" diskette.                              ║" e2e_row 14
    e2e_wait_contains "highlight on Continue" "${sample_esc}[93m${sample_esc}[47mContinue${sample_esc}[36m${sample_esc}[44m New Prameter Exit " e2e_row -e 12
}
