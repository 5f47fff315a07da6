// The probe's modes that every platform has.
#include "probe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "termtest/time_scale.h"

namespace probe {
namespace {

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

// Standard output left as the C library has it (no start()): direct text must
// still follow the text printed before it.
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
    console::watch_keys();  // before the dot: the key typed on seeing it is not echoed
    std::printf(".");
    std::printf(wait_for_key(10) ? "key\n" : "no key\n");
    return 0;
}

// Standard output to a file is fully buffered: a whole line stays in the buffer.
int file_buffer() {
    std::printf("line\n");
    char text[64];
    std::snprintf(text, sizeof text, "file size %lld", standard_output_size());
    console::write_direct(text);
    return 0;
}

}  // namespace

bool wait_for_key(int seconds) {
    const auto end =
        std::chrono::steady_clock::now() + termtest::scaled(std::chrono::seconds(seconds));
    while (std::chrono::steady_clock::now() < end) {
        if (console::key_waiting()) return true;
        pause_briefly();
    }
    return false;
}

int run_shared_mode(const char* mode) {
    struct Mode {
        const char* name;
        int (*run)();
    };
    static const Mode modes[] = {
        {"keys", keys},
        {"first-poll", first_poll},
        {"screen", screen},
        {"interleave", interleave},
        {"detached", detached},
        {"dot", dot},
        {"file-buffer", file_buffer},
    };
    for (const Mode& m : modes)
        if (std::strcmp(mode, m.name) == 0) return m.run();
    return -1;
}

}  // namespace probe
