// The Windows console back end's one choice kept in a source of its own, so
// that a program can be linked with another answer.
#pragma once

namespace console {

// Whether screen control tries virtual-terminal sequences before the console's
// own calls (FillConsoleOutputCharacter, SetConsoleCursorPosition). Asked once,
// when the console is first opened.
bool try_screen_sequences();

}  // namespace console
