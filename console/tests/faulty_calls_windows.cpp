// The Windows back end's calls for the test builds, linked in place of
// console/windows_calls.cpp: each is the real call, unless CONSOLE_FAULTS plants
// a failure at one of its calls. CONSOLE_FAULTS is a list of entries separated
// by spaces, each "CALL@N=ERR" or "CALL@N+=ERR": the Nth call of CALL (counted
// from 1), or the Nth and every later one, is not made and fails with the
// system's error ERR (GetLastError's; errno's for null). CALL is one of null
// (the open of NUL in place of a closed standard descriptor), modes
// (SetConsoleMode), terminal (a write to the console), empty (the emptying of
// an output file) and cut (its cut back). For example "empty@1=5": the first
// emptying fails with ERROR_ACCESS_DENIED. The POSIX twin's signals and file
// size limits have no counterpart here, nor its writes and closes of an output
// file, which the C library makes on Windows: an entry with any of them ends
// the program with status 125, as a malformed list does, so that a test cannot
// pass with its fault unplanted.
#include <windows.h>

#include <io.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/tests/fault_list.h"
#include "console/tests/faulty_calls.h"
#include "console/windows_calls.h"

namespace {

enum Call { null, modes, terminal, empty, cut, calls };
constexpr const char* call_names[calls] = {"null", "modes", "terminal", "empty", "cut"};

struct Fault {
    Call call;
    long first;    // the first call it falls on
    bool onwards;  // and every later one
    long error;    // the system's error code
};

Fault faults[8];
int fault_count = 0;
// The calls made so far, each kind: the control handler's thread changes the
// modes too.
volatile LONG counts[calls] = {};

// Plants the faults of `text`, in place of any before, and counts the calls
// afresh; a malformed list ends the program.
void plant_faults(const char* text) {
    fault_count = 0;
    for (auto& count : counts) InterlockedExchange(&count, 0);
    faulty_calls::read_fault_list(text, call_names, calls, 8,
                                  [](const faulty_calls::Place& at, const char* rest) {
                                      Fault f{static_cast<Call>(at.call), at.first, at.onwards, 0};
                                      int used = 0;
                                      if (std::sscanf(rest, "=%ld%n", &f.error, &used) != 1)
                                          return -1;
                                      faults[fault_count++] = f;
                                      return used;
                                  });
}

// CONSOLE_FAULTS, before main.
__attribute__((constructor)) void read_faults() {
    const char* text = std::getenv("CONSOLE_FAULTS");
    if (text != nullptr) plant_faults(text);
}

// Counts one call of `call`: the fault planted at it, or null.
const Fault* fault_of_next(Call call) {
    const long n = InterlockedIncrement(&counts[call]);
    for (int i = 0; i < fault_count; ++i) {
        const Fault& f = faults[i];
        if (f.call == call && (n == f.first || (f.onwards && n > f.first))) return &f;
    }
    return nullptr;
}

// A failed call of the system: FALSE with `fault`'s error.
BOOL failed(const Fault* fault) {
    SetLastError(static_cast<DWORD>(fault->error));
    return FALSE;
}

}  // namespace

namespace faulty_calls {

void plant(const char* faults) {
    plant_faults(faults);
}

}  // namespace faulty_calls

namespace console::windows {

int open_null(int flags) {
    if (const Fault* f = fault_of_next(null)) {
        errno = static_cast<int>(f->error);
        return -1;
    }
    return _open("NUL", flags);
}

BOOL set_mode(HANDLE console, DWORD mode) {
    if (const Fault* f = fault_of_next(modes)) return failed(f);
    return SetConsoleMode(console, mode);
}

BOOL write_console(HANDLE console, const char* text, DWORD length, DWORD* written) {
    if (const Fault* f = fault_of_next(terminal)) {
        *written = 0;
        return failed(f);
    }
    return WriteConsoleA(console, text, length, written, nullptr);
}

BOOL empty_file(HANDLE file) {
    if (const Fault* f = fault_of_next(empty)) return failed(f);
    return SetEndOfFile(file);
}

BOOL cut_file(HANDLE file, std::uint64_t length) {
    if (const Fault* f = fault_of_next(cut)) return failed(f);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(length);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

}  // namespace console::windows
