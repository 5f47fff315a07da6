// The Windows output files' primitives on the faulty calls
// (faulty_calls_windows.cpp): an emptying or a cut back that fails.
#include <gtest/gtest.h>
#include <process.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/output_primitives.h"
#include "console/tests/faulty_calls.h"

namespace {

namespace fs = std::filesystem;

// A file "prime.txt" in a fresh folder named after the test and the process,
// removed at the end; no fault is left planted.
class FaultyOutputFile : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / (std::string("faulty_output_file-") + test->name() +
                                               "-" + std::to_string(_getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        name_ = (folder_ / "prime.txt").string();
    }
    void TearDown() override {
        faulty_calls::plant("");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The file's text as a text-mode reader sees it (CRLF read as "\n").
    std::string text() const {
        std::ifstream in(name_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    }

    fs::path folder_;
    std::string name_;
};

// The emptying fails (ERROR_ACCESS_DENIED, 5) after the lock: the open fails
// with the system's reason, the file left as it was.
TEST_F(FaultyOutputFile, FailedEmptyingLeavesTheFileAsItWas) {
    std::ofstream(name_) << "old\n";
    faulty_calls::plant("empty@1=5");
    std::FILE* f = nullptr;
    const console::OpenResult result = console::open_exclusive(name_.c_str(), &f);
    EXPECT_EQ(result, console::OpenResult::failed);
    EXPECT_EQ(f, nullptr);
    // "Access is denied" on Windows, "Access denied" under Wine.
    EXPECT_NE(std::string(console::failure_reason()).find("denied"), std::string::npos)
        << console::failure_reason();
    EXPECT_EQ(text(), "old\n");
}

// The cut back fails: the closed file keeps the half line after its whole
// ones, and the caller hears of it.
TEST_F(FaultyOutputFile, FailedCutLeavesTheHalfLine) {
    std::FILE* f = nullptr;
    ASSERT_EQ(console::open_exclusive(name_.c_str(), &f), console::OpenResult::opened);
    std::fputs("1\n2", f);
    std::fflush(f);
    faulty_calls::plant("cut@1=5");
    EXPECT_FALSE(console::close_cut_back(f));
    EXPECT_EQ(text(), "1\n2");
}

}  // namespace
