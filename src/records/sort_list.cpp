/*
 * Reorders the course table by date, name or code and rewrites the data file in that order.
 * sortList runs a two-field form, turns its answers into a field and a direction, and pairs a copy
 * of every record with its key. sortRecords orders those copies in place while it shows its
 * counters and watches for ESC. After a full sort the data file is written first and the table
 * takes the order afterwards; after a stopped sort the table takes the order reached and the file
 * is not written.
 */
#include "records/sort_list.hpp"

#include <array>
#include <string>
#include <string_view>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/error_locations.hpp"
#include "records/record_file.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/form.hpp"
#include "ui/frame.hpp"
#include "ui/masks.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

// Falls between the brackets that drawSortOptions writes: the label starts at column 16 and its
// "[" lands on 64.
constexpr int kFieldColumn = 65;
constexpr int kSortFieldRow = 11;
constexpr int kDirectionRow = 14;
// The blanks at the end leave room for the 15 characters of writeCounters.
constexpr std::string_view kSortingText = " Sorting . . .                 ";
constexpr int kCounterRow = 11;
constexpr int kCounterColumn = 39;

char capital(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The key text with a-z in capitals only (not upperCase, which also capitalises code-page
// letters): names and codes that hold such letters keep the order they always sorted in.
std::string keyCapitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = capital(c);
  return out;
}

// The labels leave a blank where each choice letter belongs, and the highlighted letters are then
// written into those gaps. Moving a label means moving its letters too.
void drawSortOptions(ProgramState& state) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  setColour(state, ColourRole::TitlePrompt);
  screen.write(6, centreColumn(12), "SORT OPTIONS");
  setColour(state, ColourRole::Text);
  screen.write(kSortFieldRow, 16, "Sort by  ate,  ame, or  ode?                    [ ]");
  screen.write(kDirectionRow, 16, "Sort in  scending or  escending order?          [ ]");
  setColour(state, ColourRole::TextHighlight);
  screen.write(kSortFieldRow, 24, "D");
  screen.write(kSortFieldRow, 30, "N");
  screen.write(kSortFieldRow, 39, "C");
  screen.write(kDirectionRow, 24, "A");
  screen.write(kDirectionRow, 37, "D");
  drawEditKeysLine(state);
}

// The order of adding matters: acceptSortOptions and sortList read the sort key as field 1 and the
// direction as field 2. The starting answers mean date, ascending.
void setUpSortFields(ProgramState&, FieldEditor& editor) {
  editor.fields.clear();
  editor.add("D", 1, kSortFieldRow, kFieldColumn, input_class::sortKey);
  editor.add("A", 1, kDirectionRow, kFieldColumn, input_class::sortOrder);
}

// Back from help the answers come back in capitals.
void restoreSortFields(ProgramState&, FieldEditor& editor) {
  for (FormField& f : editor.fields) f.text = upperCase(f.savedText);
}

// Either field left blank is refused; the user goes on editing.
bool acceptSortOptions(ProgramState& state, FieldEditor& editor) {
  if (trimBlanks(editor.field(1).text).empty() || trimBlanks(editor.field(2).text).empty()) {
    errorBeep(state);
    return false;
  }
  return true;
}

// Needs a text with a non-blank character, since at() throws when the search finds none;
// acceptSortOptions refuses blank answers beforehand. Anything but N or C counts as date.
SortField sortFieldOf(std::string_view text) {
  switch (capital(text.at(text.find_first_not_of(' ')))) {
    case 'N':
      return SortField::Name;
    case 'C':
      return SortField::Code;
    default:
      return SortField::Date;
  }
}

SortDirection directionOf(std::string_view text) {
  return capital(text.at(text.find_first_not_of(' '))) == 'D' ? SortDirection::Descending
                                                              : SortDirection::Ascending;
}

// "### ### ### ###" for the gap, i, j and k, written without building a string: the
// counters change at every step of the sort.
void writeCounters(ScreenModel& screen, int gap, int i, int j, int k) {
  const std::array<int, 4> values{gap, i, j, k};
  for (int v : values) {
    if (v < 0 || v > 999) {
      screen.write(kCounterRow, kCounterColumn, formatWithMask("### ### ### ###", {gap, i, j, k}));
      return;
    }
  }
  std::array<char, 15> text{};
  text.fill(' ');
  for (std::size_t n = 0; n < values.size(); ++n) {
    int v = values[n];
    // Fills a group from its units place leftwards, the units standing at 2, 6, 10 and 14. For 40
    // in the second group, '0' goes to 6 and '4' to 5, and 4 stays blank. The test comes after the
    // write, so 0 still shows one digit, and the limit of 999 keeps a number inside its three
    // places.
    for (std::size_t place = n * 4 + 2;; --place) {
      text[place] = static_cast<char>('0' + v % 10);
      v /= 10;
      if (v == 0) break;
    }
  }
  screen.write(kCounterRow, kCounterColumn, std::string_view(text.data(), text.size()));
}

// The marks stay with their table places; only the records move.
void adoptOrder(RecordTable& table, std::vector<CourseRecord>& records) {
  // The table must have at least as many entries as there are records; the records are moved out,
  // so the vector is spent afterwards.
  for (std::size_t i = 0; i < records.size(); ++i) table.entries[i].record = std::move(records[i]);
}

