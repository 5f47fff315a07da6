// Tests of the output files' primitives, on every platform: the lock that
// refuses a second writer, the emptying that waits for the lock, the cut back
// to whole lines, the reason of a failed open and a new file's permissions.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/output_primitives.h"
#ifdef _WIN32
#include <process.h>
#else
#include <sys/stat.h>

#include "console/tests/faulty_calls.h"
#include "termtest/terminal.h"
#endif

namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with its files at the end: termtest's
// scratch folder on POSIX, where test trees run side by side; under Wine, where
// one tree's tests run one at a time, a folder named after the test and the
// process.
class OutputFile : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef _WIN32
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / (std::string("output_file_test-") + test->name() +
                                               "-" + std::to_string(_getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
#else
        folder_ = scratch_.path();
        ASSERT_FALSE(scratch_.path().empty()) << "no scratch folder";
#endif
        name_ = (folder_ / "prime.txt").string();
    }
#ifdef _WIN32
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
#endif

    // The file's text as a text-mode reader sees it (CRLF read as "\n" on Windows).
    std::string text() const {
        std::ifstream in(name_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    }

    void write_text(const char* content) const {
        std::ofstream(name_) << content;
    }

#ifndef _WIN32
    termtest::ScratchDir scratch_;
#endif
    fs::path folder_;
    std::string name_;
};

TEST_F(OutputFile, SecondWriterIsRefusedAndLeavesTheFileAlone) {
    std::FILE* first = nullptr;
    ASSERT_EQ(console::open_exclusive(name_.c_str(), &first), console::OpenResult::opened);
    std::fputs("1\n", first);
    std::fflush(first);
    std::FILE* second = nullptr;
    EXPECT_EQ(console::open_exclusive(name_.c_str(), &second), console::OpenResult::in_use);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(text(), "1\n");  // not emptied by the refused open
    std::fclose(first);
    ASSERT_EQ(console::open_exclusive(name_.c_str(), &second), console::OpenResult::opened);
    std::fclose(second);
}

TEST_F(OutputFile, OpenEmptiesAnExistingFile) {
    write_text("old\n");
    std::FILE* f = nullptr;
    ASSERT_EQ(console::open_exclusive(name_.c_str(), &f), console::OpenResult::opened);
    EXPECT_EQ(text(), "");
    std::fclose(f);
}

// The cut back keeps the bytes up to just after the last "\n" written, and none
// when no "\n" came: no other byte ends a line, neither a control character
// (a tab, a NUL, a CR) nor one above 0x7F. Each piece is a write of its own.
struct CutBack {
    const char* name;
    std::vector<std::string> pieces;
    std::string kept;
};

TEST_F(OutputFile, CutBackKeepsTheWholeLines) {
    const CutBack cases[] = {
        {"PartOfALine", {"1\n2\npart"}, "1\n2\n"},
        {"Tab", {"1\n2\t3"}, "1\n"},
        {"Nul",
         {std::string("1\n2\0"
                      "3",
                      5)},
         "1\n"},
        {"CarriageReturn", {"1\n2\r"}, "1\n"},
        {"HighByte",
         {"1\n2\xE9"
          "3"},
         "1\n"},
        {"NoLineEnd", {"12"}, ""},
        {"NoLineEndInTheLastWrite", {"1\n", "2\t3"}, "1\n"},
    };
    for (const CutBack& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* f = nullptr;
        ASSERT_EQ(console::open_exclusive(name_.c_str(), &f), console::OpenResult::opened);
        for (const std::string& piece : c.pieces) {
            std::fwrite(piece.data(), 1, piece.size(), f);
            std::fflush(f);
        }
        EXPECT_TRUE(console::close_cut_back(f));
        EXPECT_EQ(text(), c.kept);
    }
}

TEST_F(OutputFile, FailedOpenHasAReasonOnOneLineOfAscii) {
    fs::create_directory(name_);  // a folder in place of the file
    std::FILE* f = nullptr;
    ASSERT_EQ(console::open_exclusive(name_.c_str(), &f), console::OpenResult::failed);
    const std::string reason = console::failure_reason();
    EXPECT_FALSE(reason.empty());
    for (const char c : reason) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << reason;
}

// More files at once than any program writes, each cut back on its own: the
// back end keeps no pool of a size for them.
TEST_F(OutputFile, ManyAtOnceEachCutBackOnItsOwn) {
    constexpr int kFiles = 12;
    std::FILE* files[kFiles] = {};
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = name_ + std::to_string(i);
        ASSERT_EQ(console::open_exclusive(name.c_str(), &files[i]), console::OpenResult::opened)
            << i;
        std::fprintf(files[i], "%d\npart", i);
    }
    for (int i = kFiles - 1; i >= 0; --i) {
        std::fflush(files[i]);
        EXPECT_TRUE(console::close_cut_back(files[i])) << i;
        std::ifstream in(name_ + std::to_string(i));
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(text, std::to_string(i) + "\n");
    }
}

#ifndef _WIN32
// A new file gets the read and write permissions the umask leaves of all
// (0666), as any file a program makes: another user may read it. 0, 022 and
// 077 leave all, the owner's alone and the owner's.
TEST_F(OutputFile, NewFileHasThePermissionsTheUmaskLeaves) {
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << mask);
        std::error_code ignored;
        fs::remove(name_, ignored);
        const mode_t before = umask(mask);
        std::FILE* f = nullptr;
        const console::OpenResult result = console::open_exclusive(name_.c_str(), &f);
        umask(before);
        ASSERT_EQ(result, console::OpenResult::opened);
        std::fclose(f);
        struct stat status {};
        ASSERT_EQ(stat(name_.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
    }
}

// An emptying that fails (EIO from the faulty calls): the open fails with its
// reason, and the file is left as it was, after the lock and the stream were
// had.
TEST_F(OutputFile, FailedEmptyingLeavesTheFileAsItWas) {
    write_text("old\n");
    faulty_calls::plant("empty@1=5");
    std::FILE* f = nullptr;
    const console::OpenResult result = console::open_exclusive(name_.c_str(), &f);
    faulty_calls::plant("");
    EXPECT_EQ(result, console::OpenResult::failed);
    EXPECT_EQ(f, nullptr);
    EXPECT_STREQ(console::failure_reason(), "Input/output error");  // strerror(EIO), glibc
    EXPECT_EQ(text(), "old\n");
}

// A close that fails (EIO from the faulty calls) after a whole write: the
// file's message on standard error and status 1, the file as written.
TEST_F(OutputFile, FailedCloseIsReportedWithStatus1) {
    std::FILE* f = console::open_output(name_.c_str());
    ASSERT_NE(f, nullptr);
    std::fputs("1\n", f);
    faulty_calls::plant("close@1=5");
    ::testing::internal::CaptureStderr();
    const int status = console::close_output(f, name_.c_str());
    const std::string errors = ::testing::internal::GetCapturedStderr();
    faulty_calls::plant("");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors, "Chyba zapisu do souboru " + name_ + "\n");
    EXPECT_EQ(text(), "1\n");
}
#endif

}  // namespace
