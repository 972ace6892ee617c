/*
 * Checks, on byte strings held in memory, how the text of a record file is split into nine-field
 * course records and how one record is written back as a line. Tables of cases drive the tests;
 * each reading case gets a fresh reader, and a failure prints which case it was. For the table of
 * reader rules, readAll turns a raised error into a number beside the records already read, while
 * the read that does not raise is checked for offsets and faults as well. The last test joins both
 * directions, so a change to the quoting on one side alone shows up as a broken round trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.hpp"
#include "records/record_file.hpp"

namespace korvanel {
namespace {

using Records = std::vector<CourseRecord>;

// The location number handed to the raising reads; readAll checks that the exception carries this
// same number back.
constexpr int kLocation = 3999;

// The same record that kInfectionLine spells out in quoted form. The two must change together, and
// several cases below write its fields out again by hand.
const CourseRecord kInfection{
    "03", "07", "1996", "Infection Control Update", "1.5", "15", "45.00", "AB", "evening class"};
// Four of the nine fields are empty, the last three among them, so a reader that dropped empty
// items would fall out of step here.
const CourseRecord kNoName{"11", "30", "1995", "<<< No Course Name Entered >>>", "", "0.0",
                           "",   "",   ""};
// Holds no line end, so that a case can add CR LF, a lone LF or CR, an end mark or nothing.
const std::string kInfectionLine =
    "\"03\",\"07\",\"1996\",\"Infection Control Update\",\"1.5\",\"15\",\"45.00\",\"AB\","
    "\"evening class\"";
const std::string kNoNameLine =
    "\"11\",\"30\",\"1995\",\"<<< No Course Name Entered >>>\",\"\",\"0.0\",\"\",\"\",\"\"";

// Changes only the fourth item, so a case about one odd name also checks that the eight fields
// around it stay in place.
CourseRecord named(std::string name) {
  CourseRecord r = kInfection;
  r.courseName = std::move(name);
  return r;
}

struct ReadOutcome {
  Records records;
  // Zero stands for a read that came to the end of the records without raising.
  int error = 0;
};

// Reads until the reader gives no record or raises. The error is kept as a number and not passed
// on, so a case can expect the good records and the error after them: a whole line followed by
// three items gives one record and inputPastEnd.
ReadOutcome readAll(std::string_view bytes) {
  ReadOutcome out;
  RecordReader reader(bytes);
  try {
    while (auto r = reader.readRecordLine(kLocation)) out.records.push_back(*r);
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.location(), kLocation);
    out.error = e.number();
  }
  return out;
}

// Nine items make a record wherever the lines break. Data that stop before the ninth item is
// complete raise inputPastEnd, but blanks and empty lines after a whole record are a normal end.
TEST(RecordReader, ReadsItemsByTheReaderRules) {
  struct Case {
    const char* what;
    std::string bytes;
    Records expected;
    int error;
  };
  const std::string crlf = "\r\n";
  // Quoting decides what is kept. An unquoted item loses its leading blanks but keeps the trailing
  // ones, so 1996 with a blank before the comma stays five characters long. In a quoted item a
  // comma or CR LF belongs to the text, and what stands between the closing quote and the next
  // separator is dropped. The name with a NUL is built with its length of 8, because a plain
  // literal would end at the NUL.
  const Case cases[] = {
      {"a typical record", kInfectionLine + crlf, {kInfection}, 0},
      {"an empty name and empty fields", kNoNameLine + crlf, {kNoName}, 0},
      {"two records in order",
       kInfectionLine + crlf + kNoNameLine + crlf,
       {kInfection, kNoName},
       0},
      {"an empty file", "", {}, 0},
      {"a comma inside a quoted name",
       "\"03\",\"07\",\"1996\",\"Ethics, Law and You\",\"1.5\",\"15\",\"45.00\",\"AB\","
       "\"evening class\"\r\n",
       {named("Ethics, Law and You")},
       0},
      {"no line end after the last line",
       kNoNameLine + crlf + kInfectionLine,
       {kNoName, kInfection},
       0},
      {"a record broken over two lines",
       "\"03\",\"07\",\"1996\",\"Infection Control Update\"\r\n\"1.5\",\"15\",\"45.00\",\"AB\","
       "\"evening class\"\r\n",
       {kInfection},
       0},
      {"a quoted item across a line end",
       "\"03\",\"07\",\"1996\",\"Infection\r\nControl\",\"1.5\",\"15\",\"45.00\",\"AB\","
       "\"evening class\"\r\n",
       {named("Infection\r\nControl")},
       0},
      {"unquoted items: leading blanks skipped, trailing kept",
       "03,  07,1996 , Infection Control Update  ,1.5,15,45.00,AB,evening class\r\n",
       {CourseRecord{"03", "07", "1996 ", "Infection Control Update  ", "1.5", "15", "45.00", "AB",
                     "evening class"}},
       0},
      {"blanks before a quote, text after a closing quote skipped",
       "  \"03\"xx,\"07\"  ,\"1996\"\"junk\",\"Infection Control Update\",\"1.5\",\"15\","
       "\"45.00\",\"AB\",\"evening class\" ;comment\r\n",
       {kInfection},
       0},
      {"lone line feeds as line ends",
       kInfectionLine + "\n" + kNoNameLine + "\n",
       {kInfection, kNoName},
       0},
      {"a lone carriage return as line end",
       kInfectionLine + "\r" + kNoNameLine,
       {kInfection, kNoName},
       0},
      {"trailing empty lines and blanks",
       kInfectionLine + crlf + crlf + "  \r\n\r\n",
       {kInfection},
       0},
      {"an empty line between records",
       kInfectionLine + crlf + crlf + kNoNameLine + crlf,
       {kInfection, kNoName},
       0},
      {"an end-of-file mark", kInfectionLine + crlf + "\x1a", {kInfection}, 0},
      {"an end-of-file mark right after the last item",
       kInfectionLine + "\x1a\r\n\x1a",
       {kInfection},
       0},
      // The mark ends the records wherever it stands; what follows is never read.
      {"an end-of-file mark between records",
       kInfectionLine + crlf + "\x1a" + kNoNameLine + crlf,
       {kInfection},
       0},
      {"an end-of-file mark inside an item ends the data inside the record",
       kInfectionLine + crlf +
           "\"03\",\"07\",\"1996\",\"A\x1a"
           "B\",\"1.5\",\"15\",\"45.00\",\"AB\",\"evening class\"\r\n",
       {kInfection},
       errnum::inputPastEnd},
      {"an end-of-file mark between items",
       "\"03\",\"07\",\x1a\"1996\",\"A\",\"1.5\",\"15\",\"45.00\",\"AB\",\"x\"\r\n",
       {},
       errnum::inputPastEnd},
      {"bytes 128-255 and NUL kept as they are",
       "\"03\",\"07\",\"1996\",\"Caf\x82 \xff" + std::string(1, '\0') +
           "x\",\"1.5\",\"15\",\"45.00\",\"AB\",\"evening class\"\r\n",
       {named(std::string("Caf\x82 \xff\0x", 8))},
       0},
      {"a file ending inside a record",
       kInfectionLine + crlf + "\"03\",\"07\",\"1996\"\r\n",
       {kInfection},
       errnum::inputPastEnd},
      {"a file ending after a comma",
       "\"03\",\"07\",\"1996\",\"A\",\"\",\"\",\"\",\"\",",
       {},
       errnum::inputPastEnd},
      {"an unclosed quote",
       "\"03\",\"07\",\"1996\",\"Infection Control Update\r\n",
       {},
       errnum::inputPastEnd},
      {"an unclosed quote in the last item",
       "\"03\",\"07\",\"1996\",\"A\",\"1.5\",\"15\",\"45.00\",\"AB\",\"evening class\r\n",
       {},
       errnum::inputPastEnd},
      {"binary noise without separators",
       std::string("\x01\x02\x00\xfe\x7f", 5),
       {},
       errnum::inputPastEnd},
  };
  for (const auto& c : cases) {
    const ReadOutcome out = readAll(c.bytes);
    // Compared for failing cases too: damage late in the bytes must not cost the records before
    // it.
    EXPECT_EQ(out.records, c.expected) << c.what;
    EXPECT_EQ(out.error, c.error) << c.what;
  }
}

// The read that does not raise says, record by record, whether it stands on whole lines,
// and where a line that breaks the grammar begins; the records before it are as read.
TEST(RecordReader, TryReadSaysWhereTheGoodLinesEnd) {
  using Kind = RecordRead::Kind;
  struct Step {
    Kind kind;
    // Expected true for a record that shares no line with another one, even if it is broken over
    // two lines or ends at a mark.
    bool wholeLines;
    // An offset from the beginning of the bytes. Blank lines before a record are skipped first: CR
    // LF is 2 bytes and two blanks with LF are 3, so the record after them starts at 5.
    std::uint64_t start;
    std::string_view fault;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Step> steps;  // the reads in order, the last one not a record
  };
  const std::string line = kNoNameLine + "\r\n";
  const std::uint64_t n = line.size();
  // Nine items of two quotes and a comma take 9 * 3 = 27 bytes, so the second record starts at
  // offset 27 with the x and takes its other eight items from the next line. Neither record stands
  // on whole lines.
  const std::string tenItems = "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"x\"\r\n";
  // A Broken read gives the start of its record, not the place of the damage: with the open quote
  // in the second item, the start is still n + 2, just past the two blanks that follow a good line
  // of n bytes.
  const Case cases[] = {
      {"two lines",
       line + line,
       {{Kind::Record, true, 0, ""}, {Kind::Record, true, n, ""}, {Kind::End, false, 2 * n, ""}}},
      {"blank lines before a record",
       "\r\n  \n" + line,
       {{Kind::Record, true, 5, ""}, {Kind::End, false, 5 + n, ""}}},
      {"a mark right after the last item",
       kNoNameLine + "\x1a",
       {{Kind::Record, true, 0, ""}, {Kind::End, false, n - 2, ""}}},
      {"a record over two lines",
       "\"a\",\"b\"\n\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\"\n",
       {{Kind::Record, true, 0, ""}, {Kind::End, false, 36, ""}}},
      {"ten items: the second record starts inside the line",
       tenItems + line,
       {{Kind::Record, false, 0, ""}, {Kind::Record, false, 27, ""}}},
      {"a half record",
       line + "\"01\",\"02\"",
       {{Kind::Record, true, 0, ""}, {Kind::Broken, false, n, "file ends inside a record"}}},
      {"an unclosed quote",
       line + "  \"01\",\"02",
       {{Kind::Record, true, 0, ""}, {Kind::Broken, false, n + 2, "unclosed quote"}}},
      {"a mark inside a quote",
       line + "\"0\x1a"
              "1\",\"02\"\r\n",
       {{Kind::Record, true, 0, ""}, {Kind::Broken, false, n, "unclosed quote"}}},
  };
  for (const auto& c : cases) {
    RecordReader reader(c.bytes);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const RecordRead read = reader.tryReadRecordLine();
      const Step& want = c.steps[i];
      EXPECT_EQ(read.kind, want.kind) << c.what << ", read " << i;
      EXPECT_EQ(read.start, want.start) << c.what << ", read " << i;
      EXPECT_EQ(read.fault, want.fault) << c.what << ", read " << i;
      // For End and Broken the false in the table only fills the place and is not compared.
      if (read.isRecord()) {
        EXPECT_EQ(read.wholeLines, want.wholeLines) << c.what << ", read " << i;
      }
    }
  }
}

// The reader must run over the rest of a cut item up to its separator. If it stopped at the cap,
// the tail would be taken for the next fields and units would no longer be 1.5.
TEST(RecordReader, CutsAnOverlongItemAndKeepsTheFieldsInStep) {
  struct Case {
    const char* what;
    std::string longItem;
  };
  const Case cases[] = {
      {"quoted", "\"" + std::string(1'000'000, 'q') + "\""},
      {"unquoted", std::string(1'000'000, 'u')},
  };
  for (const auto& c : cases) {
    const std::string bytes = "\"03\",\"07\",\"1996\"," + c.longItem +
                              ",\"1.5\",\"15\",\"45.00\",\"AB\",\"x\"\r\n" + kNoNameLine + "\r\n";
    RecordReader reader(bytes);
    const auto first = reader.readRecordLine(kLocation);
    ASSERT_TRUE(first.has_value()) << c.what;
    EXPECT_EQ(first->courseName.size(), RecordReader::kItemCap) << c.what;
    EXPECT_EQ(first->units, "1.5") << c.what;
    EXPECT_EQ(first->remarks, "x") << c.what;
    // The cut raises no error; this flag is what reports that text was lost.
    EXPECT_TRUE(reader.itemsCut()) << c.what;
    EXPECT_EQ(reader.readRecordLine(kLocation), kNoName) << c.what;
    EXPECT_FALSE(reader.readRecordLine(kLocation).has_value()) << c.what;
  }

  // An item of exactly kItemCap characters is kept whole and leaves the flag unset, so the limit
  // itself still fits.
  const std::string exactBytes = "\"" + std::string(RecordReader::kItemCap, 'e') +
                                 "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
  RecordReader exact(exactBytes);
  EXPECT_EQ(exact.readRecordLine(kLocation)->month.size(), RecordReader::kItemCap);
  EXPECT_FALSE(exact.itemsCut());
}

// The records end at the end of the bytes or at the first end-of-file mark; anything but
// blanks, line ends and marks after the mark makes the file damaged after its end mark.
TEST(RecordReader, AtEndStopsAtTheFirstMarkAndTellsWhatFollowsIt) {
  struct Case {
    std::string rest;
    bool atEnd;
    bool mark;
    bool damaged;
  };
  // An empty quoted item is data, so two quotes are not the end. The rests with 200000 characters
  // make sure that the look behind the mark goes on to the last byte: only the final z makes one
  // of them damaged.
  const Case cases[] = {
      {"", true, false, false},
      {"\r\n", true, false, false},
      {" \r\n \n", true, false, false},
      {"\x1a", true, true, false},
      {"\r\n\x1a\x1a\r\n", true, true, false},
      {"x", false, false, false},
      {"\x1a x", true, true, true},
      {"\x1a\r\n" + kNoNameLine + "\r\n", true, true, true},
      {"\x1a" + std::string(200000, ' ') + "z", true, true, true},
      {"\x1a" + std::string(200000, '\n'), true, true, false},
      {"\"\"", false, false, false},
  };
  for (const auto& c : cases) {
    const std::string bytes = kNoNameLine + "\r\n" + c.rest;
    RecordReader reader(bytes);
    ASSERT_TRUE(reader.readRecordLine(kLocation).has_value());
    EXPECT_EQ(reader.atEnd(), c.atEnd) << c.rest.substr(0, 20);
    EXPECT_EQ(reader.endMarkFound(), c.mark) << c.rest.substr(0, 20);
    EXPECT_EQ(reader.damagedAfterEndMark(), c.damaged) << c.rest.substr(0, 20);
    // Even with data behind the mark, the next read gives no record and raises nothing.
    if (c.atEnd) {
      EXPECT_FALSE(reader.readRecordLine(kLocation).has_value());
    }
  }
}

// An empty field is quoted as well, so a default record becomes nine pairs of quotes. A double
// quote inside a field turns into a single one, because the reader would take it for the end of
// the item.
TEST(WriteRecordLine, WritesNineQuotedFieldsAndCrLf) {
  struct Case {
    CourseRecord record;
    std::string line;
  };
  const Case cases[] = {
      {kInfection, kInfectionLine + "\r\n"},
      {kNoName, kNoNameLine + "\r\n"},
      {CourseRecord{}, "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"},
      // Only a hand-edited file can bring a double quote in; it must not split the field.
      {named("The \"Best\" Course"),
       "\"03\",\"07\",\"1996\",\"The 'Best' Course\",\"1.5\",\"15\",\"45.00\",\"AB\","
       "\"evening class\"\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(writeRecordLine(c.record), c.line);
}

// The names hold what could upset the reader: a comma, a line end and bytes above 127. A double
// quote is not among them, since writing replaces it and the record would not come back equal.
TEST(WriteRecordLine, WhatIsWrittenReadsBackUnchanged) {
  CourseRecord computed = kInfection;
  // Fields are text, so all these digits must come back as written, with no rounding through a
  // number.
  computed.hours = "1.800000071525574";
  const Records records = {
      kInfection,
      kNoName,
      computed,
      named("Smith, Jones and Partners"),
      named(std::string("Caf\x82 \xe9\xff\x01", 8)),
      named("Two\r\nLines"),
      CourseRecord{},
  };
  std::string file;
  for (const auto& r : records) file += writeRecordLine(r);
  const ReadOutcome out = readAll(file);
  EXPECT_EQ(out.error, 0);
  EXPECT_EQ(out.records, records);
}

}  // namespace
}  // namespace korvanel
