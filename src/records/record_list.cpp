/*
 * Lists the records that pass the filters, one screen at a time, and returns what the user chose.
 * showRecordList walks the table, gives each match the next letter and calls readListChoice when a
 * screen is full with records left, and again at the end of the list. readListChoice turns keys
 * into a result, or into nothing when the next screen is wanted. A request for help also ends the
 * list, and chooseFromRecordList then starts it again from the first record.
 */
#include "records/record_list.hpp"

#include <string>

#include "core/numeric_text.hpp"
#include "core/program_state.hpp"
#include "core/record_filters.hpp"
#include "core/sound_effects.hpp"
#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/frame.hpp"
#include "ui/masks.hpp"
#include "ui/menu.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

constexpr std::string_view kHeading =
    "  Record     Date              Course Name           Units Hours   $Cost  Codes";
constexpr std::string_view kSpacebarLine = "Press SPACEBAR for Next Screen";
constexpr std::string_view kNoMatch = " No Records Match the Selected Filters ";
constexpr int kFirstLineRow = 3;
constexpr int kLetterColumn = 7;

// Only so many cells are the column's: a hand-edited file can hold longer texts, and a
// line must never run into the next column.
constexpr std::size_t kDateWidth = 10;
constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kCodesWidth = 4;

std::string cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

void drawListScreen(ProgramState& state, std::string_view prompt) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  setColour(state, ColourRole::TitlePrompt);
  screen.write(1, 1, kHeading);
  screen.write(23, centreColumn(static_cast<int>(prompt.size())), prompt);
  screen.write(24, centreColumn(static_cast<int>(kSpacebarLine.size())), kSpacebarLine);
  setColour(state, ColourRole::Other);
  screen.write(2, 2, repeatText("═"_cp, 78));
}

// The pointer's rows are the shown lines: row step 1, one column at the letters.
PointerGeometry listPointer(int lineCount) {
  // Three lines give rows 3 to 5. No lines give a last row of 2, above the first, which is why
  // readListChoice stops arrow keys before they reach handleMenuKey with such a range.
  return PointerGeometry{kFirstLineRow, kFirstLineRow + lineCount - 1, kLetterColumn, kLetterColumn,
                         1};
}

void writeRecordLine(ProgramState& state, int line, const CourseRecord& r) {
  ScreenModel& screen = state.screen();
  const int row = kFirstLineRow + line - 1;
  setColour(state, ColourRole::TextHighlight);
  screen.write(row, kLetterColumn, std::string(1, static_cast<char>('A' + line - 1)));
  setColour(state, ColourRole::Text);
  // A full date fills columns 11 to 20 and the two blanks 21 and 22, right up to the name at 23. A
  // name of 30 characters ends at 52, clear of the figures at 55.
  screen.write(row, 11, cut(r.month + "/" + r.day + "/" + r.year, kDateWidth) + "  ");
  screen.write(row, 23, cut(r.courseName, kNameWidth));
  screen.write(row, 55,
               formatWithMask("##.# ###.#  ###.##", {numericValue(r.units), numericValue(r.hours),
                                                     numericValue(r.cost)}));
  screen.write(row, 76, cut(r.codes, kCodesWidth));
}

ListResult oneRecord(const RecordListScreen& screen, int line) {
  return ListResult{ListResult::Kind::OneRecord,
                    screen.recordNumbers[static_cast<std::size_t>(line - 1)]};
}

// The line a letter names on this screen (either case), or 0.
int lineOfLetter(const std::string& keyText, int lineCount) {
  if (keyText.size() != 1) return 0;
  const char c = keyText[0];
  // With three lines, C gives 3 and D gives 0, so a letter without a line is never looked up.
  if (c >= 'A' && c < 'A' + lineCount) return c - 'A' + 1;
  if (c >= 'a' && c < 'a' + lineCount) return c - 'a' + 1;
  return 0;
}

bool isArrow(int scanCode) {
  return scanCode == key::up || scanCode == key::down || scanCode == key::left ||
         scanCode == key::right;
}

ListResult showNoRecordsMatch(ProgramState& state) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::WorkSpace);
  // The screen is not cleared, so the heading stays; only the start of the first line and the two
  // rows with the prompt and the SPACEBAR hint are blanked before the box appears.
  screen.write(kFirstLineRow, 1, "    ");
  screen.write(23, 1, std::string(80, ' '));
  screen.write(24, 1, std::string(80, ' '));
  // Set together with the Cancelled result, just as Escape does in readListChoice, so both ways
  // out look the same to the caller.
  state.abortFlag = true;
  soundWarning(state);
  showMessageBox(state, 10, kNoMatch);
  waitForKey(state, 18);
  return ListResult{ListResult::Kind::Cancelled, 0};
}

}  // namespace

