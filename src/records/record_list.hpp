#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace korvanel {

struct ProgramState;

// What the record list gives back to the screen that showed it.
struct ListResult {
  enum class Kind {
    OneRecord,    // recordNumber is the table number (1-based) of the chosen line's record
    AllFiltered,  // "*" was typed where the caller allows it (the group operations)
    Cancelled,    // ESC, or no record passed the filters; state.abortFlag is set
    HelpShown,    // F1 showed state.helpTopic; state.lastKey is 59; show the list again
  };
  Kind kind = Kind::Cancelled;
  int recordNumber = 0;
};

// The records that pass the current filters, twenty a screen with the letters A to T,
// starting at the first record of the table on every call. The caller sets
// state.helpTopic first. `groupAllowed` lets "*" choose every filtered record: it sets
// state.groupMode for this call (true while "*" is accepted; typing it gives AllFiltered),
// and the caller sets state.groupMode back to false however its operation ends.
//
// Every record considered gets its filter marks from the set filters; a record shown
// gets its line's letter as dateMark and its running number in this call as codeMark.
// With nothing to show the list says " No Records Match the Selected Filters ", waits
// for a key and returns Cancelled.
ListResult showRecordList(ProgramState& state, std::string_view prompt, bool groupAllowed);

// showRecordList again and again while it ends by showing help (lastKey set to 0 before
// each new start), as Edit, Delete and Archive do. Never returns HelpShown.
ListResult chooseFromRecordList(ProgramState& state, std::string_view prompt, bool groupAllowed);

// The lines of the list's current screen.
struct RecordListScreen {
  static constexpr int kLinesPerScreen = 20;
  std::array<int, kLinesPerScreen> recordNumbers{};  // table number of lines 1..lineCount
  int lineCount = 0;
  int screenNumber = 1;
  bool recordsRemain = false;  // records follow that this call has not considered yet
};

// Waits for one key on the list and acts on it: a letter of a shown line (either case) or
// ENTER on the pointer's line chooses that line's record; "*" while state.groupMode;
// ESC cancels; F1 shows help; arrows move the pointer among the shown lines. Returns
// nothing when SPACE asks for the next screen (only while records remain). Every other
// key, and ENTER on a row without a line, beeps and waits on.
std::optional<ListResult> readListChoice(ProgramState& state, const RecordListScreen& screen);

}  // namespace korvanel
