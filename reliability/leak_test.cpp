// Every heap block released: valgrind's memory check on whole runs of mordan
// (on the C heap alone, so that each digit and node is a block valgrind sees),
// quenby and lumbra (optimised build), and the proof that the leak checkers in
// use would see a block left behind. In the sanitizer build LeakSanitizer
// checks every run of every program (see NoTerminal in fault_test.cpp) but the
// storms' (StopStorm in hostile_test.cpp, which says why).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

// The path of `name` in PATH; "" when it is not there.
std::string find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// valgrind's memory check: every error, and every block not released at the
// end, reachable or not, counts; any of them ends the run with status 1.
std::vector<std::string> memcheck_args(const termtest::ScratchDir& dir,
                                       const std::string& program) {
    return {"--error-exitcode=1", "--leak-check=full", "--errors-for-leak-kinds=all",
            "--log-file=" + dir.file("valgrind.log"), program};
}

class Valgrind : public ::testing::Test {
  protected:
    void SetUp() override {
        if (SUITE_SANITIZED) GTEST_SKIP() << "valgrind checks the optimised build only";
        valgrind_ = find_in_path("valgrind");
        if (valgrind_.empty()) GTEST_SKIP() << "valgrind is not installed (scripts/install-deps)";
    }

    std::string valgrind_;
};

TEST_F(Valgrind, SeesABlockLeftBehind) {
    for (const char* kind : {"lost", "kept"}) {  // unreachable, or held by a global
        termtest::ScratchDir dir;
        std::vector<std::string> args = memcheck_args(dir, LEAK_CANARY_PATH);
        args.push_back(kind);
        termtest::DetachedOptions options;
        const termtest::Result r = termtest::run(valgrind_, options, args);
        EXPECT_EQ(r.exit_code(), 1) << kind;
    }
}

struct Checked {
    const char* name;
    const char* path;
    std::string (*console)();  // what a whole run shows
};

void PrintTo(const Checked& checked, std::ostream* os) {
    *os << checked.name;
}

class ValgrindRun : public Valgrind, public ::testing::WithParamInterface<Checked> {};

TEST_P(ValgrindRun, NoErrorAndEveryBlockReleased) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.timeout_seconds = 240;
    const termtest::Result r =
        termtest::run(valgrind_, options, memcheck_args(dir, GetParam().path));
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0) << termtest::read_file(dir.file("valgrind.log")).value_or("");
    EXPECT_EQ(termtest::console_text(r.output), GetParam().console());
}

std::string quenby_console() {
    return expected::kQuenbyOutput;
}

INSTANTIATE_TEST_SUITE_P(Programs, ValgrindRun,
                         ::testing::Values(Checked{"mordan", MORDAN_C_HEAP_PATH,
                                                   expected::mordan_lines},
                                           Checked{"quenby", QUENBY_PATH, quenby_console},
                                           Checked{"lumbra", LUMBRA_PATH, expected::lumbra_output}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LeakSanitizer, SeesABlockLeftBehind) {
    if (!SUITE_SANITIZED) GTEST_SKIP() << "LeakSanitizer is in the sanitizer build; valgrind here";
    termtest::DetachedOptions options;
    options.timeout_seconds = 60;
    const termtest::Result end = termtest::run(LEAK_CANARY_PATH, options);
    EXPECT_FALSE(end.timed_out);
    EXPECT_NE(end.exit_code(), 0);
    EXPECT_NE(end.errors.find("LeakSanitizer"), std::string::npos) << end.errors;
}

}  // namespace
