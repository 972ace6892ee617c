/*
 * Turns a colour role into its display label by using the role's number as a table index.
 */
#include "core/colour_scheme.hpp"

namespace korvanel {

std::string_view colourRoleLabel(ColourRole role) {
  // Must follow the order of ColourRole; a swapped entry still compiles but mislabels roles.
  static constexpr std::string_view kLabels[kColourRoleCount] = {
      "Border",        "Border Text",         "Border Title", "Help",
      "WorkSpace",     "Text",                "Other",        "Text Highlight",
      "Title/Prompt",  "Data Field",          "Input/Edit Field", "Message Box",
      "Message Box Text", "Message Box Highlight", "Error Box", "Error Box Text",
      "Error Box Highlight", "Prompt Box", "Prompt Box Text", "Prompt Box Highlight"};
  return kLabels[static_cast<int>(role)];
}

}  // namespace korvanel
