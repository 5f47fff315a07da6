// ravelo end to end in an emulated 80 x 25 terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <string>

#include "termtest/terminal.h"

namespace {

using termtest::Options;
using termtest::Result;
using termtest::ScratchDir;

const char kProgram[] = RAVELO_PATH;

const char kHeading[] =
    "pocitam prvocisla od 1208925819614629174706176 do 1208925819614629174706276 \n";

// The whole range: the heading, the first candidates' narration and the two primes.
TEST(RaveloRun, FullRange) {
    ScratchDir dir;
    Options options;
    options.workdir = dir.path();
    const Result r = termtest::run(kProgram, options);
    ASSERT_TRUE(r.exited()) << r.screen();
    EXPECT_EQ(r.exit_code(), 0);
    // 2^80 + 1 passes a trial only with the base 1024, which 6 of the 65536 clock
    // seeds draw; a run started in such a second reports it too (base by Python).
    std::string primes = termtest::read_file(dir.file("prime3.txt"));
    const std::string pseudoprime = "1208925819614629174706177\n";
    if (primes.rfind(pseudoprime, 0) == 0) primes.erase(0, pseudoprime.size());
    EXPECT_EQ(primes, "1208925819614629174706189\n1208925819614629174706261\n");
    const std::string text = termtest::console_text(r.output);
    const std::size_t start = text.find(kHeading);
    ASSERT_NE(start, std::string::npos);
    const std::string body = text.substr(start + sizeof kHeading - 1);
    // 2^80 is even: one division. 2^80 + 1 passes all 20, then b = 80 halvings.
    const std::string expected_start =
        "probiha deleni malymi prvocisly\n.\ncislo 1208925819614629174706176 neni prvocislo\n"
        "probiha deleni malymi prvocisly\n" +
        std::string(20, '.') +
        "\nprobiha test zda je cislo prvocislo 6x\n  probiha vypocet nejvetsiho delitele\n" +
        std::string(80, '.') + "\n  probiha vypocet zbytku\n.\n  probiha test\n";
    EXPECT_EQ(body.substr(0, expected_start.size()), expected_start);
    EXPECT_NE(body.find("!!cislo 1208925819614629174706189 je prvocislo\n"), std::string::npos);
    EXPECT_NE(body.find("!!cislo 1208925819614629174706261 je prvocislo\n"), std::string::npos);
    // The last candidate is 2^80 + 99 (odd, divisible by 3); 2^80 + 100 is not tested.
    EXPECT_NE(body.find("cislo 1208925819614629174706275 neni prvocislo\n"), std::string::npos);
    EXPECT_EQ(body.find("1208925819614629174706276"), std::string::npos);
    EXPECT_TRUE(r.line_mode());
}

// A key waiting from the start ends the run at the first passing trial.
TEST(RaveloRun, KeyEndsRunAfterPassingTrial) {
    ScratchDir dir;
    Options options;
    options.workdir = dir.path();
    options.keys_typed_ahead = "x";
    const Result r = termtest::run(kProgram, options);
    ASSERT_TRUE(r.exited()) << r.screen();
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(termtest::read_file(dir.file("prime3.txt")), "");
    const std::string text = termtest::console_text(r.output);
    EXPECT_EQ(text.find("je prvocislo"), std::string::npos);
    // No candidate after the one whose trial passed gets any narration.
    EXPECT_EQ(text.find("1208925819614629174706190"), std::string::npos);
    EXPECT_TRUE(r.line_mode());
}

// An unopenable "prime3.txt" ends the program at once, before anything is shown.
TEST(RaveloRun, UnopenableFileEndsWithStatus1) {
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("prime3.txt").c_str(), 0755), 0);
    Options options;
    options.workdir = dir.path();
    const Result r = termtest::run(kProgram, options);
    ASSERT_TRUE(r.exited());
    EXPECT_EQ(r.exit_code(), 1);
    // Only the reason, on standard error (the terminal): no screen control.
    EXPECT_EQ(r.output, "Chyba otevreni souboru prime3.txt: Is a directory\r\n");
}

}  // namespace
