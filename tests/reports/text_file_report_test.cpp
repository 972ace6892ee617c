/*
 * Drives the form that saves a report as a text file, then compares the file in a temporary
 * directory with text built here byte for byte. A script follows the program's order: the form's
 * keys, an answer if the file exists, one idle look at the keyboard for each record passed, and a
 * key for the closing box. A script that stops early ends in ScriptExhausted and leaves the form
 * or box on the screen to be read. Further tests make file calls fail and check that the earlier
 * report survives, and the last two set up their own platform to show long and accented
 * directories.
 */
#include "reports/text_file_report.hpp"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/posix_files.hpp"
#include "reports_fixture.hpp"

namespace korvanel::reportstest {
namespace {

// 0xCD is the double line in code page 437, one byte for each cell. The rule is therefore 82 bytes
// with its CR LF, where the UTF-8 form of the same rule is longer.
const std::string kRule = std::string(80, '\xCD') + "\r\n";

// The three records differ on purpose: ordinary values, empty or blank values that must print as
// zeros and take no remarks line, and a code-page letter with remarks that start with two blanks.
// Their sums are 3.5 units, 35.0 hours and 57.50 of cost. The blank after \x82 also ends the hex
// escape, which would otherwise take in a following hex digit.
std::vector<CourseRecord> fixtureRecords() {
  return {
      course("03", "07", "1996", "Infection Control Update", "1.5", "15", "45.00", "AB",
             "evening class"),
      course("11", "30", "1995", "<<< No Course Name Entered >>>", "", "0.0", "", "", "  "),
      course("01", "02", "1997", "Caf\x82 Ethics", "2", "20", "12.5", "WXYZ", "  two  blanks"),
  };
}

// The heading as the file shows it for today's date, March 5, 1994.
std::string heading(const std::string& file, const std::string& code, const std::string& date) {
  // The three arguments are the parts that vary between the tests. The name and the date are fixed
  // here, so a test that changes the user's name has to build its first line itself.
  return "Ann Smith                          KORVANEL                       March 5, 1994\r\n"
         "\r\n"
         "\r\n" +
         kRule + "     File:" + std::string(14, ' ') + file + "\r\n" +
         "     Code Filter:" + std::string(7, ' ') + code + "\r\n" +
         "     Date Filter:" + std::string(7, ' ') + date + "\r\n" + kRule +
         "   Date            Course Name/Remarks         Units    Hours     $ Cost   Codes\r\n" +
         kRule;
}

// Remarks start under the course name, 13 characters in: 10 for the date and 3 for the gap.
const std::string kRecord1 =
    "03/07/1996   Infection Control Update            1.5     15.0     45.00     AB\r\n"
    "             evening class\r\n";
// The empty code still leaves the five blanks in front of it, so this line ends in blanks before
// its CR LF. An editor or tool that trims them would break the comparison.
const std::string kRecord2 =
    "11/30/1995   <<< No Course Name Entered >>>      0.0      0.0      0.00     \r\n";
// The remarks keep their own two leading blanks after the 13 of the indent, which makes 15, and
// the double blank inside them stays too.
const std::string kRecord3 =
    "01/02/1997   Caf\x82 Ethics                         2.0     20.0     12.50     WXYZ\r\n"
    "               two  blanks\r\n";

// The numbers arrive with their leading blanks, so each test states the alignment as well as the
// value. The dollar sign is added here and stands in front of the padding of the cost.
std::string totals(const char* count, const char* units, const char* hours, const char* cost) {
  return kRule + "     Total Courses:" + count + "\r\n" + "     Total Units:" + units + "\r\n" +
         "     Total Hours:" + hours + "\r\n" + "     Total Cost:                 $" + cost +
         "\r\n" + kRule;
}

// The C library's converter, so that the report is held to a code-page table we did not
// write; nothing when the input is not valid in `from`.
std::optional<std::string> converted(const char* from, const char* to, const std::string& in) {
  // iconv_open takes the target first and the source second, the reverse of this function's
  // parameters.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "no converter from " << from << " to " << to;
    return std::nullopt;
  }
  // Four bytes for each input byte is enough for both uses: ASCII grows from one byte to four in
  // UTF-32, and a code-page byte becomes at most three in UTF-8. The output can therefore not run
  // short and be mistaken for bad input.
  std::string out(in.size() * 4 + 16, '\0');
  // iconv asks for a pointer to non-const characters although it does not change the input, hence
  // the cast. It moves both pointers and counts down both lengths as it goes.
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // An error or leftover input means that the text is not whole and valid in the source encoding.
  // The descriptor is closed before this test, so neither return leaks it.
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  // outLeft is the unused tail of the buffer; cutting it off leaves just the converted bytes.
  out.resize(out.size() - outLeft);
  return out;
}

// The three fixture records are in place before each test body, and a test that needs others
// replaces them with useRecords.
struct TextFileTest : ReportsTest {
  TextFileTest() { useRecords(fixtureRecords()); }

