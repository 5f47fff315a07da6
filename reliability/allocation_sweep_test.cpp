// Every allocation failure of whole runs: mordan, tessik and ravelo (shortened,
// its clock standing still, so that every run allocates alike) are run again
// and again with the k-th allocation of the test heap failing. Each run must
// stop at that allocation with the out-of-memory message and status 1, having
// printed the beginning of a normal run's output and left its file with whole
// lines that begin the correct list. The runs have no terminal; the terminal
// side is in out_of_memory_terminal_test.cpp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

using termtest::Result;

struct Program {
    const char* name;
    const char* path;
    const char* file;               // the output file, or nullptr
    std::string (*correct_file)();  // what a whole run leaves in it
    std::string (*correct_out)();   // its standard output, or nullptr (not checked)
    std::uint64_t dense;            // every k up to this is swept ...
    std::uint64_t spread;           // ... then this many points evenly spread up to N
};

void PrintTo(const Program& program, std::ostream* os) {
    *os << program.name;
}

// The normal run every failing run is compared with.
struct Reference {
    std::string out;
    std::string file;
    std::uint64_t allocations = 0;  // N
};

// The allocation count from the test heap's statistics file ("allocations N
// releases M"); 0 when there is none.
std::uint64_t allocations_in(const std::string& stats) {
    unsigned long long allocations = 0, releases = 0;
    if (std::sscanf(stats.c_str(), "allocations %llu releases %llu", &allocations, &releases) != 2)
        return 0;
    return allocations;
}

// Runs `program` once in `dir` without a terminal, its k-th allocation failing
// (0: none).
Result run_failing_at(const Program& program, const std::string& dir, std::uint64_t k) {
    unlink((dir + "/stats.txt").c_str());
    if (program.file != nullptr) unlink((dir + "/" + program.file).c_str());
    termtest::DetachedOptions options;
    options.workdir = dir;
    options.fail_allocation = k;
    options.allocation_stats = dir + "/stats.txt";
    return termtest::run(program.path, options);
}

// True when the run ended by itself with status `code`.
bool exited_with(const Result& end, int code) {
    return !end.timed_out && end.exit_code() == code;
}

// The allocation count of the run in `dir` (see allocations_in).
std::uint64_t allocations_made(const std::string& dir) {
    return allocations_in(termtest::read_file(dir + "/stats.txt").value_or(""));
}

// The points to sweep, the longest runs first: 1 ... dense, `spread` points
// evenly spread over the rest, and the last two allocations.
std::vector<std::uint64_t> sample_points(const Program& program, std::uint64_t n) {
    std::set<std::uint64_t> points;
    for (std::uint64_t k = 1; k <= std::min(n, program.dense); ++k) points.insert(k);
    if (n > program.dense) {
        for (std::uint64_t i = 1; i <= program.spread; ++i)
            points.insert(program.dense + (n - program.dense) * i / program.spread);
    }
    if (n >= 2) points.insert(n - 1);
    points.insert(n);
    return std::vector<std::uint64_t>(points.rbegin(), points.rend());
}

// What is wrong with the run whose k-th allocation failed; "" when nothing.
std::string fault_of(const Program& program, const Reference& reference, const std::string& dir,
                     std::uint64_t k, const Result& end) {
    const std::string at = "k = " + std::to_string(k) + ": ";
    if (end.timed_out) return at + "did not end";
    if (!exited_with(end, 1)) return at + "wait status " + std::to_string(end.wait_status);
    const std::string& out = end.output;
    if (!out.ends_with(expected::kOutOfMemory))
        return at + "no out-of-memory message at the end of: ..." +
               out.substr(out.size() > 80 ? out.size() - 80 : 0);
    const std::string before = out.substr(0, out.size() - expected::kOutOfMemory.size());
    if (!reference.out.starts_with(before)) return at + "output is not a normal run's beginning";
    if (!end.errors.empty()) return at + "standard error: " + end.errors;
    const std::uint64_t made = allocations_made(dir);
    if (made != k) return at + "allocations made: " + std::to_string(made);
    if (program.file != nullptr) {
        const std::optional<std::string> file = termtest::read_file(dir + "/" + program.file);
        if (!expected::whole_lines_of(file, reference.file))
            return at + program.file + " holds: " + file.value_or("(no file)");
    }
    return "";
}

