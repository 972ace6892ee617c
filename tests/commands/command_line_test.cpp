/*
 * Checks the steps between a typed command line and its data: splitting arguments by a table of
 * options, reading dates and filters, and writing and reading CSV text. Most tests run a table of
 * cases through one loop, so a new case is usually just a new row. Refusals come in two forms:
 * argument parsing and filters throw UsageError, while the date parser and the CSV reader return a
 * problem text that is empty when all is well.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "commands/command_line.hpp"
#include "commands/csv.hpp"

namespace korvanel::commands {
namespace {

// One option of each kind: without a value, with a value given once, and with a value that may be
// repeated. The first two leave the third member at its default.
constexpr std::array<OptionSpec, 3> kSpecs = {{
    {"--flag", false},
    {"--value", true},
    {"--many", true, true},
}};

TEST(ParseArguments, OptionsValuesAndOperandsInAnyOrder) {
  // Both ways of giving a value appear, as the next argument and after an equals sign, and --many
  // mixes them to show that its values keep their order. The operand "dir" in front does not stop
  // the options after it from being read.
  const std::vector<std::string> args = {"dir",    "--value", "v1", "--flag", "--many=a",
                                         "--many", "b",       "--", "--flag"};
  const ParsedArguments parsed = parseArguments(args, kSpecs);
  EXPECT_TRUE(parsed.has("--flag"));
  EXPECT_EQ(parsed.value("--value"), "v1");
  EXPECT_EQ(parsed.values("--many"), (std::vector<std::string>{"a", "b"}));
  // After "--" everything is an operand, also what looks like an option.
  EXPECT_EQ(parsed.operands, (std::vector<std::string>{"dir", "--flag"}));
  EXPECT_FALSE(parsed.help);
  // The table has no -h, yet it is taken as the request for help, unlike -x in the next test,
  // which is an unknown option.
  EXPECT_TRUE(parseArguments(std::vector<std::string>{"x", "-h"}, kSpecs).help);
  // "-" alone is an operand (a file name), and an empty value is a value.
  const ParsedArguments dash = parseArguments(std::vector<std::string>{"-", "--value="}, kSpecs);
  EXPECT_EQ(dash.operands, (std::vector<std::string>{"-"}));
  EXPECT_EQ(dash.value("--value"), "");
}

TEST(ParseArguments, WrongUsesAreUsageErrors) {
  const struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--nope"}, "unknown option '--nope'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--value"}, "the option --value needs a value"},
      {{"--flag=1"}, "the option --flag takes no value"},
      {{"--value", "a", "--value", "b"}, "the option --value can be given only once"},
  };
  for (const Case& c : cases) {
    try {
      parseArguments(c.args, kSpecs);
      // Reached only when nothing was thrown. ADD_FAILURE records the failure and lets the loop go
      // on to the remaining cases.
      ADD_FAILURE() << c.message;
    } catch (const UsageError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ParseCourseDate, BothFormsAndTheFormsDateRule) {
  // Slashes mean month first and hyphens year first; the other pairings are not dates at all.
  // Month and day may have one digit and are padded in the key, so 3/7/1996 gives 19960307, but a
  // two-digit year is refused. February 29 passes in 2024, a leap year, and fails in 2023.
  const struct Case {
    const char* text;
    const char* key;  // year+month+day, empty when refused
    const char* problem;
  } cases[] = {
      {"03/07/1996", "19960307", ""},
      {"3/7/1996", "19960307", ""},
      {"1996-03-07", "19960307", ""},
      {"1996-3-7", "19960307", ""},
      {"02/29/2024", "20240229", ""},
      {"01/01/1901", "19010101", ""},
      {"12/31/2099", "20991231", ""},
      {"02/29/2023", "", "February has no such day in that year"},
      {"2023-04-31", "", "that month has no such day"},
      {"13/01/2020", "", "the month must be 1 to 12"},
      {"00/10/2020", "", "the month must be 1 to 12"},
      {"12/31/1900", "", "the year must be 1901 to 2099"},
      {"2100-01-01", "", "the year must be 1901 to 2099"},
      {"03/07/96", "", "not a date (MM/DD/YYYY or YYYY-MM-DD)"},
      {"1996/03/07", "", "not a date (MM/DD/YYYY or YYYY-MM-DD)"},
      {"03-07-1996", "", "not a date (MM/DD/YYYY or YYYY-MM-DD)"},
      {"1996-03-07-1", "", "not a date (MM/DD/YYYY or YYYY-MM-DD)"},
      {" 3/7/1996", "", "not a date (MM/DD/YYYY or YYYY-MM-DD)"},
      {"", "", "not a date (MM/DD/YYYY or YYYY-MM-DD)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DateParse parsed = parseCourseDate(c.text);
    // A refused date has no value to dereference, so it counts as an empty key and one table
    // column serves both outcomes.
    EXPECT_EQ(parsed.date ? parsed.date->key() : "", c.key);
    EXPECT_EQ(parsed.problem, c.problem);
  }
}

TEST(CommandFilters, SetAsTheFiltersMenuSetsThem) {
  // A limit that is not given stays at the end of the allowed range, 1901 or 2099. The last case
  // shows that a code filter loses its trailing blanks but keeps its leading blank and its letter
  // case.
  const struct Case {
    std::vector<std::string> args;
    const char* lower;
    const char* upper;
    bool dateSet;
    const char* codes;  // "NONE" when not set
  } cases[] = {
      {{}, "19010101", "20991231", false, "NONE"},
      {{"--from", "2020-01-01"}, "20200101", "20991231", true, "NONE"},
      {{"--to", "06/30/2021"}, "19010101", "20210630", true, "NONE"},
      {{"--from", "2020-01-01", "--to", "2020-01-01"}, "20200101", "20200101", true, "NONE"},
      {{"--codes", " Ab  "}, "19010101", "20991231", false, " Ab"},
  };
  const std::array<OptionSpec, 3> specs = {{{"--from", true}, {"--to", true}, {"--codes", true}}};
  for (const Case& c : cases) {
    const FilterSettings f = commandFilters(parseArguments(c.args, specs));
    EXPECT_EQ(f.beginYear + f.beginMonth + f.beginDay, c.lower);
    EXPECT_EQ(f.endYear + f.endMonth + f.endDay, c.upper);
    EXPECT_EQ(f.dateFilterText != "NONE", c.dateSet);
    EXPECT_EQ(f.codeFilterText, c.codes);
  }
  // The first range ends one day before it begins; the one-day range in the table above is still
  // accepted.
  const std::vector<std::vector<std::string>> refused = {
      {"--from", "2021-01-02", "--to", "2021-01-01"},
      {"--codes", "   "},
      {"--codes", "ABCDEF"},
      {"--codes", "\xE2\x82\xAC"},  // the euro sign has no place in code page 437
      {"--from", "yesterday"},
  };
  for (const auto& args : refused) {
    EXPECT_THROW(commandFilters(parseArguments(args, specs)), UsageError) << args[1];
  }
}

TEST(CsvField, QuotedOnlyWhereNeeded) {
  // Only the separator in use forces quotes, so a;b stays bare in a comma file and is quoted in a
  // semicolon file. Double quotes and line breaks force them too, and a quote inside the field is
  // doubled.
  const struct Case {
    const char* field;
    char separator;
    const char* written;
  } cases[] = {
      {"plain text", ',', "plain text"},
      {"", ',', ""},
      {"a,b", ',', "\"a,b\""},
      {"a;b", ',', "a;b"},
      {"a;b", ';', "\"a;b\""},
      {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
      {"two\r\nlines", ',', "\"two\r\nlines\""},
  };
  for (const Case& c : cases) {
    // The function appends, so each case needs its own empty string.
    std::string out;
    appendCsvField(out, c.field, c.separator);
    EXPECT_EQ(out, c.written);
  }
}

// Each expected row holds the line it starts on, counted from 1, then its fields and its problem
// text.
struct RowsCase {
  const char* what;
  std::string text;
  char separator;
  std::vector<CsvRow> rows;
};

TEST(CsvReader, RowsFieldsAndTheLinesAnEditorShows) {
  const RowsCase cases[] = {
      {"CR LF", "a,b\r\nc,d\r\n", ',', {{1, {"a", "b"}, ""}, {2, {"c", "d"}, ""}}},
      {"LF, no last line end", "a,b\nc,d", ',', {{1, {"a", "b"}, ""}, {2, {"c", "d"}, ""}}},
      {"semicolons", "a;\"b;c\"\n", ';', {{1, {"a", "b;c"}, ""}}},
      {"quoted comma and doubled quote",
       "\"x, y\",\"say \"\"hi\"\"\"\n",
       ',',
       {{1, {"x, y", "say \"hi\""}, ""}}},
      {"a line break inside a field moves the next row's line",
       "\"one\ntwo\",b\nc,d\n",
       ',',
       {{1, {"one\ntwo", "b"}, ""}, {3, {"c", "d"}, ""}}},
      {"empty lines are skipped but counted",
       "a\n\n\r\nb\n",
       ',',
       {{1, {"a"}, ""}, {4, {"b"}, ""}}},
      {"empty fields", ",,\n", ',', {{1, {"", "", ""}, ""}}},
      {"a quote inside an unquoted field",
       "ab\"c,d\ne\n",
       ',',
       {{1, {"abc", "d"}, "a double quote inside a field that is not quoted"}, {2, {"e"}, ""}}},
      {"text after a closing quote",
       "\"ab\"c,d\n",
       ',',
       {{1, {"ab", "d"}, "text follows the closing quote of a field"}}},
      {"an unclosed quote ends the file",
       "a\n\"b,c\nd\n",
       ',',
       {{1, {"a"}, ""},
        {2, {"b,c\nd\n"}, "a quoted field is not closed before the end of the file"}}},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.what);
    CsvReader reader(c.text, c.separator);
    std::vector<CsvRow> rows;
    while (auto row = reader.next()) rows.push_back(*row);
    // This has to be an ASSERT: the loop indexes both lists, and with surplus rows it would read
    // past the end of the expected ones.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].line, c.rows[i].line) << i;
      EXPECT_EQ(rows[i].fields, c.rows[i].fields) << i;
      EXPECT_EQ(rows[i].problem, c.rows[i].problem) << i;
    }
  }
}

TEST(CsvReader, TheSeparatorComesFromTheHeader) {
  // The data line holds more of the other separator here and in the next check, so counting beyond
  // the header would give the wrong answer.
  EXPECT_EQ(detectSeparator("date,course,units\n1;2;3;4\n"), ',');
  EXPECT_EQ(detectSeparator("date;course;units\n1,2,3,4,5\n"), ';');
  // A quoted header name may hold the other character.
  EXPECT_EQ(detectSeparator("\"a,b,c\";d;e\n"), ';');
  // With neither character in the header the answer is the comma.
  EXPECT_EQ(detectSeparator("date\n"), ',');
}

}  // namespace
}  // namespace korvanel::commands
