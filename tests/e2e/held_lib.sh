# The held build's controls, shared by the busy tests of the terminal and of the Windows console:
# the catalogue's open held and let go, its reads stopped at an offset, and the row the busy
# query's figure stands on. Sourced after lib.sh; POSIX sh.

hold() { : >"$e2e_dir/slow/DEVICE.DOC.hold"; }
let_go() { rm -f "$e2e_dir/slow/DEVICE.DOC.hold"; }

# Reads of the catalogue in $E2E_WORKDIR stop at the offset given, written whole at once.
reads_upto() {
    printf '%s\n' "$1" >"$E2E_WORKDIR/DEVICE.DOC.upto.new"
    mv "$E2E_WORKDIR/DEVICE.DOC.upto.new" "$E2E_WORKDIR/DEVICE.DOC.upto"
}

# figure_row TEXT: row 18 of the Searching panel with TEXT centred on it.
figure_row() {
    left=$(((80 - ${#1}) / 2 + 1))
    printf '║%*s%s%*s║' $((left - 2)) '' "$1" $((80 - left - ${#1})) ''
}