  // The form accepted as it stands, the pass over `records` records without a key, and
  // the key that ends the closing box.
  void acceptAndFinish(int records) {
    // The count is of records read, not of records selected, since the pass looks at the keyboard
    // once for each. With a count too small the pass itself would meet the x, and the closing box
    // would be left without its key.
    keys().pressExtended(key::f10).idle(records).type("x");
    saveReportAsText(state);
  }
};

TEST_F(TextFileTest, TheWholeFileByteForByte) {
  // Every column is always written: the print options and the report title play no part.
  for (std::string* flag : {&state.options.printUnits, &state.options.printRemarks,
                            &state.options.printTotals, &state.options.printCodes}) {
    *flag = " ";
  }
  // The options and the title are set to values that would show if the report used them.
  state.options.reportTitle = "A TITLE NOT IN THE FILE";
  acceptAndFinish(3);
  EXPECT_EQ(dir.readFile("KORVANEL.TXT"),
            heading("Data", "NONE", "NONE") + kRecord1 + kRecord2 + kRecord3 +
                totals("                       3", "                       3.5",
                       "                      35.0", "    57.50"));
  EXPECT_EQ(tp.speaker.tones, kCompleted);
}

TEST_F(TextFileTest, TheFileIsInTheEncodingOfTheLocaleTheProgramStartedIn) {
  // Rules, a code-page "é" (0x82) and a remark, the report finished and cut short by ESC.
  const std::string whole = heading("Data", "NONE", "NONE") + kRecord1 + kRecord2 + kRecord3 +
                            totals("                       3", "                       3.5",
                                   "                      35.0", "    57.50");
  // A report cut short holds the heading and the finished records, without totals or a closing
  // rule.
  const std::string cutShort = heading("Data", "NONE", "NONE") + kRecord1;
  struct Case {
    ReportEncoding encoding;
    bool escAfterOne;
    std::string cp437File;  // what the file holds in code page 437
  };
  const Case cases[] = {
      {ReportEncoding::cp437, false, whole},
      {ReportEncoding::utf8, false, whole},
      {ReportEncoding::utf8, true, cutShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoding == ReportEncoding::utf8 ? "UTF-8" : "CP437") +
                 (c.escAfterOne ? ", ESC" : ""));
    state.reportEncoding = c.encoding;
    // Without this the second and third cases would meet the overwrite question, for which their
    // scripts hold no answer.
    std::filesystem::remove(dir / "KORVANEL.TXT");
    if (c.escAfterOne) {
      // One idle look lets the first record through and ESC is found at the second. The x then
      // closes the abort box, so the call returns and the file can be read.
      keys().pressExtended(key::f10).idle(1).pressPlain(key::escape).type("x");
    } else {
      keys().pressExtended(key::f10).idle(3).type("x");
    }
    saveReportAsText(state);
    const std::string file = dir.readFile("KORVANEL.TXT");
    if (c.encoding == ReportEncoding::cp437) {
      EXPECT_EQ(file, c.cp437File) << "byte for byte as ever";
      continue;
    }
    // The conversion serves as a check only: it gives a value just when the whole file is valid
    // UTF-8.
    EXPECT_TRUE(converted("UTF-8", "UTF-32LE", file).has_value()) << "valid UTF-8";
    // If the expected text itself could not be converted, "?" takes its place and the comparison
    // fails instead of throwing.
    EXPECT_EQ(file, converted("IBM437", "UTF-8", c.cp437File).value_or("?"));
    std::string doubleRule;
    for (int i = 0; i < 80; ++i) doubleRule += "\u2550";
    EXPECT_NE(file.find("\r\n" + doubleRule + "\r\n"), std::string::npos)
        << "a rule is 80 double lines, CR LF kept";
    // The accented letter is in the third record, which the run stopped by ESC does not reach.
    if (!c.escAfterOne) {
      EXPECT_NE(file.find("Caf\u00e9 Ethics"), std::string::npos);
    }
  }
}

