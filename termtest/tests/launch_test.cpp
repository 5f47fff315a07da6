// Tests of the command a program is launched with.
#include "termtest/launch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Under Wine a program of this tree runs as its .exe in the Windows tree,
// through wine with no address randomization: a randomized heap may cover the
// page Wine maps at 0x7ffe0000, and that start ends at once with status 1.
TEST(Launch, UnderWineTheExeRunsWithoutAddressRandomization) {
    const char* inherited = std::getenv("TERMTEST_WINDOWS_TREE");
    const std::optional<std::string> saved =
        inherited != nullptr ? std::optional<std::string>(inherited) : std::nullopt;
    setenv("TERMTEST_WINDOWS_TREE", "/windows", 1);
    termtest::detail::Launch launch;
    termtest::detail::prepare(launch, std::string(TERMTEST_BUILD_TREE) + "/lumbra/lumbra", {},
                              {"-x"});
    if (saved)
        setenv("TERMTEST_WINDOWS_TREE", saved->c_str(), 1);
    else
        unsetenv("TERMTEST_WINDOWS_TREE");
    const std::vector<std::string> expected = {"/usr/bin/setarch", "-R", "/usr/bin/wine",
                                               "/windows/lumbra/lumbra.exe", "-x"};
    EXPECT_EQ(launch.arg_text, expected);
}

}  // namespace
