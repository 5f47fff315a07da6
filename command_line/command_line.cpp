// The programs' --help and --version, and the line for any other argument.
#include "command_line/command_line.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"

namespace command_line {

namespace {

// Lies outside the statuses 0, 1 and 2 that end a program, so the caller can tell "run the job"
// from "exit now".
constexpr int kRun = -1;
constexpr int kBadArgument = 2;

void print_help(const Program& program) {
    std::printf("Usage: %s [--help | --version]\n", program.name);
    std::fputs(program.summary, stdout);
    if (program.file) {
        std::printf("It writes %s in the current folder.\n", program.file);
    } else {
        std::printf("It writes no file.\n");
    }
    // The adjacent literals form one format with three %s, so the name is passed three times; a
    // change in one must be matched in the other.
    std::printf(
        "Without arguments it runs; it takes no other arguments and reads no input.\n"
        "\n"
        "  --help     print this help and exit\n"
        "  --version  print the name, version and licence and exit\n"
        "\n"
        "Manual page: %s(1) (\"man %s\"; man/%s.1 in the source).\n",
        program.name, program.name, program.name);
}

void print_version(const Program& program) {
    // The suite macros are pasted into the format itself, so a percent sign in either would be
    // read as a conversion.
    std::printf("%s (" SUITE_NAME ") " SUITE_VERSION
                "\n"
                "Copyright (c) 2026 The prime-suite authors\n"
                "MIT License: free to use, change and share; there is no warranty.\n",
                program.name);
}

// Prints `argument` on the line as it is where it is printable ASCII; any
// other byte, and the backslash, as an escape, so that the line stays one line.
void print_quoted(const char* argument) {
    for (const char* c = argument; *c != '\0'; ++c) {
        // With a signed char, byte 0xe9 would be negative and print as \xffffffe9 instead of \xe9.
        const auto byte = static_cast<unsigned char>(*c);
        // Doubling keeps the escapes unambiguous: a newline gives \x0a, while those four
        // characters typed literally give \\x0a.
        if (byte == '\\') {
            std::fputs("\\\\", stderr);
        } else if (byte >= 0x20 && byte < 0x7f) {
            std::fputc(byte, stderr);
        } else {
            std::fprintf(stderr, "\\x%02x", byte);
        }
    }
}

int bad_argument(const Program& program, const char* argument) {
    std::fprintf(stderr, "%s: unknown argument \"", program.name);
    print_quoted(argument);
    std::fprintf(stderr, "\"; see \"%s --help\"\n", program.name);
    return kBadArgument;
}

}  // namespace

int handle(int argc, char** argv, const Program& program) {
    if (argc <= 1) return kRun;
    const bool help = std::strcmp(argv[1], "--help") == 0;
    // The first argument is judged before the count, so "x --help" names x, while "--help
    // --version" names --version.
    if (!help && std::strcmp(argv[1], "--version") != 0) return bad_argument(program, argv[1]);
    if (argc > 2) return bad_argument(program, argv[2]);
    console::start();
    if (help) {
        print_help(program);
    } else {
        print_version(program);
    }
    return console::finish();
}

}  // namespace command_line
