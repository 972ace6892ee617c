#pragma once

#include <string_view>

namespace korvanel {

struct ProgramState;

// The file-name form, the checks, the counting pass and the text file itself.
void saveReportAsText(ProgramState& state);

// True for the program's own files: KORVANEL with EXE, ERR, IDX, HLP, CFG, DAT, ARC or
// BAK, compared without regard to case or surrounding blanks.
bool isReservedReportName(std::string_view namePart, std::string_view extension);

}  // namespace korvanel
