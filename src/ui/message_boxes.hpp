#pragma once

#include <string_view>

namespace korvanel {

struct ProgramState;

// Erases rows top..top+2 and shows one line in a message box; does not wait.
void showMessageBox(ProgramState& state, int topRow, std::string_view line);

// " Strike any key to continue . . . "; waits for one key (discarded), then erases.
void waitForKey(ProgramState& state, int topRow);

// " Press ESC to Abort " with ESC highlighted; the caller then polls for ESC.
void showEscToAbort(ProgramState& state, int topRow);

// The progress box at top row 8 with its title, scale and ruler.
void openProgressBox(ProgramState& state, std::string_view title);
// Percentage and bar after item i of n (callers counting down pass what they say). An
// empty pass (n = 0) shows 0 % and an all-shaded bar; the bar never leaves its 50 cells.
void updateProgress(ProgramState& state, int i, int n);

// Asks " question ( es/ o)? " with Y and N highlighted, then erases rows top..top+2.
// True for Y/y/ENTER, false for N/n/ESC; every other key beeps and is read again. Plays
// the caution tone when state.cautionFlag is set (and clears the flag), else the prompt
// tone.
bool askYesNo(ProgramState& state, int topRow, std::string_view question);

// The full-screen "FILE IS EMPTY" notice naming what cannot be done ("EDIT", "SORT", ...).
void showFileEmpty(ProgramState& state, std::string_view actionWords);

}  // namespace korvanel
