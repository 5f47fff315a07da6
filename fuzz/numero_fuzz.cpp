// Differential fuzz target for the big-number library.
//
// The input bytes are decoded into a short program of library operations on
// four numbers (registers). Each register has a model beside it: its magnitude
// in GMP, its sign (a zero may carry -1), its radix and its digit count, which
// together fix every digit. After every operation each register is compared,
// digit by digit, with its model, and every result the operation returns
// (a digit count, a 32-bit value, a decimal text, a comparison, an address) is
// compared with the model's. Any difference aborts with a description.
//
// decoder.h reads the input, operations.h holds the table of operations,
// model.h the models and the work estimates, machine.h runs the registers.
// Built three ways: as a libFuzzer target, with NUMERO_FUZZ_REPLAY as a
// program that replays files of inputs, and with NUMERO_EMPTY_EQUALS_ZERO for
// the build where a number without digits compares like the digit 0.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/decoder.h"
#include "fuzz/machine.h"

namespace {

// Registers reach a few hundred digits, past every length the library might
// treat apart. One operation may take 100000 digit steps, or 64 per square of
// the longest number's digit count (a decimal text of a number in radix 256
// takes about 50); one input takes at most the budget.
constexpr limits kLimits{320, 4000000, 100000, 64};
constexpr int kMaxOps = 160;  // operations decoded from one input

bool trace = false;  // the replay program's --trace: print every operation

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reader in(data, size);
    machine vm(decode_radix(in), kLimits, trace);
    for (int index = 0; index < kMaxOps && in.more(); ++index) vm.run(in, index);
    if (trace)
        std::fprintf(stderr, "(%" PRId64 " digit steps of %" PRId64 ")\n", vm.spent(),
                     kLimits.budget);
    return 0;
}

#ifdef NUMERO_FUZZ_REPLAY
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The files the arguments name: a file, or every file of a folder; --trace
// turns the trace on.
std::vector<std::filesystem::path> inputs(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--trace") {
            trace = true;
        } else if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
        } else {
            files.emplace_back(arg);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs the input in `path`; false when it cannot be read.
bool replay(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    if (trace) std::fprintf(stderr, "== %s\n", path.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

// Replays inputs: each argument is a file, or a folder whose files are all
// replayed; --trace prints every operation and its result.
int main(int argc, char** argv) {
    const std::vector<std::filesystem::path> files = inputs(argc, argv);
    for (const auto& path : files) {
        if (!replay(path)) return 1;
    }
    std::printf("%zu inputs replayed\n", files.size());
    return files.empty() ? 1 : 0;
}
#endif
