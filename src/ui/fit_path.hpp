#pragma once

#include <string>
#include <string_view>

namespace korvanel {

// A path fitted into `width` cells as CP437: a path too long keeps its end, which names
// the directory, behind "...".
std::string fitPath(std::string_view utf8Path, int width);

}  // namespace korvanel
