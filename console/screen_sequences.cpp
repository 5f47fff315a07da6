// Screen control on a Windows console: sequences wherever the console takes them.
#include "console/screen_sequences.h"

namespace console {

bool try_screen_sequences() {
    return true;
}

}  // namespace console
