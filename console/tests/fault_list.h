// The entries of CONSOLE_FAULTS as the faulty calls of both back ends read them:
// each "CALL@N" or "CALL@N+", then what happens there, which the back end reads.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace faulty_calls {

// Where an entry falls: the call's index among the back end's names, its first
// call (counted from 1), and whether every later call too.
struct Place {
    int call;
    long first;
    bool onwards;
};

// Reads the entries of `text` in turn, at most `room` of them: each place, then
// `read_rest(place, rest)`, which reads what happens there from the start of
// `rest` and returns the characters it took, or -1 where it cannot. Anything
// left unread ends the program with status 125, so that a test cannot pass with
// its fault unplanted.
template <typename ReadRest>
void read_fault_list(const char* text, const char* const* names, int name_count, int room,
                     ReadRest read_rest) {
    char name[16];
    Place place{};
    int used = 0;
    for (int count = 0;
         count < room && std::sscanf(text, " %15[a-z]@%ld%n", name, &place.first, &used) == 2;
         ++count) {
        text += used;
        place.onwards = *text == '+';
        if (place.onwards) ++text;
        place.call = 0;
        while (place.call < name_count && std::strcmp(name, names[place.call]) != 0) ++place.call;
        const int taken = place.call == name_count ? -1 : read_rest(place, text);
        if (taken < 0) break;
        text += taken;
        used = 0;
    }
    while (*text == ' ') ++text;
    if (*text != '\0') {
        std::fprintf(stderr, "faulty_calls: cannot read CONSOLE_FAULTS at \"%s\"\n", text);
        std::_Exit(125);
    }
}

}  // namespace faulty_calls
