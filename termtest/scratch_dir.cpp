// A test's scratch folder: POSIX only, and in every POSIX tree, the cross-built
// ones included, since it needs nothing but the C library.
#include <cstdlib>
#include <filesystem>

#include "termtest/terminal.h"

namespace termtest {

ScratchDir::ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/termtest-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace termtest