TEST_F(TextFileTest, TheFiltersChooseTheRecordsAndNameThemselves) {
  // Only the first record passes both filters: its code AB holds a B and its date is in March
  // 1996. The second is from 1995 and has no code; the third is late enough, but WXYZ has no B.
  state.filters.codeFilter = state.filters.codeFilterText = "B";
  // This text is what the heading prints. The begin year, month and day below are what choose the
  // records, so a test has to set both in agreement.
  state.filters.dateFilterText = "All After January 1, 1996";
  state.filters.beginYear = "1996";
  state.filters.beginMonth = state.filters.beginDay = "01";
  acceptAndFinish(3);
  EXPECT_EQ(dir.readFile("KORVANEL.TXT"),
            heading("Data", "B", "All After January 1, 1996") + kRecord1 +
                totals("                       1", "                       1.5",
                       "                      15.0", "    45.00"));
}

TEST_F(TextFileTest, TheArchiveIsNamedAndReadFromDisk) {
  // The archive gets just the second fixture record while the table still holds three, so a report
  // made from the table would show itself at once.
  dir.writeFile(kArchiveFileName, fileOf({fixtureRecords()[1]}));
  state.reportFile = kArchiveFileName;
  acceptAndFinish(1);
  EXPECT_EQ(dir.readFile("KORVANEL.TXT"),
            heading("Archive", "NONE", "NONE") + kRecord2 +
                totals("                       1", "                       0.0",
                       "                       0.0", "     0.00"));
}

TEST_F(TextFileTest, TheFormShowsTheDirectoryAndTheDefaultName) {
  EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
  EXPECT_EQ(at(6, 31, 17), "SAVE TO TEXT FILE") << dump();
  EXPECT_EQ(at(9, 6, 68), "Enter the name of the file where you wish the text file to be saved.");
  EXPECT_EQ(at(10, 30, 12), "KORVANEL.TXT");
  EXPECT_EQ(coloursAt(10, 30), role(ColourRole::TextHighlight));
  EXPECT_EQ(coloursAt(10, 6), role(ColourRole::Text));
  const std::string path = tp.files->directoryPath();
  // Where the temporary directory's path is too long for the row (TMPDIR), its end shows.
  if (path.size() <= 61) {
    EXPECT_EQ(at(12, 6, static_cast<int>(path.size()) + 14), "directory of " + path + ".");
  } else {
    EXPECT_EQ(at(12, 6, 16), "directory of ...") << dump();
  }
  EXPECT_EQ(coloursAt(12, 19), role(ColourRole::TextHighlight));
  EXPECT_EQ(at(15, 28, 23), "Filename:  KORVANEL.TXT");
}

