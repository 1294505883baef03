// The device index program: the query loop run in the Windows console.
#include "console/windows/windows_console.h"
#include "device_index/device_index.h"

int main() { return console::run_on_windows_console(device_index); }
