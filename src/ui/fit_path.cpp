/*
 * The cut is made after conversion to CP437, where one byte fills one cell, so no character is
 * split.
 */
#include "ui/fit_path.hpp"

#include "platform/cp437.hpp"

namespace korvanel {

std::string fitPath(std::string_view utf8Path, int width) {
  std::string text = cp437::fromUtf8(utf8Path);
  const auto limit = static_cast<std::size_t>(width < 3 ? 3 : width);
  if (text.size() <= limit) return text;
  return "..." + text.substr(text.size() - (limit - 3));
}

}  // namespace korvanel
