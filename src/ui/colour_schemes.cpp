/*
 * Keeps the built-in colour schemes in one constant table and copies a chosen one into the program
 * options. The table is read by position: builtInScheme goes through the role indexes, and pick
 * takes the choice's column from each row.
 */
#include <array>

#include "ui/colours.hpp"

namespace korvanel {
namespace {

// One column per scheme, one row per role in canonical order: foreground, background.
struct SchemeRow {
  // The order of these members is the order of the pairs inside each table row, so moving one
  // would swap colours between schemes without a compile error.
  ColourPair standard, first, second, third, fourth, mono;
};

// Row r must describe the role with index r; the names at the line ends are not checked. Row 3,
// for example, gives SecondAlternate foreground 0 on background 7. A row missing at the end would
// still compile and leave that role at 0 on 0.
constexpr std::array<SchemeRow, kColourRoleCount> kSchemes = {{
    {{1, 3}, {1, 3}, {13, 5}, {1, 2}, {10, 6}, {0, 7}},      // Border
    {{11, 3}, {11, 3}, {11, 5}, {10, 2}, {0, 6}, {0, 7}},    // BorderText
    {{15, 4}, {11, 1}, {7, 1}, {4, 7}, {11, 1}, {15, 0}},    // BorderTitle
    {{14, 6}, {7, 5}, {0, 7}, {15, 1}, {15, 3}, {15, 0}},    // Help
    {{15, 0}, {15, 1}, {15, 3}, {15, 4}, {15, 2}, {15, 0}},  // WorkSpace
    {{11, 0}, {7, 1}, {1, 3}, {14, 4}, {1, 2}, {7, 0}},      // Text
    {{10, 0}, {14, 1}, {11, 3}, {11, 4}, {10, 2}, {15, 0}},  // Other
    {{14, 0}, {15, 1}, {14, 3}, {10, 4}, {4, 2}, {15, 0}},   // TextHighlight
    {{15, 0}, {11, 1}, {15, 3}, {15, 4}, {0, 2}, {15, 7}},   // TitlePrompt
    {{15, 1}, {1, 3}, {14, 2}, {11, 5}, {14, 6}, {0, 7}},    // DataField
    {{14, 4}, {15, 2}, {15, 7}, {15, 2}, {10, 1}, {15, 7}},  // InputEditField
    {{13, 5}, {4, 6}, {8, 0}, {13, 5}, {0, 7}, {8, 7}},      // MessageBox
    {{10, 5}, {0, 6}, {15, 0}, {11, 5}, {11, 7}, {0, 7}},    // MessageBoxText
    {{15, 5}, {3, 6}, {10, 0}, {14, 5}, {14, 7}, {15, 7}},   // MessageBoxHighlight
    {{12, 4}, {12, 4}, {12, 4}, {12, 0}, {12, 4}, {8, 0}},   // ErrorBox
    {{14, 4}, {14, 4}, {14, 4}, {14, 0}, {14, 4}, {7, 0}},   // ErrorBoxText
    {{11, 4}, {11, 4}, {11, 4}, {11, 0}, {11, 4}, {15, 0}},  // ErrorBoxHighlight
    {{9, 1}, {0, 7}, {15, 1}, {9, 1}, {13, 5}, {15, 7}},     // PromptBox
    {{11, 1}, {1, 7}, {11, 1}, {11, 1}, {3, 5}, {0, 7}},     // PromptBoxText
    {{14, 1}, {11, 7}, {14, 1}, {14, 1}, {11, 5}, {15, 7}},  // PromptBoxHighlight
}};

ColourPair pick(const SchemeRow& row, SchemeChoice choice) {
  switch (choice) {
    case SchemeChoice::Default:
      return row.standard;
    case SchemeChoice::FirstAlternate:
      return row.first;
    case SchemeChoice::SecondAlternate:
      return row.second;
    case SchemeChoice::ThirdAlternate:
      return row.third;
    case SchemeChoice::FourthAlternate:
      return row.fourth;
    case SchemeChoice::Monochrome:
      return row.mono;
  }
  // Reached only by a value that is none of the enumerators, such as a cast number.
  return row.standard;
}

}  // namespace

ColourScheme builtInScheme(SchemeChoice choice) {
  ColourScheme scheme;
  for (int r = 0; r < kColourRoleCount; ++r) scheme.roles[r] = pick(kSchemes[r], choice);
  return scheme;
}

void applyColourScheme(ProgramOptions& options, SchemeChoice choice) {
  // Replaces the whole scheme, so the colours held in the options before are gone afterwards.
  options.colours = builtInScheme(choice);
  options.customColours = "NO";
}

}  // namespace korvanel
