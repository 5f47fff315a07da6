// A heap for tests: the C heap with counters and a planned failure.
//
// Linked as an object file (the object library failing_heap), it takes the
// place of the library's heap.cpp in either build of the library. Blocks stay
// plain malloc blocks; a text from numero::out() is released with heap_free
// like every other block, and counted.
//
// A whole program linked with it can be made to fail its k-th allocation
// without a line of code: NUMERO_FAIL_ALLOC=k in the environment (read at the
// first allocation; 1 is the first allocation of the process). With
// NUMERO_ALLOC_STATS=<file> the totals are written to that file at exit, as
// "allocations N releases M bytes B\n", so a sweep knows how many points there
// are and a test can hold the work of a whole run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace failing_heap {

// Allocations and releases counted since the start or the last reset().
std::uint64_t allocations();
std::uint64_t releases();

// The bytes asked for by the allocations made (not by one that failed), since
// the start or the last reset().
std::uint64_t bytes();

// The size asked for by the latest allocation (0 before the first).
std::size_t last_size();

// Plans the k-th allocation from now on to fail (1: the next one); 0 plans none.
// Overrides NUMERO_FAIL_ALLOC.
void fail_at(std::uint64_t k);

// Zeroes the counters and cancels a planned failure.
void reset();

}  // namespace failing_heap
