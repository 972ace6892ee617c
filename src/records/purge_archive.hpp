#pragma once

namespace korvanel {

struct ProgramState;

// Empties the archive file after a warning and a question. The file is replaced by an
// empty one in one step, so a failure leaves every archived record in place.
void purgeArchive(ProgramState& state);

}  // namespace korvanel
