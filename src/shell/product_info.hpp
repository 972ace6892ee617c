#pragma once

#include <string>
#include <string_view>

namespace korvanel {

struct ProgramState;

// Item 7 of the main menu: what the program is, its version, where its files are and
// how to get help. Waits for a key and returns; no other program is ever run.
void showProductInfo(ProgramState& state);

// A path fitted into `width` cells as CP437: a path too long keeps its end, which names
// the directory, behind "...".
std::string fitPath(std::string_view utf8Path, int width);

}  // namespace korvanel