// What a sweep found.
struct Findings {
    std::vector<std::string> faults;  // at most a few
    std::size_t runs_with_lines = 0;  // runs that stopped after writing to their file
};

// Sweeps `points` on all processors.
Findings sweep(const Program& program, const Reference& reference,
               const std::vector<std::uint64_t>& points) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> with_lines{0};
    std::mutex lock;
    std::vector<std::string> faults;
    auto worker = [&] {
        termtest::ScratchDir dir;
        for (std::size_t i = next++; i < points.size(); i = next++) {
            const Result end = run_failing_at(program, dir.path(), points[i]);
            const std::string fault = fault_of(program, reference, dir.path(), points[i], end);
            if (program.file != nullptr &&
                !termtest::read_file(dir.file(program.file)).value_or("").empty())
                ++with_lines;
            if (fault.empty()) continue;
            const std::lock_guard<std::mutex> guard(lock);
            faults.push_back(fault);
            if (faults.size() >= 5) next = points.size();  // enough to go on
        }
    };
    const unsigned count = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    return Findings{faults, with_lines};
}

class AllocationSweep : public ::testing::TestWithParam<Program> {};

TEST_P(AllocationSweep, EveryFailingAllocationStopsCleanly) {
    const Program& program = GetParam();
    termtest::ScratchDir dir;
    const Result normal = run_failing_at(program, dir.path(), 0);
    ASSERT_TRUE(exited_with(normal, 0)) << normal.wait_status << " " << normal.errors;
    Reference reference;
    reference.out = normal.output;
    if (program.file != nullptr) {
        reference.file = termtest::read_file(dir.file(program.file)).value_or("");
        ASSERT_TRUE(expected::same_text(termtest::read_file(dir.file(program.file)),
                                        program.correct_file()));
    }
    if (program.correct_out != nullptr) {
        ASSERT_TRUE(expected::same_text(reference.out, program.correct_out()));
    }
    reference.allocations = allocations_made(dir.path());
    ASSERT_GT(reference.allocations, 0u);

    const std::vector<std::uint64_t> points = sample_points(program, reference.allocations);
    const Findings found = sweep(program, reference, points);
    std::printf("%s: %" PRIu64 " allocations in a whole run, %zu of them made to fail",
                program.name, reference.allocations, points.size());
    if (program.file != nullptr) std::printf(", %zu after writing lines", found.runs_with_lines);
    std::printf("\n");
    RecordProperty("allocations", std::to_string(reference.allocations));
    RecordProperty("points", std::to_string(points.size()));
    for (const std::string& fault : found.faults) ADD_FAILURE() << program.name << ", " << fault;
    // The sweep reaches the part of the run where the file has lines to keep.
    if (program.file != nullptr) {
        EXPECT_GT(found.runs_with_lines, 0u);
    }
}

// mordan is swept at every allocation; tessik (about 4 million) and ravelo
// (about 160000, but up to 9 s a run) densely at the start and evenly
// spread after it.
INSTANTIATE_TEST_SUITE_P(Programs, AllocationSweep,
                         ::testing::Values(
                             // Without a console mordan's digits go to standard output too.
                             Program{"mordan", MORDAN_FAILING_PATH, nullptr, nullptr,
                                     expected::mordan_lines, UINT64_MAX, 0},
                             Program{"tessik", TESSIK_FAILING_PATH, "prime0.txt",
                                     expected::tessik_listing, expected::tessik_listing, 2000, 150},
                             Program{"ravelo", RAVELO_SHORT_FAILING_PATH, "prime3.txt",
                                     []() -> std::string { return expected::kRaveloShortPrimes; },
                                     nullptr, 2000, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