TEST_F(TextFileTest, NamesAreUpperCasedAndWrittenBackIntoTheFields) {
  // The keys are queued here and read during the call below, so REPORT.L does exist by the time
  // the name is accepted. The typed l replaces the whole default extension TXT.
  keys().type("report").pressPlain(key::enter).type("l").pressPlain(key::enter);
  // ENTER in the last field accepts "report" and "l" (trailing blanks dropped): the name
  // stands in the fields in capitals; the existing REPORT.L makes the program ask.
  dir.writeFile("REPORT.L", "old");
  // The answer n leads back to the form, where the script runs out with the accepted name in its
  // fields. The name is padded to 8 cells and the extension to 3.
  keys().type("n");
  EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
  EXPECT_EQ(at(15, 39, 12), "REPORT  .L  ") << dump();
  EXPECT_EQ(dir.readFile("REPORT.L"), "old");
}

TEST_F(TextFileTest, ALowerCaseNameGivesAnUpperCaseFile) {
  keys().type("report").pressPlain(key::enter).pressPlain(key::enter).idle(3).type("x");
  saveReportAsText(state);
  // The exact list of names also shows that neither a lower-case file nor a temporary one is left
  // beside the report.
  EXPECT_EQ(dir.fileNames(), (std::vector<std::string>{"REPORT.TXT", "korvanel.dat"}));
  EXPECT_TRUE(dir.readFile("REPORT.TXT").ends_with(kRule));
}

TEST_F(TextFileTest, TheProgramsOwnFilesAreRefused) {
  const char* reserved[] = {"EXE", "ERR", "IDX", "HLP", "CFG", "DAT",
                            "ARC", "BAK", "JNL", "dat", "Bak", "jnl"};
  for (const char* ext : reserved) {
    SCOPED_TRACE(ext);
    // The name is given in lower case with blanks around it, so the check must trim it and ignore
    // case before it compares.
    EXPECT_TRUE(isReservedReportName(" korvanel ", ext));
    tp.speaker.tones.clear();
    // No key is needed between the two texts: the eight letters fill the name field and typing
    // goes on in the extension.
    keys().type("korvanel").type(ext).pressExtended(key::f10);
    EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
    EXPECT_EQ(at(19, 23, 34), " ***  File In Use by KORVANEL *** ") << dump();
    EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kBeep});
    std::string upper = ext;
    // std::toupper is undefined for negative values, so the character goes through unsigned char
    // first.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(at(15, 39, 12), "KORVANEL." + upper) << "the fields hold the name in capitals";
    EXPECT_EQ(dir.readFile("korvanel.dat"), fileOf(fixtureRecords())) << "nothing written";
  }
  // The extension has to match as a whole, so DA is allowed although DAT is not; the same holds
  // below for the name KORVANE.
  for (const char* allowed : {"TXT", "DOC", "DA", ""}) {
    EXPECT_FALSE(isReservedReportName("KORVANEL", allowed)) << allowed;
  }
  EXPECT_FALSE(isReservedReportName("KORVANE", "DAT"));
}

// A name part left empty (or pasted with a leading dot) would make a hidden file such as
// .TXT: refused with a beep, the form stays open, and a name typed then is written.
TEST_F(TextFileTest, ANameWithoutANamePartIsRefused) {
  struct Case {
    const char* what;
    std::string clipboard;
    std::string extension;  // typed into the second field; empty: left as it is
  };
  // An empty clipboard stands for clearing the name field with CTRL-D, a filled one for pasting
  // over it with CTRL-P. The second case shows that a new extension does not make up for an empty
  // name.
  const Case cases[] = {
      {"the name part cleared", "", ""},
      {"cleared, another extension", "", "DOC"},
      {"a pasted name with a leading dot", ".HIDDEN", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.fieldClipboard = c.clipboard;
    tp.speaker.tones.clear();
    keys().press(key::plain(c.clipboard.empty() ? key::ctrlD : key::ctrlP));
    if (!c.extension.empty()) keys().pressPlain(key::tab).type(c.extension);
    keys().pressExtended(key::f10);
    EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
    EXPECT_EQ(centredAt(19, " ***  You Must Enter a File Name  *** "),
              " ***  You Must Enter a File Name  *** ")
        << dump();
    EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kBeep});
    EXPECT_EQ(dir.fileNames(), std::vector<std::string>{"korvanel.dat"}) << "a file was written";
  }
  // Still in the form: a name typed now is taken.
  keys().press(key::plain(key::ctrlD)).pressExtended(key::f10);
  // The F10 above is refused once more because the name is still empty. After that the same run
  // takes the typed name and goes on to write the file, which shows that a refusal does not close
  // the form.
  keys().pressExtended(key::home).type("notes").pressExtended(key::f10).idle(3).type("x");
  saveReportAsText(state);
  EXPECT_TRUE(dir.hasFile("NOTES.TXT")) << dump();
}

