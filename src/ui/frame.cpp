#include "ui/frame.hpp"

#include <string_view>

#include "core/program_state.hpp"
#include "platform/cp437.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"

namespace korvanel {
namespace {

constexpr std::size_t kTitleBandNameWidth = 25;

// The fixed 80-character row-25 text of a status kind; empty for an unknown kind. The
// blanks after "Date=" (40) and "Code=" (4) are where the filter texts go.
std::string statusLineFor(std::string_view kind) {
  std::string tail;
  if (kind == "Mainmenu") {
    tail = "ƒ1=Help│ESC=Exit"_cp;
  } else if (kind == "Submenu") {
    tail = "ƒ1=Help│ESC=Back"_cp;
  } else if (kind == "Action") {
    tail = "ƒ1=Help│ESC=Quit"_cp;
  } else if (kind == "NoHelp") {
    tail = "       │ESC=Quit"_cp;
  } else if (kind == "Message") {
    tail = "       │        "_cp;
  } else {
    return {};
  }
  return "Filters│Date="_cp + std::string(40, ' ') + "│Code=    ║"_cp + tail;
}

int numberAt(std::string_view text, std::size_t pos, std::size_t length, std::string& digits) {
  digits = pos < text.size() ? std::string(text.substr(pos, length)) : std::string();
  int value = 0;
  for (char c : digits) {
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  }
  return value;
}

// The row-25 text for the screen's status kind. An unknown kind keeps the text drawn
// last, so a screen can redraw row 25 as it was.
const std::string& currentStatusLine(ScreenState& screen) {
  if (std::string line = statusLineFor(screen.statusKind); !line.empty()) {
    screen.statusLineText = std::move(line);
  }
  return screen.statusLineText;
}

}  // namespace

void drawMainFrame(ProgramState& state) {
  ScreenModel& screen = state.screen();
  screen.setCursorPosition(1, 1);
  setColour(state, ColourRole::WorkSpace);
  screen.clear();

  setColour(state, ColourRole::Border);
  const std::string rule = repeatText("═"_cp, 76);
  screen.write(1, 1, " ╔"_cp + rule + "╗ "_cp);
  const std::string side = " ║ "_cp;
  for (int r = 2; r <= 23; ++r) {
    screen.write(r, 1, side);
    screen.write(r, 78, side);
  }
  screen.write(3, 1, " ╠"_cp + rule + "╣ "_cp);
  screen.write(24, 1, " ╚"_cp + rule + "╝ "_cp);

  setColour(state, ColourRole::BorderText);
  screen.write(2, 4, std::string(74, ' '));
  // Cut to the width of its form field: a hand-edited options file may hold a longer one,
  // which would run over the date and the frame.
  screen.write(2, 4, std::string_view(state.options.fullName).substr(0, kTitleBandNameWidth));
  const std::string date = formatLongDate(state, state.platform.clock.date());
  screen.write(2, 78 - static_cast<int>(date.size()), date);

  const std::string title = " KORVANEL ";
  setColour(state, ColourRole::BorderTitle);
  screen.write(2, centreColumn(static_cast<int>(title.size())), title);

  setColour(state, ColourRole::Help);
  screen.write(25, 1, std::string(80, ' '));
}

void drawStatusLine(ProgramState& state) {
  const std::string& line = currentStatusLine(state);
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::Help);
  screen.write(25, 1, line);
  // Written over the placeholders without erasing after them: a five-character code text
  // covers the divider in column 64.
  setColour(state, ColourRole::DataField);
  screen.write(25, 14, state.filters.dateFilterText);
  screen.write(25, 60, state.filters.codeFilterText);
}

void drawEditKeysLine(ProgramState& state) {
  setColour(state, ColourRole::Help);
  state.screen().write(
      25, 1, "◄─/─► ↑/↓ Tab/Sh-Tab ◄┘ PgUp/Dn Home/End Ctl-C/P/D Ins/Del/Bkp ESC/ƒ10 ƒ1/ƒ2/ƒ3"_cp);
}

void drawEditKeysHelp(ProgramState& state) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::Help);
  screen.write(22, 1, repeatText("═"_cp, 80));
  screen.write(22, 15, "╤"_cp);
  setColour(state, ColourRole::DataField);
  screen.write(22, 31, "╡ Help:  Edit Keys ╞"_cp);
  setColour(state, ColourRole::Help);
  screen.write(23, 1, "Within Field  │ "_cp);
  screen.write(24, 1, "Change Fields │ "_cp);
  screen.write(25, 1, "Other Keys    │ "_cp);
  screen.write(23, 17, "◄──/──►  Home/End  Ctl-Home/End  Ins  Del/Bksp  Ctl-D=Del Field "_cp);
  screen.write(24, 17, "↑/↓  Tab/Shift-Tab  Enter  PgUp/PgDn  Ctl-C/P=Cut/Paste Field   "_cp);
  screen.write(25, 17, "ƒ1=Topic Help  ƒ2/ƒ3=Edit Keys/Tips  ƒ10=Fast Save  ESC=Quit    "_cp);
}

std::string formatLongDate(const UserState& user, std::string_view mmddyyyy) {
  std::string monthText, day, year;
  const int month = numberAt(mmddyyyy, 0, 2, monthText);
  const int dayValue = numberAt(mmddyyyy, 3, 2, day);
  numberAt(mmddyyyy, 6, 4, year);
  if (dayValue < 10 && !day.empty()) day.erase(0, 1);
  // A malformed clock text must not index outside the month names.
  const std::string monthName = (month >= 1 && month <= 12) ? user.monthNames[month] : "";
  return monthName + " " + day + ", " + year;
}

}  // namespace korvanel
