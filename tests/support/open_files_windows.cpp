// Open files counted as the process's handles: a file the C runtime opens holds one.
#include <windows.h>

#include "tests/support/open_files.h"

namespace open_files {

int count() {
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    return static_cast<int>(handles);
}

}  // namespace open_files