TEST_F(TextFileTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  dir.writeFile("KORVANEL.TXT", "old report");
  // NO: back in the form with the name kept; then ESC.
  keys().pressExtended(key::f10).type("n").pressPlain(key::escape);
  saveReportAsText(state);
  EXPECT_EQ(dir.readFile("KORVANEL.TXT"), "old report");
  EXPECT_EQ(at(15, 39, 8), "KORVANEL");

  keys().pressExtended(key::f10);
  EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
  EXPECT_EQ(centredAt(19, " File Already Exists - Overwrite (Yes/No)? "),
            " File Already Exists - Overwrite (Yes/No)? ")
      << dump();

  // The y is the answer to the overwrite question and has to come before the idle looks, which
  // belong to the pass over the records.
  keys().pressExtended(key::f10).type("y").idle(3).type("x");
  saveReportAsText(state);
  EXPECT_TRUE(dir.readFile("KORVANEL.TXT").starts_with("Ann Smith"));
}

TEST_F(TextFileTest, NothingSelectedCreatesAndChangesNothing) {
  state.filters.codeFilter = state.filters.codeFilterText = "Q";
  dir.writeFile("OLD.TXT", "kept");
  // The first run has already agreed to replace OLD.TXT and the second uses a name that does not
  // exist yet. In both, the lack of a match is found before the target is touched.
  keys().type("old").pressPlain(key::enter).pressPlain(key::enter).type("y");
  keys().type("x");
  saveReportAsText(state);
  keys().pressExtended(key::f10);
  EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
  EXPECT_EQ(dir.readFile("OLD.TXT"), "kept");
  EXPECT_FALSE(dir.hasFile("KORVANEL.TXT"));
  EXPECT_EQ(at(11, 20, 39), " No Records Match the Selected Filters ") << dump();
}

TEST_F(TextFileTest, EscWhileWritingKeepsTheHeadingAndTheRecordsSoFar) {
  struct Case {
    int recordsBeforeEsc;
    std::string expected;
  };
  // The expected texts end right after the last finished record: ESC at the first look leaves the
  // heading alone, ESC after two looks leaves two records.
  const Case cases[] = {
      {0, heading("Data", "NONE", "NONE")},
      {2, heading("Data", "NONE", "NONE") + kRecord1 + kRecord2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordsBeforeEsc);
    // An existing file makes the program ask first, which accounts for the y in the script and for
    // one of the 12 tones.
    dir.writeFile("KORVANEL.TXT", "agreed to overwrite");
    tp.speaker.tones.clear();
    keys().pressExtended(key::f10).type("y").idle(c.recordsBeforeEsc).pressPlain(key::escape);
    EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
    EXPECT_EQ(centredAt(11, " ***  Process Aborted by User  *** "),
              " ***  Process Aborted by User  *** ")
        << dump();
    EXPECT_EQ(dir.readFile("KORVANEL.TXT"), c.expected);
    EXPECT_EQ(tp.speaker.tones.size(), 12u) << "the question's tone and the 11 falling tones";
    EXPECT_EQ(tp.speaker.tones.back(), (Tone{100, 1}));
  }
}

