// The device index program: the query loop run on the terminal.
#include "console/terminal/terminal_backend.h"
#include "device_index/device_index.h"

int main() { return console::run_on_terminal(device_index); }
