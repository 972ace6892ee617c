#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace korvanel {

struct ProgramState;

// Thrown by endProgram and caught by startProgram, so the program ends by unwinding:
// every destructor runs (the terminal is restored) and tests can observe the end.
struct ProgramExit {
  int status = 0;
};

// The whole run: title screen, options (or the initial set-up), companion files, archive
// and data files, the data load, the run defaults, then the main menu until the user
// leaves. Returns the process exit status.
int startProgram(ProgramState& state);

// Colours 7 on 0, screen cleared, then the run ends with status 0 (throws ProgramExit).
[[noreturn]] void endProgram(ProgramState& state);

// The rest of start-up after the data load, without the main menu: the flags from the
// load, the month names and the run defaults. Also where a failed load continues.
void finishStartup(ProgramState& state);

// A box of lines on a cleared screen, for what start-up must explain before the error
// trap is armed (or after the load); the caller then waits or asks.
void showNotice(ProgramState& state, std::span<const std::string> lines);

// The files the program writes under names of its own (the text report under its default
// name), whose temporaries a crashed run may have left: removed by name at each start, so
// a directory of many other files is never read through for them.
inline constexpr std::array<std::string_view, 9> kOwnFileNames = {
    "korvanel.dat", "korvanel.bak", "korvanel.arc", "korvanel.cfg", "korvanel.err",
    "korvanel.hlp", "korvanel.idx", "korvanel.jnl", "korvanel.txt"};

// "Error 61: the disk is full." for a notice.
std::string errorDescription(int number);

}  // namespace korvanel
