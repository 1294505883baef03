// The device index program: the query loop run on the terminal.
#include "device_index.h"
#include "terminal.h"

int main() { return console::run_on_terminal(device_index); }