// The file is written as its lines are made, a large piece at a time: a failure at any of
// the writes, the sync or the rename leaves the old report as it was and no temporary; one
// at the directory's sync after the rename is told as in place, with the new report there.
TEST_F(TextFileTest, AFailureAtAnyWriteLeavesTheOldFileWhole) {
  // The report has to be long enough to go out in several writes; otherwise there would be no
  // failure in the middle to try.
  std::vector<CourseRecord> many;
  for (int i = 1; i <= 2000; ++i) many.push_back(numbered(i, "AB", "a remark for the length"));
  useRecords(many);
  const std::string old = "the old report, byte for byte\r\n";
  // This run makes the file for the first time, so no question is asked. Its result is the
  // reference for what a whole new report looks like.
  acceptAndFinish(2000);
  const std::string complete = dir.readFile("KORVANEL.TXT");
  using Call = testing::FaultyFiles::Call;
  int writesSeen = 0;
  for (Call call : {Call::write, Call::fsync, Call::rename}) {
    // Each round fails one call further on. The round in which the fault no longer fires has gone
    // past the last call of that kind, so each has failed once and the loop can stop.
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(::testing::Message()
                   << "call kind " << static_cast<int>(call) << ", number " << nth);
      // The old text is put back before each round, since the round before may have replaced it.
      // It also makes sure that the overwrite question is asked and takes the y.
      dir.writeFile("KORVANEL.TXT", old);
      faulty->failAt(call, nth, ENOSPC);
      keys().pressExtended(key::f10).type("y").idle(2000).type("x");
      std::optional<KorvanelError> failure;
      try {
        saveReportAsText(state);
      } catch (const KorvanelError& e) {
        failure = e;
      }
      const bool fired = faulty->fired();
      // Only a round without a fault runs through to the end, so its number of writes is the full
      // count.
      if (call == Call::write && !fired) writesSeen = faulty->writes();
      // The fault is switched off and leftover keys are drained, so that a round which stopped
      // early does not disturb the next one.
      faulty->disarm();
      while (keys().pending() > 0) keys().pollKey();
      const std::string now = dir.readFile("KORVANEL.TXT");
      if (!fired) {
        EXPECT_FALSE(failure);
        EXPECT_TRUE(now == complete) << "the run without a failure writes the whole report";
        break;
      }
      ASSERT_TRUE(failure);
      EXPECT_FALSE(screenShows("Text File Created"));
      EXPECT_EQ(dir.fileNames(), (std::vector<std::string>{"KORVANEL.TXT", "korvanel.dat"}))
          << "no temporary left behind";
      // The two outcomes exclude each other: a failure before the rename took effect keeps the old
      // text, one after it has the new text in place. The injected error is ENOSPC in both, yet
      // the number reported is deviceIo for the second and diskFull for the first.
      if (failure->changeInPlace()) {
        EXPECT_EQ(failure->number(), errnum::deviceIo);
        EXPECT_TRUE(now == complete) << "in place means the whole new report";
      } else {
        EXPECT_EQ(failure->number(), errnum::diskFull);
        // Comparing inside EXPECT_TRUE keeps a failure message short; EXPECT_EQ would print two
        // long reports.
        EXPECT_TRUE(now == old) << "the old report, not " << now.substr(0, 200);
      }
    }
  }
  // Guards the test itself: with a single write the loop above would pass without having tried a
  // failure partway through.
  EXPECT_GE(writesSeen, 3) << "the heading, pieces of the records, the rest";
}

