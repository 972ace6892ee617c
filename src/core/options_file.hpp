#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/error_locations.hpp"

namespace korvanel {

class Files;
struct ProgramOptions;
struct ProgramState;

inline constexpr const char* kOptionsFileName = "korvanel.cfg";
inline constexpr int kOptionsLineCount = 66;

// A text value longer than this is cut: the file may be hand-edited or damaged, and no
// form of the program allows more than 60 characters.
inline constexpr std::size_t kMaxOptionsTextLength = 255;

// Reads the 66 values of an options file's bytes into `options`, in file order. False
// when a value cannot be read (the file ends early, a number does not convert or does
// not fit); the values read before that stay.
bool parseOptionsFile(std::string_view bytes, ProgramOptions& options);

// Reads the options file through `files` with parseOptionsFile. False also when the file
// is missing or cannot be read.
bool loadOptions(Files& files, ProgramOptions& options);

// The 66 lines, CR LF, exactly as the file holds them.
std::string formatOptionsFile(const ProgramOptions& options);

// Replaces the options file atomically with `candidate`; only once the new file is in
// place does `candidate` become state.options and soundCompleted play. A failed write is
// thrown as a KorvanelError carrying `location`, with the old file, state.options and the
// speaker untouched, so an option the user saw fail is never in effect nor written later
// by another save. Every screen that changes an option builds the candidate from a copy.
void saveOptions(ProgramState& state, const ProgramOptions& candidate,
                 int location = loc::saveOptions);

}  // namespace korvanel
