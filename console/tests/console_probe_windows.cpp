// The console probe on Windows: the modes of console_probe.cpp that a Windows
// console has, each printing the same facts; the console's input modes are
// printed as its own flags. Linked with its own answer to whether the back end
// tries virtual-terminal sequences, so that "screen-console-calls" draws with
// the console's own calls, as on an older console.
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/console.h"
#include "console/screen_sequences.h"

namespace {

bool sequences_wanted = true;  // false in "screen-console-calls"

}  // namespace

bool console::try_screen_sequences() {
    return sequences_wanted;
}

namespace {

// The console's input modes as "line=1 echo=1 processed=1", read from CONIN$.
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

// After the console layer has restored the modes at exit: the modes, and the
// characters of the key-down events still waiting, in hex.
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

// Polls until a key is waiting; false after `seconds` without one.
bool wait_for_key(int seconds) {
    const std::time_t end = std::time(nullptr) + seconds;
    while (std::time(nullptr) < end) {
        if (console::key_waiting()) return true;
        Sleep(2);
    }
    return false;
}

// Single-key mode, "ready", then a key; exit status 0 once it came.
int keys() {
    std::atexit(print_leftover_input);  // runs after the console layer's own exit handler
    console::watch_keys();
    print_modes("mode");
    std::printf("ready\n");
    if (!wait_for_key(10)) {
        std::printf("no key\n");
        return 2;
    }
    const bool still = console::key_waiting();  // the test must not have consumed it
    std::printf("key waiting%s\n", still ? ", still" : ", gone");
    return 0;
}

// One key test right away: a key typed before the program started must count.
int first_poll() {
    std::atexit(print_leftover_input);
    std::printf(console::key_waiting() ? "key: yes\n" : "key: no\n");
    return 0;
}

// Single-key mode, "ready", then exit(1).
int exit_one() {
    console::watch_keys();
    print_modes("mode");
    std::printf("ready\n");
    std::exit(1);
}

// Clear, text, cursor placement and direct text, as a program draws its screen.
int screen() {
    std::printf("junk before the clear\n");
    console::clear_screen();
    std::printf("top");
    console::move_cursor(31, 2);
    console::write_direct("|");
    console::move_cursor(1, 2);
    console::write_direct("|");
    std::printf("...");
    console::move_cursor(10, 5);
    console::write_direct("direct");
    return 0;
}

// Standard output left buffered (no start()): direct text must still follow
// the text printed before it.
int interleave() {
    std::printf("A");
    console::write_direct("B");
    std::printf("C\n");
    return 0;
}

// Everything the console does, for a run without a console.
int detached() {
    std::printf("out\n");
    console::clear_screen();
    console::move_cursor(5, 5);
    console::write_direct("direct\n");
    console::watch_keys();
    std::printf(console::key_waiting() ? "key: yes\n" : "key: no\n");
    return 0;
}

// Standard output on the console is unbuffered: the dot shows before the
// program goes on, so the test sees it and types a key.
int dot() {
    console::watch_keys();
    std::printf(".");
    std::printf(wait_for_key(10) ? "key\n" : "no key\n");
    return 0;
}

// Standard output to a file is fully buffered: a whole line stays in the buffer.
int file_buffer() {
    std::printf("line\n");
    struct stat status {};
    fstat(_fileno(stdout), &status);
    char text[64];
    std::snprintf(text, sizeof text, "file size %lld", static_cast<long long>(status.st_size));
    console::write_direct(text);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "interleave") != 0) console::start();
    if (std::strcmp(mode, "keys") == 0) return keys();
    if (std::strcmp(mode, "first-poll") == 0) return first_poll();
    if (std::strcmp(mode, "exit1") == 0) return exit_one();
    if (std::strcmp(mode, "screen") == 0) return screen();
    if (std::strcmp(mode, "screen-console-calls") == 0) {
        sequences_wanted = false;
        return screen();
    }
    if (std::strcmp(mode, "interleave") == 0) return interleave();
    if (std::strcmp(mode, "detached") == 0) return detached();
    if (std::strcmp(mode, "dot") == 0) return dot();
    if (std::strcmp(mode, "file-buffer") == 0) return file_buffer();
    std::fprintf(stderr, "console_probe: unknown mode '%s'\n", mode);
    return 64;
}
