// Runs a program in this console and writes to a file whether the console is left as it was: its
// input and output modes, cursor size and visibility, and text colours. For the Windows
// end-to-end test, since from outside the console only its terminal can be seen.
//
//   console_state RESULT-FILE PROGRAM
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

struct console_state {
    DWORD in_mode, out_mode;
    CONSOLE_CURSOR_INFO cursor;
    WORD attributes;
};

bool read_state(console_state& s) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &s.in_mode) ||
        !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &s.out_mode) ||
        !GetConsoleCursorInfo(GetStdHandle(STD_OUTPUT_HANDLE), &s.cursor) ||
        !GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return false;
    s.attributes = info.wAttributes;
    return true;
}

// A state unlike the program's own, so that a program that leaves its own behind is seen.
void set_distinct_state() {
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                                       ENABLE_ECHO_INPUT | ENABLE_INSERT_MODE |
                                                       ENABLE_EXTENDED_FLAGS);
    const CONSOLE_CURSOR_INFO cursor{60, FALSE};
    SetConsoleCursorInfo(GetStdHandle(STD_OUTPUT_HANDLE), &cursor);
    SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), 0x2E);
}

// Ctrl-C and Ctrl-Break are the program's to act on; this one waits for it.
BOOL WINAPI keep_running(DWORD) { return TRUE; }

DWORD run(char* command) {
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                        &child))
        return 255;
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 255;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    SetConsoleCtrlHandler(keep_running, TRUE);
    set_distinct_state();
    console_state before{}, after{};
    if (!read_state(before)) return 2;
    char command[MAX_PATH + 3];
    std::snprintf(command, sizeof command, "\"%s\"", argv[2]);
    const DWORD status = run(command);
    const bool read = read_state(after);
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) return 2;
    std::fprintf(out, "status %lu\n", static_cast<unsigned long>(status));
    std::fprintf(out, "input mode %s\n",
                 read && after.in_mode == before.in_mode ? "kept" : "changed");
    std::fprintf(out, "output mode %s\n",
                 read && after.out_mode == before.out_mode ? "kept" : "changed");
    std::fprintf(out, "cursor %s\n",
                 read && after.cursor.dwSize == before.cursor.dwSize &&
                         after.cursor.bVisible == before.cursor.bVisible
                     ? "kept"
                     : "changed");
    std::fprintf(out, "colours %s\n",
                 read && after.attributes == before.attributes ? "kept" : "changed");
    std::fclose(out);
    return 0;
}
