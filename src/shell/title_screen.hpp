#pragma once

namespace korvanel {

struct ProgramState;

// The opening screen, in fixed colours (the options file is not read yet). It stays until
// a key is pressed or ten seconds have passed on the clock's seconds field, then leaves
// the screen cleared white on black.
void showTitleScreen(ProgramState& state);

// The title screen's wait distance for a start second s0: 10, or 50 when s0 + 10 reaches
// the next minute (the end test compares the absolute difference of seconds fields).
int titleWaitDistance(int startSecond);

}  // namespace korvanel
