// The text of a program's output: without the terminal's control sequences,
// and cut into lines.
#include <algorithm>

#include "termtest/terminal.h"

namespace termtest {
namespace {

// The index of the last byte of the escape sequence (ECMA-48) that starts with
// the ESC at `at`; the end of `text` when it is cut short.
std::size_t escape_end(const std::string& text, std::size_t at) {
    const auto in = [&](std::size_t k, char low, char high) {
        return k < text.size() && text[k] >= low && text[k] <= high;
    };
    std::size_t k = at + 1;
    if (k >= text.size()) return at;
    const char kind = text[k];
    if (kind == '[') {  // CSI: parameters and intermediates, then a final byte
        ++k;
        while (in(k, 0x20, 0x3f)) ++k;
        return std::min(k, text.size() - 1);
    }
    if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
        // OSC, DCS, SOS, PM, APC: a string up to BEL or ST (ESC \).
        for (++k; k < text.size(); ++k) {
            if (text[k] == '\a') return k;
            if (text[k] == '\x1b' && k + 1 < text.size() && text[k + 1] == '\\') return k + 1;
        }
        return text.size() - 1;
    }
    while (in(k, 0x20, 0x2f)) ++k;  // intermediates, as in ESC ( B, then the final byte
    return std::min(k, text.size() - 1);
}

}  // namespace

std::string console_text(const std::string& output) {
    std::string text;
    for (std::size_t k = 0; k < output.size(); ++k) {
        const char c = output[k];
        if (c == '\x1b') {
            k = escape_end(output, k);
        } else if (c == '\r' && k + 1 < output.size() && output[k + 1] == '\n') {
            continue;
        } else {
            text += c;
        }
    }
    return text;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace termtest
