// The rule of the cut back, shared by every back end: a file whose writing
// failed keeps its bytes up to just after the last "\n" it received, and none
// when it received none.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// Where the whole lines end once the `size` bytes of `data`, which start at
// `offset` in the file, are there: just after their last "\n", or `before`
// (where they ended until then) when there is none.
inline std::int64_t whole_lines_end(const char* data, std::size_t size, std::int64_t offset,
                                    std::int64_t before) {
    for (std::size_t i = size; i > 0; --i) {
        if (data[i - 1] == '\n') return offset + static_cast<std::int64_t>(i);
    }
    return before;
}

}  // namespace console