void stopSort(ProgramState& state) {
  soundAborted(state);
  showMessageBox(state, 10, " ***  Sort Process Aborted by User  *** ");
  waitForKey(state, 18);
  state.abortFlag = true;
}

}  // namespace

// Keys are compared as text, so a date sorts by time only with full-width parts: 2024, 03 and 15
// give "20240315", which stands before "20241101".
std::string sortKey(const CourseRecord& record, SortField field, SortDirection direction) {
  switch (field) {
    case SortField::Date:
      return record.year + record.month + record.day;
    case SortField::Name:
      return keyCapitals(record.courseName);
    case SortField::Code:
      if (trimBlanks(record.codes).empty()) {
        // 0x7f compares above ASCII letters and digits, and a blank compares below them, so among
        // such codes the record ends up last whichever way the sort runs.
        return direction == SortDirection::Ascending ? std::string(1, '\x7f') : std::string(" ");
      }
      return keyCapitals(record.codes);
  }
  return {};
}

bool sortRecords(ProgramState& state, std::vector<SortItem>& items, SortDirection direction) {
  ScreenModel& screen = state.screen();
  Keyboard& keyboard = state.platform.keyboard;
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  showEscToAbort(state, 18);
  showMessageBox(state, 10, kSortingText);
  setColour(state, ColourRole::MessageBoxHighlight);

  const std::string escape = key::plain(key::escape);
  const bool ascending = direction == SortDirection::Ascending;
  const int n = static_cast<int>(items.size());
  // Table numbers from 1, as the counters show them.
  auto at = [&items](int number) -> SortItem& {
    return items[static_cast<std::size_t>(number - 1)];
  };

  // Ten items give gaps of 5, 3, 2 and 1. The last pass, at gap 1, is a plain insertion sort and
  // settles the final order; the wider ones only bring items near their places. With no item or
  // one, the loop is skipped and the sort counts as completed.
  int gap = n;
  while (gap > 1) {
    gap = (gap + 1) / 2;  // floor(gap / 2 + 0.5)
    for (int i = 1; i <= gap; ++i) {
      // Each i starts a chain of items one gap apart, and the limit on j keeps j + gap within the
      // table.
      for (int j = i; j <= n - gap; j += gap) {
        // Taking the item out leaves slot k + gap free, and that stays true through the shifting
        // below: each move fills the free slot and frees the one a gap earlier.
        SortItem held = std::move(at(j + gap));
        int k = j;
        bool stopped = false;
        while (k >= 1) {
          if (keyboard.pollKey() == escape) {
            stopped = true;
            break;
          }
          writeCounters(screen, gap, i, j, k);
          const int order = std::string_view(at(k).key).compare(held.key);
          // An equal key also ends the shifting. Records with equal keys may still change places,
          // because the wider gaps carry items past one another.
          if (ascending ? order <= 0 : order >= 0) break;
          at(k + gap) = std::move(at(k));
          // When k drops below 1 the whole chain has been shifted, and k + gap is then i, its
          // first slot.
          k -= gap;
        }
        // The held item goes back into the free slot before anything else, so a stopped
        // sort loses and doubles nothing.
        at(k + gap) = std::move(held);
        if (stopped) {
          stopSort(state);
          return false;
        }
      }
    }
  }
  return true;
}

void sortList(ProgramState& state) {
  state.keepFields = false;
  if (state.dataFileEmpty) {
    showFileEmpty(state, "SORT");
    return;
  }
  if (!dataFileWritable(state)) return;

  FormScreen form;
  form.helpTopic = "SORTING CEU RECORDS";
  form.draw = drawSortOptions;
  form.setUpFields = setUpSortFields;
  form.restoreFields = restoreSortFields;
  FormStore store;
  store.accept = acceptSortOptions;
  FieldEditor editor;
  if (runForm(state, editor, form, store) != FormOutcome::Stored) return;
  const SortField field = sortFieldOf(editor.field(1).text);
  const SortDirection direction = directionOf(editor.field(2).text);

  // The sort works on a copy: the table takes the new order only once the data file
  // holds it (or, when the user stops the sort, the order reached so far).
  RecordTable& table = state.records;
  const int n = table.recordCount();
  openProgressBox(state, " Preparing Data for Sorting . . . ");
  std::vector<SortItem> items;
  items.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    // The key is built once here and travels with the record, so the comparisons need not build it
    // again.
    const CourseRecord& record = table.entries[static_cast<std::size_t>(i - 1)].record;
    items.push_back({record, sortKey(record, field, direction)});
    updateProgress(state, i, n);
  }

  const bool completed = sortRecords(state, items, direction);
  std::vector<CourseRecord> sorted;
  sorted.reserve(items.size());
  for (SortItem& item : items) sorted.push_back(std::move(item.record));
  if (!completed) {
    // stopSort has set the flag; it is cleared here so that the stop ends with this sort and does
    // not reach the caller.
    state.abortFlag = false;
    adoptOrder(table, sorted);
    return;
  }
  openProgressBox(state, " Saving Sorted List to CEU File . . . ");
  // This moves the records out of `sorted`, so it may run only after rewriteDataFile has finished
  // reading them.
  const auto adopt = [&] { adoptOrder(table, sorted); };
  if (!followUnconfirmedWrite([&] { return rewriteDataFile(state, sorted, loc::sortSave); },
                              adopt)) {
    return;
  }
  adopt();
  soundCompleted(state);
}

}  // namespace korvanel
