#pragma once

#include <array>
#include <string_view>

namespace korvanel {

// The twenty colour roles in canonical order (the options file and the custom-colours
// screen use this order). Every screen colours its text by role only.
enum class ColourRole : int {
  Border,
  BorderText,
  BorderTitle,
  Help,
  WorkSpace,
  Text,
  Other,
  TextHighlight,
  TitlePrompt,
  DataField,
  InputEditField,
  MessageBox,
  MessageBoxText,
  MessageBoxHighlight,
  ErrorBox,
  ErrorBoxText,
  ErrorBoxHighlight,
  PromptBox,
  PromptBoxText,
  PromptBoxHighlight,
};

inline constexpr int kColourRoleCount = 20;

// A role's pair. Numbers are kept as read from the options file (16-bit, unchecked);
// the screen model folds out-of-range values when it draws.
struct ColourPair {
  int foreground = 7;
  int background = 0;
  friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

struct ColourScheme {
  std::array<ColourPair, kColourRoleCount> roles{};

  ColourPair& operator[](ColourRole r) { return roles[static_cast<int>(r)]; }
  const ColourPair& operator[](ColourRole r) const { return roles[static_cast<int>(r)]; }
  friend bool operator==(const ColourScheme&, const ColourScheme&) = default;
};

// The label the custom-colours screen shows for a role ("Title/Prompt", ...).
std::string_view colourRoleLabel(ColourRole role);

}  // namespace korvanel
