// Inside termtest: the emulated terminal of 80 x 25 (libvterm) that a
// pseudo-terminal run feeds the program's output to.
#pragma once

#include <vterm.h>

#include <cstddef>
#include <string>
#include <vector>

namespace termtest::detail {

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;

class Emulator {
  public:
    Emulator();
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(const char* bytes, std::size_t length);
    std::string row(int row) const;  // row `row` (0-based) in UTF-8, trailing blanks removed
    std::vector<std::string> rows() const;
    VTermPos cursor() const;  // 0-based

  private:
    VTerm* vt_;
    VTermScreen* screen_;
};

// The rows joined with '\n'.
std::string join_rows(const std::vector<std::string>& rows);

}  // namespace termtest::detail
