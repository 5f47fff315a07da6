// The text console on a Windows console.
//
// The console is the process's console, opened as CONOUT$ and CONIN$ on first
// use, whatever standard output is. Screen control goes as virtual-terminal
// sequences where the console takes them, else through the console's own
// calls. All state (the handles, what the modes were changed by) lives in this
// file; the control handler runs on a thread of its own and only undoes those
// changes. The calls that the tests make fail go through the seam
// (windows_calls.h).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/screen_sequences.h"
#include "console/windows_calls.h"

namespace console {
namespace {

HANDLE screen = INVALID_HANDLE_VALUE;    // CONOUT$, or INVALID_HANDLE_VALUE: no console
HANDLE keyboard = INVALID_HANDLE_VALUE;  // CONIN$ once single-key mode was tried
bool screen_opened = false;
bool sequences = false;         // the console takes virtual-terminal sequences
DWORD cleared_input_flags = 0;  // what single-key mode turned off (line input, echo)
// Set and read with full barriers: the control handler runs on a thread of its
// own and must see the handles and flags stored before them.
volatile LONG sequences_turned_on = 0;
volatile LONG key_mode_on = 0;

// Reads a flag with a full barrier.
bool is_set(volatile LONG& flag) {
    return InterlockedCompareExchange(&flag, 0, 0) != 0;
}

// Opens the console device `name` ("CONOUT$" or "CONIN$") and returns it, or
// INVALID_HANDLE_VALUE when the process has no console.
HANDLE open_console(const char* name) {
    const HANDLE handle =
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && !GetConsoleMode(handle, &mode)) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// Undoes what this program changed, on top of the console's present modes (a
// second copy on the same console, which found single-key mode on, gives back
// nothing); safe from the control handler's thread.
void restore_modes() {
    DWORD mode = 0;
    if (is_set(key_mode_on) && GetConsoleMode(keyboard, &mode))
        windows::set_mode(keyboard, mode | cleared_input_flags);
    if (is_set(sequences_turned_on) && GetConsoleMode(screen, &mode))
        windows::set_mode(screen, mode & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING));
}

// Every console event ends the program (the default handler runs next): the
// modes come back first. The exit status stays the system's.
BOOL WINAPI on_console_event(DWORD) {
    restore_modes();
    return FALSE;
}

// Registers the ways out that restore the modes: the normal end, exit, and
// Ctrl-C, Ctrl-Break, closing the window, logoff and shutdown. Once only.
void take_ways_out() {
    static bool taken = false;
    if (taken) return;
    taken = true;
    std::atexit(restore_modes);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

// Switches virtual-terminal sequences on for the output buffer, if it takes them.
void enable_sequences() {
    DWORD mode = 0;
    if (!GetConsoleMode(screen, &mode)) return;
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
        sequences = true;
        return;
    }
    take_ways_out();
    // Before the change: a Ctrl-C right after it must undo it.
    InterlockedExchange(&sequences_turned_on, 1);
    sequences = windows::set_mode(screen, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (!sequences) InterlockedExchange(&sequences_turned_on, 0);
}

// The console's output buffer, opening it on the first call; INVALID_HANDLE_VALUE
// when the process has no console.
HANDLE console_out() {
    if (!screen_opened) {
        screen_opened = true;
        screen = open_console("CONOUT$");
        if (screen != INVALID_HANDLE_VALUE && try_screen_sequences()) enable_sequences();
    }
    return screen;
}

// Writes all of `text` to the console, giving up on an error.
void write_all(HANDLE out, const char* text, std::size_t length) {
    while (length > 0) {
        const DWORD chunk = length > 16384 ? 16384 : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!windows::write_console(out, text, chunk, &written) || written == 0) return;
        text += written;
        length -= written;
    }
}

// The visible window of the output buffer (a buffer is taller than its
// window); false when it cannot be read.
bool visible_window(HANDLE out, CONSOLE_SCREEN_BUFFER_INFO& info) {
    return GetConsoleScreenBufferInfo(out, &info) != 0;
}

// Clears the visible window and homes the cursor with the console's own calls.
void clear_window(HANDLE out) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!visible_window(out, info)) return;
    const SMALL_RECT window = info.srWindow;
    const DWORD cells =
        static_cast<DWORD>(window.Bottom - window.Top + 1) * static_cast<DWORD>(info.dwSize.X);
    const COORD first_cell = {0, window.Top};
    DWORD done = 0;
    FillConsoleOutputCharacterA(out, ' ', cells, first_cell, &done);
    FillConsoleOutputAttribute(out, info.wAttributes, cells, first_cell, &done);
    SetConsoleCursorPosition(out, COORD{window.Left, window.Top});
}

