// The Windows console back end's one extra, for its tests.
#pragma once

namespace console {

// Tests only: screen control through the console's own calls
// (FillConsoleOutputCharacter, SetConsoleCursorPosition) from now on, as on a
// console that takes no virtual-terminal sequences. Call it before any other
// console function.
void use_console_calls();

}  // namespace console
