// A heap for tests: the C heap with counters and a planned failure.
#include "numero/tests/failing_heap.h"

#include <cstdio>
#include <cstdlib>

#include "numero/heap.h"

namespace {

std::uint64_t allocation_count = 0;
std::uint64_t release_count = 0;
std::uint64_t byte_count = 0;  // the sizes of all allocations made
std::size_t latest_size = 0;
std::uint64_t fail_countdown = 0;  // the allocation at which it reaches 0 fails
bool environment_read = false;
const char* stats_path = nullptr;

void write_stats() {
    std::FILE* file = std::fopen(stats_path, "w");
    if (!file) return;
    std::fprintf(file, "allocations %llu releases %llu bytes %llu\n",
                 static_cast<unsigned long long>(allocation_count),
                 static_cast<unsigned long long>(release_count),
                 static_cast<unsigned long long>(byte_count));
    std::fclose(file);
}

// Takes the planned failure and the statistics file from the environment, once.
void read_environment() {
    environment_read = true;
    if (const char* k = std::getenv("NUMERO_FAIL_ALLOC")) {
        fail_countdown = std::strtoull(k, nullptr, 10);
    }
    stats_path = std::getenv("NUMERO_ALLOC_STATS");
    if (stats_path && *stats_path) std::atexit(write_stats);
}

}  // namespace

void* heap_alloc(std::size_t size) {
    if (!environment_read) read_environment();
    ++allocation_count;
    latest_size = size;
    if (fail_countdown != 0 && --fail_countdown == 0) return nullptr;
    byte_count += size;
    return std::malloc(size);
}

void heap_free(void* block) {
    if (!block) return;
    ++release_count;
    std::free(block);
}

namespace failing_heap {

std::uint64_t allocations() {
    return allocation_count;
}

std::uint64_t releases() {
    return release_count;
}

std::uint64_t bytes() {
    return byte_count;
}

std::size_t last_size() {
    return latest_size;
}

void fail_at(std::uint64_t k) {
    if (!environment_read) read_environment();
    fail_countdown = k;
}

void reset() {
    if (!environment_read) read_environment();
    allocation_count = 0;
    release_count = 0;
    byte_count = 0;
    fail_countdown = 0;
}

}  // namespace failing_heap
