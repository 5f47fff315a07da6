// The counter behind the linker's --wrap for numero::krat(numero*)
// (_ZN6numero4kratEPS_): counts the call, then makes it.
#include "tessik/tests/counted_multiplications.h"

#include "numero/numero.h"

namespace {

std::uint64_t calls = 0;

}  // namespace

// The member function as the linker sees it: the receiver first.
extern "C" void __real__ZN6numero4kratEPS_(numero* self, numero* i);

extern "C" void __wrap__ZN6numero4kratEPS_(numero* self, numero* i) {
    ++calls;
    __real__ZN6numero4kratEPS_(self, i);
}

namespace counted_multiplications {

std::uint64_t count() {
    return calls;
}

void reset() {
    calls = 0;
}

}  // namespace counted_multiplications
