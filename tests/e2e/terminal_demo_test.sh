#!/bin/sh
# The terminal backend end to end, through its demo program: glyphs and colours as a terminal
# shows them, keys as a terminal sends them, resizes, signals and the terminal given back.
. "$(dirname "$0")/lib.sh"
demo=$1
esc=$(printf '\033')

first_screen() {
    e2e_start 80 25 "$demo"
    e2e_wait_for "Terminal Demo"
}

# The frames, the title and every code page 437 glyph, control bytes included.
first_screen
e2e_wait_equal "title row" "╔════════════════════════════════ Terminal Demo ═══════════════════════════════╗" e2e_row 8
e2e_wait_equal "lower frame" "╚══════════════════════════════════════════════════════════════════════════════╝" e2e_row 11
e2e_wait_contains "glyphs 0x00-0x1F" "│  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ " e2e_row 13
e2e_wait_contains "glyphs 0x60-0x7F" "│ \`abcdefghijklmnopqrstuvwxyz{|}~⌂ " e2e_row 16
e2e_wait_contains "glyphs 0x80-0x9F" "│ ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ " e2e_row 17
e2e_wait_contains "glyphs 0xA0-0xBF" "│ áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐ " e2e_row 18
e2e_wait_contains "glyphs 0xC0-0xDF" "│ └┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀ " e2e_row 19
e2e_wait_contains "glyphs 0xE0-0xFF" "│ αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■" e2e_row 20
e2e_wait_equal "nothing below the screen" "" e2e_row 25

# Colours: blue is 1 in the program and 4 on the terminal; bright ones are 90-97.
e2e_wait_contains "text colours" "${esc}[30m0${esc}[34m1${esc}[32m2${esc}[36m3${esc}[31m4${esc}[35m5${esc}[33m6${esc}[37m7${esc}[90m8${esc}[94m9${esc}[92mA${esc}[96mB${esc}[91mC${esc}[95mD${esc}[93mE${esc}[97mF" e2e_row -e 13
e2e_wait_contains "backgrounds" "0${esc}[44m1${esc}[42m2${esc}[46m3${esc}[41m4${esc}[45m5${esc}[43m6${esc}[47m7" e2e_row -e 14
e2e_wait_contains "blink" "${esc}[5m${esc}[93mblink" e2e_row -e 15
# Yellow on black from the first row on, then blue behind the query frame.
e2e_wait_equal "colours of the first row" "${esc}[93m${esc}[40m" e2e_row -e 1
e2e_wait_contains "title colours" "${esc}[44m╔═" e2e_row -e 8
e2e_wait_equal "cursor in the field" "14,9" e2e_cursor

# Typing, Backspace as DEL and as ^H, Esc, Delete, Enter.
e2e_keys hello
e2e_wait_for "Text:     hello"
e2e_bytes 7f
e2e_wait_for "Text:     hell "
e2e_bytes 08
e2e_wait_for "Text:     hel "
e2e_keys Enter
e2e_wait_for "code 12 text [hel                 ]"
e2e_keys xyz
e2e_wait_for "Text:     xyz"
e2e_keys Escape
e2e_wait_for "Text:     hel "
e2e_keys Enter
e2e_wait_for "code 12 text [hel                 ]"
e2e_keys DC
e2e_wait_equal "field emptied" "║   Text:$(printf '%70s' '')║" e2e_row 10
e2e_keys Enter
e2e_wait_for "code 12 text [                    ]"

# Cursor and function keys, in the terminal's keypad mode and in the other common forms. Before
# each form Page Up (code 6, which no form gives) shows that the form's own key is what came next.
for key in "Up 1" "Down 2" "Left 3" "Right 4" "PageDown 5" "PageUp 6" "F1 13"; do
    set -- $key
    e2e_keys "$1"
    e2e_wait_for "$(printf 'code %2d text' "$2")"
