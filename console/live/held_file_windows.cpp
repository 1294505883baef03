// The held standard error's file on Windows: a temporary file deleted when it is closed, as a C
// runtime descriptor.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>

#include "console/live/stderr_hold.h"

namespace console {

int open_held_file() {
    wchar_t dir[MAX_PATH + 1], path[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, dir) == 0 || GetTempFileNameW(dir, L"dix", 0, path) == 0)
        return -1;
    const HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(path);  // made by GetTempFileNameW
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_BINARY);
    if (fd < 0) CloseHandle(file);
    return fd;
}

}  // namespace console
