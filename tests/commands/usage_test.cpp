/*
 * Checks what the verbs do with their command line: which arguments they refuse, what help prints,
 * which directory they use, and where export may write. Status 2 means the arguments themselves
 * are wrong and, for a known verb, comes with a pointer to its help. Status 1 means the arguments
 * were understood but the run could not be done. Messages are mostly compared whole, so a change
 * of wording shows up here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands_fixture.hpp"
#include "records/record_file.hpp"

namespace korvanel::commandstest {
namespace {

TEST(Usage, WrongArgumentsAreStatus2WithAPointerToHelp) {
  testing::TempDirectory dir;
  const std::string d = dir.path().string();
  // The directory named in these cases exists, so the argument in question is the only thing
  // wrong. Values sit just past a limit where there is one: six characters for --codes, which
  // takes five, or two characters before the equals sign of --need-code.
  const struct Case {
    const char* verb;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"export", {"--bogus", d}, "unknown option '--bogus'"},
      {"export",
       {"--from", "2020-02-30", d},
       "--from 2020-02-30: February has no such day in that year"},
      {"export",
       {"--from", "2021-01-01", "--to", "2020-01-01", d},
       "the date given by --to is before the one of --from"},
      {"export", {"--codes", "ABCDEF", d}, "--codes takes at most 5 characters"},
      {"export", {d, d}, "only one data directory can be named"},
      {"export", {"--output", "", d}, "--output needs a file name"},
      {"import", {}, "name the CSV file to import"},
      {"import", {"a.csv", d, d}, "only one data directory can be named"},
      {"summary", {"--from", "2020-01-01", d}, "the period is needed: --from DATE --to DATE"},
      {"summary",
       {"--from", "2020-01-01", "--to", "2020-12-31", "--need", "ten", d},
       "--need ten: not a number"},
      {"summary",
       {"--from", "2020-01-01", "--to", "2020-12-31", "--need-code", "E", d},
       "--need-code E: give CODE=HOURS, for example E=2"},
      {"summary",
       {"--from", "2020-01-01", "--to", "2020-12-31", "--need-code", "EC=2", d},
       "--need-code EC=2: CODE is one code character"},
      {"summary",
       {"--from", "2020-01-01", "--to", "2020-12-31", "--codes", "E", d},
       "unknown option '--codes'"},
      {"archive", {d}, "say which courses to move: --before DATE"},
      {"archive", {"--before", "2020-13-01", d}, "--before 2020-13-01: the month must be 1 to 12"},
      {"archive", {"--before", "2020-01-01", "--from", "2019-01-01", d}, "unknown option '--from'"},
      {"nonsense", {}, "no such command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const RunResult r = runVerb(c.verb, c.args);
    EXPECT_EQ(r.status, 2);
    const std::string verb = c.verb;
    std::string expected = "korvanel " + verb + ": " + c.message + "\n";
    // A verb that does not exist has no help to point to, so its message ends after the first
    // line.
    if (verb != "nonsense")
      expected += "Try 'korvanel " + verb + " --help' for more information.\n";
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out, "");
  }
  // Checked once after all the cases: none of the refused command lines left a file in the
  // directory.
  EXPECT_TRUE(dir.fileNames().empty());
}

TEST(Usage, EachVerbHasHelpAndNeedsAnExistingDirectory) {
  testing::TempDirectory dir;
  const std::string missing = (dir / "nowhere").string();
  for (const char* verb : {"export", "import", "summary", "archive"}) {
    SCOPED_TRACE(verb);
    const RunResult help = runVerb(verb, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(std::string("Usage: korvanel ") + verb)) << help.out;
    EXPECT_EQ(help.err, "");

    // Each verb gets the arguments it insists on, otherwise it would stop with status 2 before
    // looking at the directory. The path stays last because the others are inserted in front of
    // it. No in.csv is created here, yet the message expected from import is the one about the
    // directory.
    std::vector<std::string> args = {missing};
    if (std::string(verb) == "import") args.insert(args.begin(), "in.csv");
    if (std::string(verb) == "summary")
      args.insert(args.begin(), {"--from", "1/1/2020", "--to", "1/1/2021"});
    if (std::string(verb) == "archive") args.insert(args.begin(), {"--before", "1/1/2020"});
    const RunResult r = runVerb(verb, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "korvanel " + std::string(verb) + ": " + missing + ": no such data directory\n");
    // No verb makes the directory it was pointed at.
    EXPECT_FALSE(std::filesystem::exists(missing));
  }
}

TEST(Usage, TheLaunchersChoiceIsTheDirectoryWhenNoneIsNamed) {
  testing::TempDirectory dir;
  dir.writeFile(kDataFileName, "\"01\",\"02\",\"2020\",\"Chosen\",\"\",\"1\",\"\",\"\",\"\"\r\n");
  RunResult r = runVerb("export", {}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "2020-01-02,Chosen,")) << r.out;
  // With an empty default and no directory named there is nowhere to look. This counts as a failed
  // run, status 1, and not as wrong arguments.
  r = runVerb("export", {}, std::string());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "HOME is not set; name the data directory")) << r.err;
}

TEST(ExportOutput, WritesTheFileWholeAndNeverOverTheProgramsOwnFiles) {
  testing::TempDirectory dir;
  testing::TempDirectory elsewhere;
  const std::string line = "\"01\",\"02\",\"2020\",\"A, B\",\"\",\"1\",\"\",\"\",\"\"\r\n";
  dir.writeFile(kDataFileName, line);
  dir.writeFile(kArchiveFileName,
                "\"03\",\"04\",\"2010\",\"Old\",\"1\",\"2\",\"3\",\"Z\",\"\"\r\n");
  // A second name for the data file itself, in another directory. Nothing in the name linked.csv
  // gives it away, so the refusal has to come from recognising the file.
  std::filesystem::create_hard_link(dir / kDataFileName, elsewhere / "linked.csv");
  // The other three are refused by name: upper or lower case makes no difference, and neither does
  // the directory or whether such a file exists yet.
  const struct Case {
    std::string output;
  } refused[] = {{(dir / "korvanel.dat").string()},
                 {(elsewhere / "KORVANEL.ARC").string()},
                 {(dir / "Korvanel.Cfg").string()},
                 {(elsewhere / "linked.csv").string()}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.output);
    const RunResult r = runVerb("export", {"--output", c.output, dir.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korvanel export: " + c.output +
                         ": is one of KORVANEL's own files; choose another name\n");
  }
  EXPECT_EQ(dir.readFile(kDataFileName), line);
  EXPECT_FALSE(elsewhere.hasFile("KORVANEL.ARC"));

  // An ordinary file that already exists may be replaced, and none of its old text may remain.
  elsewhere.writeFile("out.csv", "an older export\r\n");
  const std::string out = (elsewhere / "out.csv").string();
  // With --archive the course comes from the archive file, so the 2010 course is expected and not
  // the one in the data file. Since the CSV goes to a file, standard output carries only the
  // count.
  const RunResult r = runVerb("export", {"--archive", "--output", out, dir.path().string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1 course written to " + out + "\n");
  EXPECT_EQ(elsewhere.readFile("out.csv"),
            "date,course,units,hours,cost,codes,remarks\r\n2010-03-04,Old,1,2,3,Z,\r\n");
  // No temporary stays beside it.
  EXPECT_EQ(elsewhere.fileNames(), (std::vector<std::string>{"linked.csv", "out.csv"}));
}

TEST(ExportOutput, AMissingOrDamagedSourceFailsTheRun) {
  testing::TempDirectory dir;
  RunResult r = runVerb("export", {dir.path().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korvanel export: " + dir.path().string() + "/korvanel.dat: no such file\n");
  // Cut off inside the fourth field, with neither a closing quote nor a line end, so the file ends
  // before the course is complete.
  dir.writeFile(kDataFileName, "\"01\",\"02\",\"2020\",\"Cut");
  r = runVerb("export", {dir.path().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "korvanel.dat: ")) << r.err;
  EXPECT_TRUE(contains(r.err, "the file ends inside a course")) << r.err;
  EXPECT_TRUE(contains(r.err, "(error 62)")) << r.err;
}

}  // namespace
}  // namespace korvanel::commandstest
