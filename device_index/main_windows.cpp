// The device index program: the query loop run in the Windows console.
#include "device_index.h"
#include "windows_console.h"

int main() { return console::run_on_windows_console(device_index); }
