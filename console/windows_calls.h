// The calls of the Windows back end that the tests make fail: the open of the
// null device in place of a closed standard descriptor, the changes of the
// console's modes, the writes to the console, and the emptying and the cut back
// of the output files. They live alone in windows_calls.cpp, so that a test
// build can link its own in their place (console/tests/faulty_calls_windows.cpp)
// and make one of them fail at a chosen call. Each is the call it names,
// nothing more. The back end's other calls fail for real in the tests (an open,
// a lock) or leave nothing to handle when they fail (a look at the keyboard, a
// clear of the window); an output file's writes and its close are the C
// library's, out of the back end's reach.
#pragma once

#include <windows.h>

#include <cstdint>

namespace console::windows {

// _open("NUL", flags).
int open_null(int flags);

// SetConsoleMode(console, mode). Safe from the control handler's thread.
BOOL set_mode(HANDLE console, DWORD mode);

// WriteConsoleA of `length` bytes of `text` to the console's output buffer.
BOOL write_console(HANDLE console, const char* text, DWORD length, DWORD* written);

// SetEndOfFile(file) at the start of an output file: its emptying once it is
// locked.
BOOL empty_file(HANDLE file);

// The cut back of an output file to its first `length` bytes: SetFilePointerEx
// there, then SetEndOfFile.
BOOL cut_file(HANDLE file, std::uint64_t length);

}  // namespace console::windows