done
for seq in "1b 5b 41:1" "1b 4f 42:2" "1b 5b 5b 41:13" "1b 5b 31 31 7e:13" "1b 4f 50:13" "1b 5b 33 7e:0"; do
    e2e_keys PageUp
    e2e_wait_for "code  6 text"
    bytes=${seq%:*}
    code=${seq#*:}
    e2e_bytes $bytes
    if [ "$code" = 0 ]; then
        e2e_keys Enter
        code=12
    fi
    e2e_wait_for "$(printf 'code %2d text' "$code")"
done

# Every key by its code: an unknown sequence is swallowed whole, Esc comes alone.
e2e_keys F4
e2e_wait_for "keys:"
e2e_keys Up
e2e_wait_for " 72 #1"
e2e_bytes 1b 5b 31 3b 35 41 61
e2e_wait_for " 97 #2"
e2e_keys Escape
e2e_wait_for " 27 #3"
e2e_keys q
e2e_wait_equal "cursor back in the field" "14,9" e2e_cursor

# F2 ends the program: the last screen stays, the cursor below it, the modes as they were,
# and what went to standard error comes after the session.
e2e_keys F2
e2e_expect "status after F2" 0 "$(e2e_wait_exit)"
e2e_wait_equal "title row after exit" "╔════════════════════════════════ Terminal Demo ═══════════════════════════════╗" e2e_row 8
e2e_wait_equal "cursor after exit" "0,24" e2e_cursor
e2e_expect_modes_restored
# F1 was pressed four times, once in each of its forms.
e2e_expect "held standard error" 4 "$(grep -c '^demo: a line on standard error$' "$e2e_dir/stderr")"
e2e_expect "nothing of it on the screen" "" "$(e2e_screen | grep 'standard error')"  # settled above

# A status of the program's own comes through.
first_screen
e2e_keys F3
e2e_expect "status after F3" 3 "$(e2e_wait_exit)"

# A terminal of 80x24 shows the whole screen, as its last row is blank.
e2e_start 80 24 "$demo"
e2e_wait_for "Terminal Demo"
e2e_wait_equal "80x24 bottom frame" "└──────────────────────────────────────────────────────────────────────────────┘" e2e_row 24
e2e_keys F2
e2e_expect "status at 80x24" 0 "$(e2e_wait_exit)"

# Too small: a notice; keys typed meanwhile are dropped; large enough again: the same screen.
# The keys count as typed at the notice once the program has read them (three more bytes read)
# and is asleep again.
first_screen
pid=$(e2e_pid)
e2e_keys abc
e2e_wait_for "Text:     abc"
before=$(e2e_screen -e)
e2e_resize 60 20
e2e_wait_contains "notice" "needs a terminal of at least 80x24; this one is 60x20. Please enlarge it." e2e_text
e2e_wait_equal "asleep at the notice" S e2e_state "$pid"
read=$(e2e_bytes_read "$pid")
e2e_keys xyz
e2e_poll "the keys typed at the notice were never read" e2e_has_read "$pid" $((read + 3))
e2e_wait_equal "asleep after the keys at the notice" S e2e_state "$pid"
e2e_resize 80 25
e2e_wait_screen "screen after the resize" "$before"
e2e_keys d Enter
e2e_wait_for "code 12 text [abcd                ]"
# A larger terminal: the screen is drawn again in its top-left corner, blank below.
at_80x25=$(e2e_screen)
written=$(e2e_bytes_written "$pid")
e2e_resize 100 30
e2e_poll "nothing drawn after the resize to 100x30" e2e_has_written "$pid" "$written"
e2e_wait_equal "larger terminal, top left" "$at_80x25" e2e_rows 1 25
e2e_wait_equal "larger terminal, below" "" e2e_marks 26 \$

# Signals: the terminal is given back and the program ends by the signal.
e2e_keys C-c
e2e_expect "status after Ctrl-C" 130 "$(e2e_wait_exit)"
e2e_expect_modes_restored
for signal in TERM:15 HUP:1 QUIT:3 SEGV:11; do
    sig=${signal%:*}
    first_screen
    kill -"$sig" "$(e2e_pid)"
    status=$(e2e_wait_exit)
    e2e_expect "status after SIG$sig" "$((128 + ${signal#*:}))" "$status"
    e2e_expect_modes_restored
    e2e_wait_equal "screen after SIG$sig" "╚══════════════════════════════════════════════════════════════════════════════╝" e2e_row 11
done

# Ctrl-Z: stopped with the terminal given back; continued: raw again and the whole screen redrawn.
first_screen
e2e_stop_and_resume
e2e_wait_for "Terminal Demo"
e2e_wait_contains "redrawn after Ctrl-Z" "│ ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ " e2e_row 17
e2e_keys ok Enter
e2e_wait_for "code 12 text [ok "
e2e_keys F2
e2e_expect "status after Ctrl-Z and F2" 0 "$(e2e_wait_exit)"
e2e_expect_modes_restored

# The terminal going away ends the program at once.
first_screen
pid=$(e2e_pid)
e2e_tmux kill-pane -t "$e2e_session"
e2e_wait_gone "$pid" "pane killed"

# The same with hang-ups ignored, as under nohup: the read fails and the program ends by itself.
e2e_start 80 25 sh -c 'trap "" HUP; exec "$1"' sh "$demo"
e2e_wait_for "Terminal Demo"
pid=$(e2e_pid)
e2e_tmux kill-pane -t "$e2e_session"
e2e_wait_gone "$pid" "pane killed, hang-ups ignored"

# Eight colours: bright text as bold. Outside UTF-8: line drawing from the alternate set and
# accented letters as their base letters.
E2E_TERM=xterm
first_screen
e2e_wait_contains "bright as bold" "${esc}[1m${esc}[30m8${esc}[34m9${esc}[32mA" e2e_row -e 13
e2e_keys F2
e2e_expect "status with 8 colours" 0 "$(e2e_wait_exit)"
E2E_TERM=tmux-256color
E2E_LANG=C
first_screen
e2e_wait_equal "title row in the alternate set" "lqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq Terminal Demo qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqk" e2e_row 8
e2e_wait_contains "base letters" "x CueaaaaceeeiiiAAE??ooouuyOU?" e2e_row 17
e2e_keys F2
e2e_expect "status outside UTF-8" 0 "$(e2e_wait_exit)"
E2E_LANG=C.UTF-8

# Without a terminal the program refuses to start.
"$demo" </dev/null >"$e2e_dir/out" 2>"$e2e_dir/err"
e2e_expect "status without a terminal" 2 "$?"
e2e_expect "message without a terminal" "terminal_demo: standard input is not a terminal" "$(cat "$e2e_dir/err")"
E2E_TERM=no-such-terminal
e2e_start 80 25 "$demo"
e2e_expect "status with an unknown TERM" 2 "$(e2e_wait_exit)"
e2e_expect "message with an unknown TERM" "terminal_demo: terminal type 'no-such-terminal' is not known
terminal_demo: install its terminfo entry (Debian's ncurses-term has many) or run with TERM=xterm-256color" "$(cat "$e2e_dir/stderr")"

echo "terminal demo: all checks passed"
