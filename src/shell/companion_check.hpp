#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace korvanel {

struct ProgramState;

// The read-only files supplied with the program, in the order they are looked up.
inline constexpr std::array<std::string_view, 3> kCompanionFiles = {"korvanel.err", "korvanel.hlp",
                                                                    "korvanel.idx"};

// The first companion file that is missing from the data directory (names compared
// without regard to case), or nothing when all three are there.
std::optional<std::string_view> findMissingCompanionFile(ProgramState& state);

// Returns when all three companion files exist; otherwise shows the problem screen,
// waits for a key and ends the program without touching any file.
void checkCompanionFiles(ProgramState& state);

}  // namespace korvanel
