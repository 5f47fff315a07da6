// The Windows back end's calls, alone in their archive member (see
// windows_calls.h).
#include "console/windows_calls.h"

#include <io.h>

namespace console::windows {

int open_null(int flags) {
    return _open("NUL", flags);
}

BOOL set_mode(HANDLE console, DWORD mode) {
    return SetConsoleMode(console, mode);
}

BOOL write_console(HANDLE console, const char* text, DWORD length, DWORD* written) {
    return WriteConsoleA(console, text, length, written, nullptr);
}

BOOL empty_file(HANDLE file) {
    return SetEndOfFile(file);
}

BOOL cut_file(HANDLE file, std::uint64_t length) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(length);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

}  // namespace console::windows
