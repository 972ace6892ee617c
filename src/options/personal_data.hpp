#pragma once

#include <functional>
#include <string>

namespace korvanel {

struct ProgramOptions;
struct ProgramState;

enum class PersonalDataResult {
  Saved,     // stored and written
  Left,      // left without storing (nothing changed, or the question answered no)
  Declined,  // set-up mode only: the question answered no, so the program must end
};

// The PERSONAL DATA screen. In set-up mode (state.setupMode Setup) ESC asks at once
// whether to save and "NO" is reported as Declined; otherwise an unchanged form is left
// without a question. `save` gets the options with the new data; it writes them and makes
// them the program's options (saveOptions), so nothing is in effect before it is on disk.
using OptionsSave = std::function<void(ProgramState&, const ProgramOptions&)>;
PersonalDataResult editPersonalData(ProgramState& state, const OptionsSave& save = {});

// City, ", ", state, two blanks, zip; empty when the city is empty.
std::string cityLine(const ProgramOptions& options);

}  // namespace korvanel
