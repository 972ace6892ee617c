/*
 * Drives the filter forms and the filters menu with a scripted keyboard, then checks the stored
 * settings, the screen cells and the recorded tones. Keys have to be queued before the form or
 * menu is called, because the call reads them while it runs. A form returns on ESC or once its
 * input is accepted; when the script runs dry, ScriptExhausted is thrown instead, and the open
 * screen stays there to be inspected. GoogleTest builds a new fixture for each test, but the rows
 * of a table inside one test share its state, so some loops set it again.
 */
#include <string>
#include <vector>

#include "core/record_filters.hpp"
#include "reports/filter_texts.hpp"
#include "reports/filters_menu.hpp"
#include "reports_fixture.hpp"
#include "ui/box.hpp"

namespace korvanel::reportstest {
namespace {

using FiltersTest = ReportsTest;

// Month, day and year go in as typed text and come out with two, two and four digits. Blanks
// before, after or inside the digits are dropped: "1 " becomes 01, and "1 2" becomes 12, not 01 or
// 02.
TEST(NormaliseFilterDate, LeadingZerosFromTheValue) {
  struct Case {
    const char* month;
    const char* day;
    const char* year;
    const char* expected;  // month day year
  };
  const Case cases[] = {
      {"5", "7", "1995", "05 07 1995"},
      {"05", "07", "1995", "05 07 1995"},
      {" 5", "7 ", "1995", "05 07 1995"},
      {"12", "31", "2099", "12 31 2099"},
      {"1 ", " 1", "1901", "01 01 1901"},
      // An inner blank is read past by the value, so it never reaches the date key.
      {"1 2", "1 5", "19 95", "12 15 1995"},
  };
  for (const Case& c : cases) {
    const FilterDate d = normaliseFilterDate(c.month, c.day, c.year);
    EXPECT_EQ(d.month + " " + d.day + " " + d.year, c.expected) << c.month << "/" << c.day;
  }
}

TEST_F(FiltersTest, StatusTextsUseTheLongDates) {
  const FilterDate may5{"05", "05", "1995"};
  const FilterDate sep10{"09", "10", "1994"};
  const FilterDate sep30{"09", "30", "1995"};
  EXPECT_EQ(priorToText(state, may5), "All Prior to May 5, 1995");
  EXPECT_EQ(afterText(state, may5), "All After May 5, 1995");
  EXPECT_EQ(betweenText(state, sep10, sep30), "September 10, 1994 to September 30, 1995");
  // Eighteen characters, " to " and eighteen more make 40. On the menu's last line the date text
  // starts in column 14 and the code part in column 54, so no cell is left over.
  EXPECT_EQ(betweenText(state, sep10, sep30).size(), 40u) << "the longest text fills its place";
}

// The form screens -------------------------------------------------------------------

struct Shown {
  int row, column;
  std::string text;
};

void expectShown(const ReportsTest& t, const std::vector<Shown>& shown) {
  for (const Shown& s : shown) {
    // The width is counted in screen cells, not bytes: a character such as │ takes one cell but
    // several bytes in UTF-8, and size() would read on past the text.
    EXPECT_EQ(t.at(s.row, s.column, cellsOf(s.text)), s.text) << s.row << "," << s.column << "\n"
                                                              << t.dump();
  }
}

// The code field is five cells wide, so the stored "XY" shows with three blanks behind it. ESC has
// to be in the script already, or the call would end in ScriptExhausted instead of returning.
TEST_F(FiltersTest, CodeFormShowsItsTextAndStartsWithTheCodeFilter) {
  state.filters.codeFilter = "XY";
  state.filters.codeFilterText = "XY";
  keys().pressPlain(key::escape);
  editCodeFilter(state);
  expectShown(*this, {
                         {4, 32, "SET CODE FILTER"},
                         {7, 6, "Enter the code(s) that are to be used to select CE records."},
                         {11, 6, "not the same as CeN or cen.  Up to 5 characters may be entered."},
                         {13, 6, "To remove the code filter, delete all characters."},
                         {16, 26, "Enter Code Filter:"},
                         {16, 50, "XY   "},
                     });
  EXPECT_EQ(coloursAt(4, 32), role(ColourRole::TitlePrompt));
  EXPECT_EQ(coloursAt(7, 6), role(ColourRole::Text));
  EXPECT_EQ(at(25, 1, 6), "◄─/─► ") << "the edit-keys line";
  EXPECT_EQ(state.filters.codeFilterText, "XY") << "ESC changes nothing";
  EXPECT_TRUE(tp.speaker.tones.empty());
}

TEST_F(FiltersTest, CodeFormNeverStartsWithNone) {
  keys().pressPlain(key::escape);
  editCodeFilter(state);
  EXPECT_EQ(at(16, 50, 5), "     ");
}

// ENTER and F10 both accept the field. The text is then cut at the right but not at the left: A, B
// gives "AB" without the field's blanks, while a blank and A stay " A". An empty field, a blank
// one and the word NONE all end as an empty codeFilter with the text NONE.
TEST_F(FiltersTest, CodeFormAcceptance) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string codeFilter;
    std::string codeFilterText;
  };
  const std::string enter = key::plain(key::enter);
  const std::string f10 = key::extended(key::f10);
  const std::string ctrlD = key::plain(key::ctrlD);
  const Case cases[] = {
      {"typed and ENTER", {"A", "B", enter}, "AB", "AB"},
      {"trailing blanks go after F10 too", {"A", "B", f10}, "AB", "AB"},
      {"a leading blank is kept", {" ", "A", enter}, " A", " A"},
      {"case is kept", {"a", "B", enter}, "aB", "aB"},
      {"an emptied field removes the filter", {ctrlD, enter}, "", "NONE"},
      {"all blanks remove it", {" ", " ", f10}, "", "NONE"},
      {"NONE is no filter", {"N", "O", "N", "E", enter}, "", "NONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filter, result, records and tones are set afresh because a removal in one row would leave
    // cleared marks for the next. No expected text holds a Q, so a remnant of the old filter would
    // show.
    state.filters.codeFilter = "Q";
    state.filters.codeFilterText = "Q";
    state.filters.codeResult = "SKIP";
    useRecords({numbered(1), numbered(2)});
    for (TableEntry& e : state.records.entries) e.codeMark = e.dateMark = "SKIP";
    tp.speaker.tones.clear();
    for (const std::string& k : c.keys) keys().press(k);
    editCodeFilter(state);
    EXPECT_EQ(state.filters.codeFilter, c.codeFilter);
    EXPECT_EQ(state.filters.codeFilterText, c.codeFilterText);
    EXPECT_EQ(tp.speaker.tones, kCompleted);
    // Removal has to wipe the code marks and codeResult, or records would stay marked by a filter
    // that is gone. A new code leaves both as they were: the form stores the filter without
    // judging the records again.
    const bool removed = c.codeFilterText == "NONE";
    for (const TableEntry& e : state.records.entries) {
      EXPECT_EQ(e.codeMark, removed ? "" : "SKIP") << "a removed filter leaves no marks";
      EXPECT_EQ(e.dateMark, "SKIP") << "the date marks are not the code filter's";
    }
    EXPECT_EQ(state.filters.codeResult, removed ? "" : "SKIP");
    EXPECT_EQ(state.filters.dateFilterText, "NONE") << "the date filter is untouched";
  }
}

// Prior to edits the end bound and After the beginning bound; Between shows both. The six values
// differ from one another, so a field filled from the wrong bound is noticed.
TEST_F(FiltersTest, DateFormsShowTheirTextAndTheCurrentBounds) {
  state.filters.beginMonth = "03";
  state.filters.beginDay = "04";
  state.filters.beginYear = "1990";
  state.filters.endMonth = "11";
  state.filters.endDay = "12";
  state.filters.endYear = "1999";
  struct Case {
    const char* name;
    void (*form)(ProgramState&);
    std::vector<Shown> shown;
  };
  const Case cases[] = {
      {"prior to",
       editDatePriorTo,
       {{6, 32, "SET DATE FILTER"},
        {9, 6, "Enter the date at which you wish record processing to END.  All"},
        {11, 6, "and calculations, and all those after that date will be ignored."},
        {14, 22, "Enter Ending Date:"},
        {14, 44, "11/12/1999"}}},
      {"after",
       editDateAfter,
       {{6, 32, "SET DATE FILTER"},
        {9, 6, "Enter the date at which you wish record processing to BEGIN.  All"},
        {11, 6, "and calculations, and all those before that date will be ignored."},
        {14, 21, "Enter Beginning Date:"},
        {14, 46, "03/04/1990"}}},
      {"between",
       editDateBetween,
       {{4, 32, "SET DATE FILTER"},
        {7, 6, "Enter the date range between which you wish record to be processed."},
        {10, 6, "be ignored."},
        {13, 21, "Enter Beginning Date:"},
        {13, 46, "03/04/1990"},
        {15, 21, "Enter Ending Date:"},
        {15, 46, "11/12/1999"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FilterSettings before = state.filters;
    keys().pressPlain(key::escape);
    c.form(state);
    expectShown(*this, c.shown);
    EXPECT_EQ(state.filters.dateFilterText, before.dateFilterText);
    EXPECT_EQ(state.filters.beginYear, before.beginYear);
    EXPECT_EQ(state.filters.endYear, before.endYear);
  }
}

// Types a date over the three fields of a date row (each typed fully, so the editor
// moves on by itself).
void typeDate(testing::ScriptedKeyboard& k, const std::string& mm, const std::string& dd,
              const std::string& yyyy) {
  k.type(mm).type(dd).type(yyyy);
}

// An open side is stored as the limit of the valid range, not left empty. The old beginning year
// 1990 has to give way to 01/01/1901, otherwise the bounds would contradict the text "All Prior to
// May 7, 1995".
TEST_F(FiltersTest, PriorToSetsTheEndAndResetsTheBeginning) {
  state.filters.beginYear = "1990";
  state.filters.codeFilterText = "AB";
  // The blanks after 5 and 7 fill the two-cell fields so that the cursor moves on. They are gone
  // from the stored bound, which holds 05 and 07.
  typeDate(keys(), "5 ", "7 ", "1995");
  keys().pressExtended(key::f10);
  editDatePriorTo(state);
  const FilterSettings& f = state.filters;
  EXPECT_EQ(f.beginMonth + f.beginDay + f.beginYear, "01011901");
  EXPECT_EQ(f.endMonth + f.endDay + f.endYear, "05071995");
  EXPECT_EQ(f.dateFilterText, "All Prior to May 7, 1995");
  EXPECT_EQ(f.codeFilterText, "AB") << "the code filter is untouched";
  EXPECT_EQ(tp.speaker.tones, kCompleted);
}

TEST_F(FiltersTest, AfterSetsTheBeginningAndResetsTheEnd) {
  state.filters.endYear = "1999";
  typeDate(keys(), "12", "25", "1996");
  keys().pressExtended(key::f10);
  editDateAfter(state);
  const FilterSettings& f = state.filters;
  EXPECT_EQ(f.beginMonth + f.beginDay + f.beginYear, "12251996");
  EXPECT_EQ(f.endMonth + f.endDay + f.endYear, "12312099");
  EXPECT_EQ(f.dateFilterText, "All After December 25, 1996");
}

// The beginning may equal the end: the second row gives February 29, 1996 twice and is accepted,
// 1996 being a leap year. The bounds checked after the loop are the ones this last row left.
TEST_F(FiltersTest, BetweenSetsBothBoundsAndAcceptsOneDay) {
  struct Case {
    const char* begin[3];
    const char* end[3];
    const char* text;
  };
  const Case cases[] = {
      {{"09", "10", "1994"}, {"09", "30", "1995"}, "September 10, 1994 to September 30, 1995"},
      {{"2 ", "29", "1996"}, {"2 ", "29", "1996"}, "February 29, 1996 to February 29, 1996"},
  };
  for (const Case& c : cases) {
    typeDate(keys(), c.begin[0], c.begin[1], c.begin[2]);
    typeDate(keys(), c.end[0], c.end[1], c.end[2]);
    keys().pressExtended(key::f10);
    editDateBetween(state);
    EXPECT_EQ(state.filters.dateFilterText, c.text);
  }
  const FilterSettings& f = state.filters;
  EXPECT_EQ(f.beginMonth + f.beginDay + f.beginYear, "02291996");
  EXPECT_EQ(f.endMonth + f.endDay + f.endYear, "02291996");
}

// A refused date neither closes the form nor reaches the settings. After F10 the form beeps, shows
// its message and waits for another key; the script has none, so the exception proves that the
// form was still open.
TEST_F(FiltersTest, RefusedDatesKeepTheFormOpenWithTheTypedTexts) {
  struct Case {
    const char* name;
    void (*form)(ProgramState&);
    int titleRow;
    int dateRow, monthColumn;        // of the first date
    std::vector<const char*> dates;  // month, day, year texts of each date row
    const char* message;
  };
  // One thing is wrong per row: month 13; February 29 in 1997, which is no leap year and has a
  // message of its own; April 31, though April has 30 days; 1900, one below the lowest year; and a
  // beginning one day after the end.
  const Case cases[] = {
      {"prior to", editDatePriorTo, 6, 14, 44, {"13", "01", "1995"}, " ***  Invalid Month  *** "},
      {"after", editDateAfter, 6, 14, 46, {"02", "29", "1997"}, " ***  Invalid Leap Year  *** "},
      {"between, first date",
       editDateBetween,
       4,
       13,
       46,
       {"04", "31", "1995", "01", "01", "1996"},
       " ***  Invalid Day of Month  *** "},
      {"between, second date",
       editDateBetween,
       4,
       13,
       46,
       {"01", "01", "1995", "12", "31", "1900"},
       " ***  Year Out of Range (Valid Dates = 1901-2099)  *** "},
      {"between, beginning after the end",
       editDateBetween,
       4,
       13,
       46,
       {"01", "02", "1995", "01", "01", "1995"},
       " ***  Beginning Date Before Ending Date  *** "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FilterSettings before = state.filters;
    tp.speaker.tones.clear();
    for (const char* text : c.dates) keys().type(text);
    keys().pressExtended(key::f10);
    EXPECT_THROW(c.form(state), ScriptExhausted) << "the form stays open";
    const std::string message = c.message;
    // The message box moves with the form: title row 6 puts its top at 20 and the message at 21,
    // title row 4 gives 18 and 19.
    const int top = c.titleRow + 14;
    EXPECT_EQ(at(top + 1, centreColumn(static_cast<int>(message.size())),
                 static_cast<int>(message.size())),
              message)
        << dump();
    EXPECT_EQ(coloursAt(top + 1, centreColumn(static_cast<int>(message.size()))),
              role(ColourRole::ErrorBoxText));
    EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kBeep});
    // The typed texts are still in the fields.
    EXPECT_EQ(at(c.dateRow, c.monthColumn, 10),
              std::string(c.dates[0]) + "/" + c.dates[1] + "/" + c.dates[2]);

    // The exception has ended the first call, so this one opens the form again. `before` was
    // copied ahead of both calls and would also reveal a refused date stored by the first.
    keys().pressPlain(key::escape);
    c.form(state);
    EXPECT_EQ(state.filters.dateFilterText, before.dateFilterText) << "ESC after a refusal";
    EXPECT_EQ(state.filters.beginYear + state.filters.endYear, before.beginYear + before.endYear);
  }
}

// Marks and results of both filters start as SKIP and have to end up empty along with the
// settings. The queued x answers the pause, without which the call would not return.
TEST_F(FiltersTest, RemoveAllFiltersClearsEverythingAndSaysSo) {
  useRecords({numbered(1), numbered(2)});
  for (TableEntry& e : state.records.entries) e.codeMark = e.dateMark = "SKIP";
  state.filters.codeFilter = "AB";
  state.filters.codeFilterText = "AB";
  state.filters.dateFilterText = "All After May 5, 1995";
  state.filters.beginYear = "1995";
  state.filters.codeResult = state.filters.dateResult = "SKIP";
  keys().type("x");
  removeAllFilters(state);
  const FilterSettings none;
  EXPECT_EQ(state.filters.codeFilter, none.codeFilter);
  EXPECT_EQ(state.filters.codeFilterText, "NONE");
  EXPECT_EQ(state.filters.dateFilterText, "NONE");
  EXPECT_EQ(state.filters.beginYear, "1901");
  EXPECT_EQ(state.filters.codeResult + state.filters.dateResult, "");
  for (const TableEntry& e : state.records.entries) EXPECT_EQ(e.codeMark + e.dateMark, "");
  EXPECT_EQ(tp.speaker.tones, kCompleted);

  // The box and the pause, before the key is pressed.
  keys().type("x");
  tp.speaker.tones.clear();
  // Nothing is queued on this second platform, so the pause finds no key and throws while the box
  // is still on its screen.
  testing::TestPlatform other;
  ProgramState s(other.platform);
  s.options = state.options;
  EXPECT_THROW(removeAllFilters(s), ScriptExhausted);
  EXPECT_EQ(textAt(other.screen, 11, centreColumn(31), 31), " ***  All Filters Removed  *** ");
  EXPECT_EQ(textAt(other.screen, 19, 23, 34), " Strike any key to continue . . . ");
  EXPECT_EQ(other.speaker.tones, kCompleted) << "the sound comes before the pause";
}

// Goes from the menu to a form and back: 3 opens Between, the dates and F10 are accepted, and the
// menu is drawn again. Its next read finds no key and throws, so the cells checked here come from
// that second drawing.
TEST_F(FiltersTest, MenuShowsItsItemsAndTheNewFilterAfterAForm) {
  keys().type("3");
  typeDate(keys(), "09", "10", "1994");
  typeDate(keys(), "09", "30", "1995");
  keys().pressExtended(key::f10);
  EXPECT_THROW(runFiltersMenu(state), ScriptExhausted);
  expectShown(*this, {
                         {7, 27, " F I L T E R S   M E N U "},
                         {11, 12, "1  Prior to a Date"},
                         {13, 12, "2  After a Date"},
                         {15, 12, "3  Between Two Dates"},
                         {11, 48, "4  Matching Code"},
                         {13, 48, "5  None (Process All)"},
                         {15, 48, "6  Return to Main Menu"},
                         {25, 1, "Filters│Date="},
                         {25, 14, "September 10, 1994 to September 30, 1995"},
                         {25, 54, "│Code=NONE"},
                         {25, 65, "ƒ1=Help│ESC=Back"},
                     });
  EXPECT_EQ(coloursAt(25, 14), role(ColourRole::DataField));
  EXPECT_EQ(coloursAt(25, 53), role(ColourRole::DataField));
  EXPECT_EQ(coloursAt(11, 12), role(ColourRole::TextHighlight));
}

TEST_F(FiltersTest, MenuKeysOpenTheirFormsAndLeave) {
  struct Case {
    std::string key;
    const char* shown;  // empty: the menu was left
  };
  // Each form is known by a text of its own: the date labels alone would not tell
  // Prior to and After from Between.
  const Case cases[] = {
      {"1", "processing to END"},
      {"p", "processing to END"},
      {"2", "processing to BEGIN"},
      {"A", "processing to BEGIN"},
      {"3", "date range between"},
      {"b", "date range between"},
      {"m", "Enter Code Filter:"},
      {"4", "Enter Code Filter:"},
      {"5", "All Filters Removed"},
      {"N", "All Filters Removed"},
      {"6", ""},
      {"r", ""},
      {key::plain(key::escape), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    keys().press(c.key);
    // These keys leave the menu, so the call has to return by itself. If it read another key
    // instead, the empty script would throw and fail the test.
    if (*c.shown == '\0') {
      runFiltersMenu(state);  // returns
      continue;
    }
    EXPECT_THROW(runFiltersMenu(state), ScriptExhausted);
    EXPECT_TRUE(screenShows(c.shown)) << dump();
  }
}

TEST_F(FiltersTest, MenuHelpIsItsOwnTopic) {
  std::vector<std::string> topics;
  state.showHelp = [&topics](ProgramState& s) { topics.push_back(s.helpTopic); };
  // F1 asks for the topic of the current screen, F2 for the editing keys and F3 for the tips. The
  // script asks once in the menu, three times in the code form, goes back with ESC and asks again
  // in a date form.
  keys()
      .pressExtended(key::f1)
      .type("4")
      .pressExtended(key::f1)
      .pressExtended(key::f2)
      .pressExtended(key::f3)
      .pressPlain(key::escape)
      .type("1")
      .pressExtended(key::f1);
  EXPECT_THROW(runFiltersMenu(state), ScriptExhausted);
  EXPECT_EQ(topics, (std::vector<std::string>{"FILTERS MENU", "USING CODE FILTERS", "EDITING KEYS",
                                              "EDITING TIPS", "USING DATE FILTERS"}));
}

}  // namespace
}  // namespace korvanel::reportstest
