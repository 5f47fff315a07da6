// The emulated terminal: libvterm's screen read back as rows of UTF-8 text.
#include "termtest/emulator.h"

#include <cstdint>

namespace termtest::detail {
namespace {

// Appends the UTF-8 form of `code` to `out`.
void append_utf8(std::string& out, std::uint32_t code) {
    // The size of the code selects one to four bytes; the first byte marks the length and each
    // later one carries six bits. 0xE1 becomes C3 A1, and 0x20AC becomes E2 82 AC.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

Emulator::Emulator() : vt_(vterm_new(screen_rows, screen_cols)) {
    // Set before the reset and before any input, so that the program's bytes are decoded as UTF-8.
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
}

Emulator::~Emulator() {
    // The screen belongs to vt_ and is freed with it.
    vterm_free(vt_);
}

void Emulator::feed(const char* bytes, std::size_t length) {
    // The parser keeps its state between calls, so an escape sequence may be split over two reads.
    vterm_input_write(vt_, bytes, length);
}

std::string Emulator::row(int row) const {
    std::string text;
    for (int col = 0; col < screen_cols; ++col) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
        if (cell.chars[0] == 0xFFFFFFFFu) continue;  // right half of a wide character
        // A cell never written to counts as a blank, which keeps the text after it in its column.
        if (cell.chars[0] == 0) {
            text += ' ';
            continue;
        }
        // A cell holds a base character and any combining marks, ended by a zero unless it is
        // full.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
            append_utf8(text, cell.chars[i]);
        // With a width of 2 this skips one column and the loop's own step passes to the next
        // character.
        if (cell.width > 1) col += cell.width - 1;
    }
    // In a row of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole text
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> Emulator::rows() const {
    std::vector<std::string> all;
    for (int r = 0; r < screen_rows; ++r) all.push_back(row(r));
    return all;
}

VTermPos Emulator::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
}

std::string join_rows(const std::vector<std::string>& rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The newline goes between rows, so the last row has none after it.
        if (i > 0) text += '\n';
        text += rows[i];
    }
    return text;
}

}  // namespace termtest::detail