std::optional<ListResult> readListChoice(ProgramState& state, const RecordListScreen& screen) {
  const int n = screen.lineCount;
  for (;;) {
    readMenuKey(state);
    const std::string& k = state.keyText;
    if (const int line = lineOfLetter(k, n); line > 0) return oneRecord(screen, line);
    if (k == "*") {
      if (state.groupMode) return ListResult{ListResult::Kind::AllFiltered, 0};
      errorBeep(state);
      continue;
    }
    if (k == key::plain(key::enter)) {
      // The pointer can stand below the last line after a shorter screen: its item is
      // checked against the lines before it names one.
      const int item = state.menuPointer.item;
      // With the pointer on item 5 of a three-line screen this fails, and Enter goes on to
      // handleMenuKey like a key without a meaning of its own here.
      if (item >= 1 && item <= n) return oneRecord(screen, item);
    } else if (k == key::plain(key::escape)) {
      state.abortFlag = true;
      return ListResult{ListResult::Kind::Cancelled, 0};
    } else if (k == " ") {
      if (screen.recordsRemain) return std::nullopt;
      errorBeep(state);
      continue;
    }
    if (n == 0 && isArrow(key::scanCode(k))) {
      // An end screen without lines: there is nowhere for the pointer to go.
      state.lastKey = key::scanCode(k);
      errorBeep(state);
      continue;
    }
    handleMenuKey(state, listPointer(n));
    if (state.lastKey == key::f1) return ListResult{ListResult::Kind::HelpShown, 0};
  }
}

ListResult showRecordList(ProgramState& state, std::string_view prompt, bool groupAllowed) {
  state.abortFlag = false;
  state.groupMode = groupAllowed;
  drawListScreen(state, prompt);
  drawPointer(state, listPointer(RecordListScreen::kLinesPerScreen));
  state.statusKind = "Action";
  drawStatusLine(state);

  RecordListScreen screen;
  const int count = state.records.recordCount();
  for (int r = 1; r <= count; ++r) {
    TableEntry& entry = state.records.entries[static_cast<std::size_t>(r - 1)];
    if (!markRecordFilters(state.filters, entry)) continue;

    const int n = ++screen.lineCount;
    screen.recordNumbers[static_cast<std::size_t>(n - 1)] = r;
    writeRecordLine(state, n, entry.record);
    entry.dateMark = std::string(1, static_cast<char>('A' + n - 1));
    // Numbers the matches across screens: the third line of the second screen gets the letter C
    // and kLinesPerScreen + 3. Both marks are written into the table's own entry, so they outlast
    // the list.
    entry.codeMark =
        std::to_string((screen.screenNumber - 1) * RecordListScreen::kLinesPerScreen + n);

    // A full screen that ends on the table's last record goes straight to the end of the list.
    // Otherwise recordsRemain means records left to test, not matches found, so the screen after
    // this one can turn out to have no lines.
    if (n < RecordListScreen::kLinesPerScreen || r == count) continue;
    screen.recordsRemain = true;
    if (auto result = readListChoice(state, screen)) return *result;
    // Next screen: the lines go, the letters' column stays clear of the pointer, which
    // keeps its row and is not drawn again.
    ++screen.screenNumber;
    // Only the count is reset; recordNumbers still holds the numbers of the screen before, so a
    // line has to be checked against lineCount before oneRecord looks it up.
    screen.lineCount = 0;
    screen.recordsRemain = false;
    for (int row = kFirstLineRow; row < kFirstLineRow + RecordListScreen::kLinesPerScreen; ++row) {
      state.screen().write(row, kLetterColumn, std::string(73, ' '));
    }
  }

  // The screen number matters as well: an empty later screen follows matches already shown and
  // gets the end line instead of the message.
  if (screen.screenNumber == 1 && screen.lineCount == 0) return showNoRecordsMatch(state);
  promptTone(state);
  setColour(state, ColourRole::TitlePrompt);
  constexpr std::string_view kEndText = "◄ ◄ ◄   E N D   O F   L I S T   ► ► ►";
  // Converted before it is measured: each of the six arrows takes three bytes in UTF-8 but one
  // cell on screen, so the size of kEndText would be 12 too large for centring. The 37 cells also
  // cover the 30 of the SPACEBAR hint on this row.
  const std::string endText = cp437::fromUtf8(kEndText);
  state.screen().write(24, centreColumn(static_cast<int>(endText.size())), endText);
  // No records remain, so SPACE is refused and the result always ends the list.
  return readListChoice(state, screen).value_or(ListResult{});
}

ListResult chooseFromRecordList(ProgramState& state, std::string_view prompt, bool groupAllowed) {
  for (;;) {
    const ListResult result = showRecordList(state, prompt, groupAllowed);
    if (result.kind != ListResult::Kind::HelpShown) return result;
    // Forgets the F1 that ended this round, because readListChoice tests lastKey after
    // handleMenuKey to decide whether help was asked for.
    state.lastKey = 0;
  }
}

}  // namespace korvanel
