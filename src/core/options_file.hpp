#pragma once

#include <string>

namespace korvanel {

class Files;
struct ProgramOptions;
struct ProgramState;

inline constexpr const char* kOptionsFileName = "korvanel.cfg";

// Reads the 66 values of the options file into `options`, in file order. False when the
// file is missing or a value cannot be read; the values read before that stay.
bool loadOptions(Files& files, ProgramOptions& options);

// The 66 lines, CR LF, exactly as the file holds them.
std::string formatOptionsFile(const ProgramOptions& options);

// Replaces the options file atomically with state.options, then plays soundCompleted.
// A failure is thrown as a KorvanelError.
void saveOptions(ProgramState& state);

}  // namespace korvanel
