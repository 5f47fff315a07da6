// The console probe on Windows: the shared modes of probe.cpp, and those of
// console_probe.cpp that a Windows console has, each printing the same facts;
// the console's input modes are printed as its own flags. Linked with its own
// answer to whether the back end tries virtual-terminal sequences, so that
// "screen-console-calls" draws with the console's own calls, as on an older
// console.
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/screen_sequences.h"
#include "probe.h"

namespace {

bool sequences_wanted = true;  // false in "screen-console-calls"

}  // namespace

bool console::try_screen_sequences() {
    return sequences_wanted;
}

namespace probe {

// As "line=1 echo=1 processed=1", read from CONIN$.
void print_modes(const char* label) {
    const HANDLE in =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) {
        std::printf("%s: no console\n", label);
    } else {
        std::printf("%s: line=%d echo=%d processed=%d\n", label, (mode & ENABLE_LINE_INPUT) != 0,
                    (mode & ENABLE_ECHO_INPUT) != 0, (mode & ENABLE_PROCESSED_INPUT) != 0);
    }
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
}

// The characters of the key-down events still waiting.
void print_leftover_input() {
    print_modes("after");
    const HANDLE in =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    std::printf("left:");
    INPUT_RECORD events[16];
    DWORD count = 0;
    if (in != INVALID_HANDLE_VALUE && PeekConsoleInputA(in, events, 16, &count)) {
        for (DWORD i = 0; i < count; ++i) {
            const KEY_EVENT_RECORD& key = events[i].Event.KeyEvent;
            if (events[i].EventType == KEY_EVENT && key.bKeyDown && key.uChar.AsciiChar != 0)
                std::printf(" %02x", static_cast<unsigned char>(key.uChar.AsciiChar));
        }
    }
    std::printf("\n");
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
}

void pause_briefly() {
    Sleep(2);
}

long long standard_output_size() {
    struct stat status {};
    fstat(_fileno(stdout), &status);
    return static_cast<long long>(status.st_size);
}

}  // namespace probe

namespace {

using probe::print_modes;

// Single-key mode, "ready", then exit(1).
int exit_one() {
    console::watch_keys();
    print_modes("mode");
    std::printf("ready\n");
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "interleave") != 0) console::start();
    if (std::strcmp(mode, "exit1") == 0) return exit_one();
    if (std::strcmp(mode, "screen-console-calls") == 0) {
        sequences_wanted = false;
        return probe::run_shared_mode("screen");
    }
    const int status = probe::run_shared_mode(mode);
    if (status >= 0) return status;
    std::fprintf(stderr, "console_probe: unknown mode '%s'\n", mode);
    return 64;
}
