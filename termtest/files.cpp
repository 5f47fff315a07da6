// A file's whole content (under Wine, read as the Windows programs write text).
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "termtest/terminal.h"

namespace termtest {
namespace {

// A text file as a Windows program writes it: "\r\n" becomes "\n", and a bare
// "\n" shows as "<LF>\n", so that it cannot pass for a line end.
std::string windows_text(const std::string& text) {
    std::string lines;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
        if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) lines += "<LF>";
        lines += text[k];
    }
    return lines;
}

}  // namespace

std::optional<std::string> read_file(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return std::nullopt;
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(in) != 0;  // a folder opens, but cannot be read
    std::fclose(in);
    if (failed) return std::nullopt;
    return under_wine() ? windows_text(text) : text;
}

}  // namespace termtest