// What keeps the file from being written is told as it is created, before the pass over
// the records has read one of them (that pass looks at the keyboard once per record).
TEST_F(TextFileTest, ARefusedOrFullTargetIsToldBeforeTheRecordsAreRead) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int number;
  };
  // The set-up functions run one at a time inside the loop, because each puts something different
  // under the same name. In the third case the very first write fails, so the failure must show as
  // the file is begun and not at its end.
  const Case cases[] = {
      {"a read-only file",
       [&] {
         dir.writeFile("KORVANEL.TXT", "old");
         std::filesystem::permissions(dir / "KORVANEL.TXT", std::filesystem::perms(0444));
       },
       errnum::permissionDenied},
      {"a directory in its place", [&] { std::filesystem::create_directory(dir / "KORVANEL.TXT"); },
       errnum::pathFileAccess},
      {"a full disk",
       [&] {
         dir.writeFile("KORVANEL.TXT", "old");
         faulty->failAt(testing::FaultyFiles::Call::write, 1, ENOSPC);
       },
       errnum::diskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    keys().pressExtended(key::f10).type("y").idle(3);
    int number = 0;
    try {
      saveReportAsText(state);
    } catch (const KorvanelError& e) {
      number = e.number();
    }
    faulty->disarm();
    EXPECT_EQ(number, c.number);
    // The y has been used and the three idle looks have not, so the error came after the question
    // and before the first record.
    EXPECT_EQ(keys().pending(), 3u) << "no record was read";
    EXPECT_FALSE(screenShows("Creating Text File")) << dump();
    while (keys().pending() > 0) keys().pollKey();
    // The next case needs the name free again. remove_all is used because the target may be a
    // directory or a file.
    std::filesystem::permissions(dir / "KORVANEL.TXT", std::filesystem::perms(0755));
    std::filesystem::remove_all(dir / "KORVANEL.TXT");
  }
}

TEST_F(TextFileTest, ADamagedReportFileWritesNothing) {
  // A damaged file on screen shows the records ahead of the damage; here the same kind of damage
  // must leave no file behind, although three whole records precede it.
  dir.writeFile(kDataFileName, fileOf(fixtureRecords()) + "\"01\",\"02");
  keys().pressExtended(key::f10);
  try {
    saveReportAsText(state);
    FAIL() << "no error";
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.number(), errnum::inputPastEnd);
  }
  EXPECT_FALSE(dir.hasFile("KORVANEL.TXT"));
}

TEST_F(TextFileTest, TheClosingBoxNamesTheFile) {
  // No key follows the idle looks, so the box is still on the screen when the script runs out.
  keys().pressExtended(key::f10).idle(3);
  EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
  EXPECT_EQ(centredAt(11, " Text File Created as KORVANEL.TXT "),
            " Text File Created as KORVANEL.TXT ")
      << dump();
  EXPECT_EQ(tp.speaker.tones, kCompleted);
}

TEST_F(TextFileTest, HelpKeepsTheTypedNameAndShowsItsTopics) {
  std::vector<std::string> topics;
  state.showHelp = [&topics](ProgramState& s) { topics.push_back(s.helpTopic); };
  // The help keys are pressed with abc typed but not accepted. The name comes back in lower case,
  // since capitals are set when the form is accepted.
  keys().type("abc").pressExtended(key::f1).pressExtended(key::f2).pressExtended(key::f3);
  EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
  EXPECT_EQ(topics, (std::vector<std::string>{"SAVING REPORTS TO TEXT FILE", "EDITING KEYS",
                                              "EDITING TIPS"}));
  EXPECT_EQ(at(15, 39, 12), "abc     .TXT") << "the typed texts come back after help";
  EXPECT_EQ(at(6, 31, 17), "SAVE TO TEXT FILE") << "the form is drawn again";
}

TEST_F(TextFileTest, OverLongTextsFromAHandEditedFileRunOn) {
  // The name of 40 characters and the code of 6 are wider than their columns. They are written in
  // full, so later text moves right or loses its gap instead of being cut: the code follows the
  // cost directly.
  const std::string name40(40, 'N');
  useRecords({course("01", "02", "1997", name40, "1", "2", "3", "CODES6")});
  state.options.fullName = std::string(38, 'F');
  acceptAndFinish(1);
  const std::string file = dir.readFile("KORVANEL.TXT");
  // The 38 letters run straight into KORVANEL; with the 20 blanks that makes 66 characters, so the
  // date starts in column 67.
  EXPECT_TRUE(file.starts_with(std::string(38, 'F') + "KORVANEL" + std::string(20, ' ') +
                               "March 5, 1994\r\n"))
      << file.substr(0, 90);
  EXPECT_NE(file.find("01/02/1997   " + name40 + " 1.0      2.0      3.00CODES6\r\n"),
            std::string::npos);
}