// Places the cursor at `column`, `row` of the visible window (both from 1).
void place_in_window(HANDLE out, int column, int row) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!visible_window(out, info)) return;
    const COORD cell = {static_cast<SHORT>(info.srWindow.Left + column - 1),
                        static_cast<SHORT>(info.srWindow.Top + row - 1)};
    SetConsoleCursorPosition(out, cell);
}

// True for a key-down event of a key that types something: the modifier and
// lock keys alone are no key, as they send nothing on a terminal either.
bool is_key(const INPUT_RECORD& event) {
    if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) return false;
    switch (event.Event.KeyEvent.wVirtualKeyCode) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_LWIN:
        case VK_RWIN:
            return false;
        default:
            return true;
    }
}

// The stream's C-library descriptor has no system handle behind it.
bool closed_descriptor(int fd) {
    return _get_osfhandle(fd) < 0;
}

}  // namespace

void start() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (!closed_descriptor(fd)) continue;
        const int null_fd = windows::open_null(fd == 1 ? _O_RDONLY : _O_RDWR);
        if (null_fd >= 0 && null_fd != fd) {
            _dup2(null_fd, fd);
            _close(null_fd);
        }
    }
    // A console answers GetConsoleMode; the NUL device is a character device
    // too, so _isatty would call it a terminal.
    DWORD mode = 0;
    const HANDLE out = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
    if (GetConsoleMode(out, &mode)) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    } else {
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    }
}

void clear_screen() {
    const HANDLE out = console_out();
    if (out == INVALID_HANDLE_VALUE) return;
    std::fflush(stdout);
    if (sequences) {
        write_all(out, "\x1b[H\x1b[2J", 7);
    } else {
        clear_window(out);
    }
}

void move_cursor(int column, int row) {
    const HANDLE out = console_out();
    if (out == INVALID_HANDLE_VALUE) return;
    std::fflush(stdout);
    if (sequences) {
        char sequence[32];
        const int length = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
        write_all(out, sequence, static_cast<std::size_t>(length));
    } else {
        place_in_window(out, column, row);
    }
}

void write_direct(const char* text) {
    const HANDLE out = console_out();
    if (out == INVALID_HANDLE_VALUE) {
        std::fputs(text, stdout);
        return;
    }
    std::fflush(stdout);
    write_all(out, text, std::strlen(text));
}

void watch_keys() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    const HANDLE in = open_console("CONIN$");
    if (in == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    GetConsoleMode(in, &mode);
    keyboard = in;
    const DWORD key_flags = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
    cleared_input_flags = mode & key_flags;
    take_ways_out();
    // Before the change: a Ctrl-C right after it must undo it.
    InterlockedExchange(&key_mode_on, 1);
    // Ctrl-C stays a signal (ENABLE_PROCESSED_INPUT is kept).
    if (cleared_input_flags != 0 && !windows::set_mode(in, mode & ~key_flags)) {
        InterlockedExchange(&key_mode_on, 0);
        return;
    }
    // One look at the input right away: the console takes the new mode for
    // keys already on their way, so they are not echoed.
    INPUT_RECORD event;
    DWORD count = 0;
    PeekConsoleInputA(in, &event, 1, &count);
}

bool key_waiting() {
    watch_keys();
    if (keyboard == INVALID_HANDLE_VALUE) return false;
    INPUT_RECORD events[32];
    DWORD count = 0;
    while (PeekConsoleInputA(keyboard, events, 32, &count) && count > 0) {
        DWORD first_key = 0;
        while (first_key < count && !is_key(events[first_key])) ++first_key;
        // The events before the first key (key releases, mouse, focus, a
        // modifier alone) are read off, so they do not pile up; the key stays.
        DWORD dropped = 0;
        if (first_key > 0) ReadConsoleInputA(keyboard, events, first_key, &dropped);
        if (first_key < count) return true;
    }
    return false;
}

}  // namespace console
