// The range search, the whole of a ravelo run.
#pragma once

#include <cstdint>

// Searches the `candidates` integers from 2^80 on: opens "prime3.txt" (status 1
// at once when it cannot), clears the screen, prints the heading and a verdict
// for each candidate, and writes each prime found to the file. A key waiting
// after a passing trial ends the program with status 0. Returns the exit status
// of a normal end.
int search_range(std::int32_t candidates);