TEST_F(TextFileTest, ANameCanNeverLeaveTheDataDirectory) {
  // Class 6 refuses "/" and "." as typed; a pasted text could still hold them. The file
  // service refuses such a name, and the error goes to the trap with nothing written (a
  // name part that starts with the dot is refused in the form already).
  state.fieldClipboard = "x/../..";
  keys().press(key::plain(key::ctrlP)).pressExtended(key::f10).idle(3);
  try {
    saveReportAsText(state);
    FAIL() << "no error";
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.number(), errnum::badFileName);
  }
  EXPECT_EQ(dir.fileNames(), std::vector<std::string>{"korvanel.dat"});
  // The parent directory is checked too, since that is where a name with .. in it could have put
  // the file.
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "X.TXT"));
}

TEST(TextFileForm, ALongDirectoryKeepsItsEndVisible) {
  testing::TempDirectory top;
  // The two long parts alone exceed the 61 cells there are for a path, wherever the temporary
  // directory lies, so the row has to be shortened.
  const std::filesystem::path deep =
      top.path() / std::string(40, 'a') / std::string(40, 'b') / "the-end";
  std::filesystem::create_directories(deep);
  testing::TestPlatform tp(std::make_unique<PosixFiles>(deep.string()));
  ProgramState state(tp.platform);
  // No keys are queued, so the run stops at the form as soon as it is drawn. No records are set
  // up, because the form comes before they are read.
  EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
  const std::string row = trimmedRow(tp.screen, 12);
  // The shortened text uses the row to its last column: 5 blanks, 13 for "directory of ", 3 dots,
  // 58 cells of path and the full stop make 80.
  EXPECT_EQ(row.size(), 80u) << row;
  EXPECT_EQ(row.substr(0, 21), "     directory of ...");
  EXPECT_TRUE(row.ends_with("/the-end.")) << row;
}

TEST(TextFileForm, TheDirectoryShowsItsOwnLettersOneCellEach) {
  // The file system names directories in UTF-8; the screen holds one code-page byte a cell.
  struct Case {
    std::vector<std::string> parts;  // below a temporary directory
    bool whole;                      // the whole path fits the row
    std::string shownEnd;            // what row 12 ends with
  };
  // In the second case the 62 cells hold 3 dots, 49 x and the 10 cells of "/été-2026.". Each é is
  // two bytes in UTF-8 but one cell, so a cut that counted bytes would show two x fewer.
  const Case cases[] = {
      {{"café"}, true, "/café."},
      {{std::string(60, 'x'), "été-2026"}, false, std::string(49, 'x') + "/été-2026."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownEnd);
    testing::TempDirectory top;
    std::filesystem::path deep = top.path();
    for (const std::string& part : c.parts) deep /= part;
    std::filesystem::create_directories(deep);
    testing::TestPlatform tp(std::make_unique<PosixFiles>(deep.string()));
    ProgramState state(tp.platform);
    EXPECT_THROW(saveReportAsText(state), ScriptExhausted);
    // Column 19 is where the path starts, and 62 cells from there reach column 80, the full stop
    // included.
    const std::string shown = textAt(tp.screen, 12, 19, 62);
    if (c.whole) {
      EXPECT_EQ(trimmedRow(tp.screen, 12), "     directory of " + deep.string() + ".");
    } else {
      EXPECT_EQ(shown, "..." + c.shownEnd) << "the row's last 62 cells";
    }
    EXPECT_TRUE(trimmedRow(tp.screen, 12).ends_with(c.shownEnd)) << trimmedRow(tp.screen, 12);
  }
}

}  // namespace
}  // namespace korvanel::reportstest
