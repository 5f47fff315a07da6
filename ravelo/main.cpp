// ravelo: searches 2^80 ... 2^80 + 99 for primes by trial division and six
// Miller-Rabin trials, and writes every prime it finds to "prime3.txt".
#include <cstdint>

#include "command_line/command_line.h"
#include "ravelo/search.h"

namespace {

constexpr command_line::Program kProgram{
    "ravelo",
    "Searches 2^80 to 2^80 + 99 for primes by trial division and six Miller-Rabin\n"
    "trials, and writes every prime it finds to a file; a key ends it early.\n",
    "prime3.txt"};

constexpr std::int32_t kCandidates = 100;  // 2^80 ... 2^80 + 99

}  // namespace

int main(int argc, char** argv) {
    if (const int status = command_line::handle(argc, argv, kProgram); status >= 0) return status;
    return search_range(kCandidates);
}
