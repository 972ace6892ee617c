#pragma once

#include <functional>
#include <string>

#include "core/options_file.hpp"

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
// without a question. `save` writes the options file once the data are stored.
PersonalDataResult editPersonalData(ProgramState& state,
                                    const std::function<void(ProgramState&)>& save = saveOptions);

// City, ", ", state, two blanks, zip; empty when the city is empty.
std::string cityLine(const ProgramOptions& options);

}  // namespace korvanel
