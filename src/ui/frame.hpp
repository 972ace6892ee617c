#pragma once

#include <string>
#include <string_view>

namespace korvanel {

struct ProgramState;
struct UserState;

// Clears the screen and draws the double frame of rows 1-24, the title band on row 2
// (full name, product title, long date) and a blank row 25.
void drawMainFrame(ProgramState& state);

// Row 25 for state.statusKind ("Mainmenu", "Submenu", "Action", "NoHelp", "Message")
// with the two filter texts; any other kind redraws state.statusLineText.
void drawStatusLine(ProgramState& state);

// The one-line key summary on row 25 (forms call it before the field editor).
void drawEditKeysLine(ProgramState& state);
// The four-row key help block on rows 22-25.
void drawEditKeysHelp(ProgramState& state);

// "03-05-1994" -> "March 5, 1994", month names from user.monthNames.
std::string formatLongDate(const UserState& user, std::string_view mmddyyyy);

}  // namespace korvanel
