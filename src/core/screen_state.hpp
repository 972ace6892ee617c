#pragma once

#include <string>

namespace korvanel {

// The blinking menu pointer: current row, column and item number (1-based).
struct MenuPointer {
  int row = 0;
  int column = 0;
  int item = 1;
};

// The error-message entry shown last.
struct ErrorReportState {
  int number = 0;
  std::string firstLine;
  std::string secondLine;
};

// What the screens keep between keystrokes: the toolkit's key, status-line, help and
// pointer state and the flags by which a screen tells the next one how to behave. None
// of it is the user's data; a menu or a field editor that needs only this part takes
// only this part.
struct ScreenState {
  // Set by the screen that starts a form or list, read by the field editor, the record
  // list, the validation box and the yes/no question.
  bool autoFill = false;     // the record form: units fill the hours
  bool groupMode = false;    // the record list accepts "*" for all filtered records
  bool abortFlag = false;    // the last list, sort or report ended by ESC
  bool cautionFlag = false;  // the next yes/no question sounds the caution tone
  bool invalidFlag = false;  // the last validation refused the value
  bool keepFields = false;   // a form redraws its texts kept over a help screen
  // ON/OFF from the auto-fill, YES/NO from checkChanged; empty at start, which counts
  // as "not OFF" so the first record form can fill the hours.
  std::string changeMark;
  std::string fieldClipboard;

  // Where the reports menu's last item returns to ("Main" or "Archive").
  std::string returnMenuName;

  // Screen and keyboard state shared by the toolkit.
  std::string statusKind;
  std::string statusLineText;  // the row-25 text drawn last, redrawn for an unknown kind
  std::string helpTopic;
  std::string helpKeyLine;
  std::string keyText;
  int lastKey = 0;
  MenuPointer menuPointer;

  ErrorReportState errorReport;
};

}  // namespace korvanel
