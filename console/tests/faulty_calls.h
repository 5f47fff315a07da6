// The back end's faulty calls (faulty_calls.cpp), linked in place of
// console/posix_calls.cpp: a program plants its faults through CONSOLE_FAULTS,
// a unit test or the console probe also through plant.
#pragma once

namespace faulty_calls {

// Plants the faults of `faults`, written as CONSOLE_FAULTS is, in place of any
// planted before, and counts the calls afresh from here; "" plants none.
void plant(const char* faults);

}  // namespace faulty_calls
