#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/program_state.hpp"
#include "platform/error.hpp"

namespace korvanel {

inline constexpr const char* kErrorMessageFileName = "korvanel.err";

// The longest line the error box shows; longer lines from a damaged file are cut so the
// box stays on the screen.
inline constexpr std::size_t kMaxErrorLineLength = 72;

// The entry of the error-message file's bytes for `errorNumber`: the first entry with that
// number, or else the catch-all (the first entry with a negative number), whose first
// line gets the number and location appended. Without either, a built-in catch-all.
ErrorReportState findErrorEntry(std::string_view fileBytes, int errorNumber, int errorLocation);

// The same, read afresh from the error-message file through `files`; a file that cannot
// be read gives the built-in catch-all.
ErrorReportState lookUpError(Files& files, int errorNumber, int errorLocation);

// For a damaged file (error 62) that the failure names (`file`, any case): advice that
// names it and says what can be done with it, in place of the error-message file's
// general advice, which cannot suit every file (the backup holds no archived courses).
// Nothing for other errors or files.
std::optional<std::string> damagedFileAdvice(int errorNumber, std::string_view file);

// The second line the error box shows for a failure instead of its entry's own: what the
// thrower gave (KorvanelError::advice), else the damaged file's advice; empty for neither.
std::string adviceFor(const KorvanelError& e);

// The error trap's box: plays the error sound, shows the entry with the number and
// location, waits for ESC (every other key is ignored) and returns. The caller continues
// at its recovery point. The entry shown is kept in state.errorReport. `advice`, when
// given, is shown as the second line instead of the entry's own.
void reportError(ProgramState& state, int errorNumber, int errorLocation,
                 std::string_view advice = {});

}  // namespace korvanel
