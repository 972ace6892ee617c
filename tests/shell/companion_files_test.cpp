/*
 * Checks the companion files from two sides. The files made by the build are read with the
 * program's own help functions, to see that each topic it can ask for exists and fits the window.
 * The builder itself is then run as a separate process on small sources in a temporary directory,
 * and its exit status, messages and output bytes are compared. The first part needs the build to
 * have made the files already.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/error.hpp"
#include "platform/posix_files.hpp"
#include "platform/testing/test_platform.hpp"
#include "shell/help.hpp"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

// Both paths come from macros set by the build, so the tests do not depend on the directory they
// are started in.
const fs::path kBuiltFiles = fs::path(KORVANEL_BINARY_DIR) / "share" / "korvanel";
const fs::path kTool = fs::path(KORVANEL_BINARY_DIR) / "tools" / "make_companion_files";

std::string readFile(const fs::path& path) {
  // Binary mode keeps CR and LF as they are, which the line end checks rely on. A file that cannot
  // be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every topic a screen asks for: the program's list of topics with their links, and
// whatever the sources set, so a screen added later cannot ask for a topic the help
// files lack.
std::set<std::string> requestedTopics() {
  std::set<std::string> topics;
  // The backslash before the last quote is needed: a parenthesis followed directly by a quote
  // would end the raw string there. Only literal texts are matched, so topics set in other ways
  // have to come from the list below.
  const std::regex assignment(R"(helpTopic\s*=\s*"([^"]*)\")");
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(KORVANEL_SOURCE_DIR) / "src")) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".hpp") continue;
    // The text needs a name of its own because the regex iterators point into it during the loop.
    const std::string text = readFile(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), assignment), end; m != end; ++m)
      topics.insert((*m)[1].str());
  }
  for (std::string_view name : helpTopicNames()) {
    topics.insert(std::string(name));
    for (const HelpLink& link : helpLinks(name)) topics.insert(std::string(link.topic));
  }
  return topics;
}

TEST(CompanionFiles, EveryRequestedTopicIsInTheBuiltHelp) {
  ASSERT_TRUE(fs::exists(kBuiltFiles / "korvanel.idx")) << kBuiltFiles;
  PosixFiles files(kBuiltFiles.string());
  for (const std::string& topic : requestedTopics()) {
    SCOPED_TRACE(topic);
    try {
      // An error is caught for each topic, so one missing topic is reported and the rest are still
      // checked.
      const HelpIndexEntry entry = findHelpIndexEntry(files, topic);
      // The limits of 58 and 77 are the same ones the builder enforces in the tests below.
      EXPECT_LE(entry.keyLine.size(), 58u);
      for (const std::string& line : readHelpLines(files, entry.firstRecord))
        EXPECT_LE(line.size(), 77u) << line;
    } catch (const KorvanelError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST(CompanionFiles, BuiltErrorFileHasCrLfLineEnds) {
  const fs::path source = fs::path(KORVANEL_SOURCE_DIR) / "data" / "korvanel.err.txt";
  ASSERT_TRUE(fs::exists(source)) << source;
  const std::string built = readFile(kBuiltFiles / "korvanel.err");
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(built.substr(built.size() - 2), "\r\n");
  for (std::size_t i = 0; i < built.size(); ++i) {
    if (built[i] == '\n') {
      ASSERT_TRUE(i > 0 && built[i - 1] == '\r') << "bare LF at byte " << i;
    }
  }
  // CR is dropped from both sides, so the comparison is about the text alone; line ends were
  // checked above.
  std::string withoutCr;
  for (char c : built)
    if (c != '\r') withoutCr.push_back(c);
  std::string sourceText = readFile(source);
  // The builder ends the last line even where the source does not, so the expected text gets the
  // same line end.
  if (!sourceText.empty() && sourceText.back() != '\n') sourceText.push_back('\n');
  std::string sourceWithoutCr;
  for (char c : sourceText)
    if (c != '\r') sourceWithoutCr.push_back(c);
  EXPECT_EQ(withoutCr, cp437::fromUtf8(sourceWithoutCr));
}

// Runs the builder on sources written into a fresh directory.
class BuilderTest : public ::testing::Test {
 protected:
  struct Result {
    int status;
    std::string messages;
  };

  // Sources go in as UTF-8 text and the tool's error output is caught in a file. The status is the
  // raw value of std::system, so tests should only compare it with zero.
  Result build(const std::string& helpSource, const std::string& errorSource = "") {
    dir_.writeFile("topics.txt", helpSource);
    std::string command = kTool.string() + " --out " + (dir_ / "out").string();
    if (!errorSource.empty()) {
      dir_.writeFile("errors.txt", errorSource);
      command += " --errors " + (dir_ / "errors.txt").string();
    }
    command += " " + (dir_ / "topics.txt").string() + " 2>" + (dir_ / "messages").string();
    const int status = std::system(command.c_str());
    return {status, dir_.readFile("messages")};
  }

  bool built(const char* name) const { return fs::exists(dir_ / "out" / name); }
  std::string output(const char* name) const { return readFile(dir_ / "out" / name); }

  static std::string lines(int count, const std::string& text = "text") {
    std::string out;
    for (int i = 0; i < count; ++i) out += text + "\n";
    return out;
  }

  // Links and body are inserted as they are, so each must bring its own line ends.
  static std::string topic(const std::string& name, const std::string& keys,
                           const std::string& links, const std::string& body) {
    return "@topic " + name + "\n@keys " + keys + "\n" + links + body + "@end\n";
  }

  // The two topics every help source needs, M and H leading there.
  static std::string baseTopics() {
    return topic("MAIN MENU", "C=CEU", "@link C CEU FILE MENU\n", lines(22)) +
           topic("HELP", "", "", lines(22)) + topic("CEU FILE MENU", "", "", lines(22));
  }

  testing::TempDirectory dir_;
};

TEST_F(BuilderTest, WritesTheHelpFileIndexAndErrorFile) {
  // Box lines, accents and the arrows CP437 keeps among its low codes are all screen text.
  std::string body = "café ╔═╗ ↑◄┘\n" + lines(20) + "\n";
  const std::string source = "a comment before the first topic\n\n" +
                             topic("MAIN MENU", " C=CEU File  ", "@link C CEU FILE MENU\n", body) +
                             "comment between topics\n" + topic("HELP", "", "", lines(22, "h")) +
                             topic("CEU FILE MENU", "", "", lines(22, "c   "));
  const Result r = build(source, "5 1\nFirst line é\n\nlast");
  ASSERT_EQ(r.status, 0) << r.messages;

  // Every topic takes 22 records, so they start at 1, 23 and 45. The blanks in the key line are
  // kept.
  EXPECT_EQ(output("korvanel.idx"),
            "1,\"MAIN MENU\",\" C=CEU File  \"\r\n"
            "23,\"HELP\",\"\"\r\n"
            "45,\"CEU FILE MENU\",\"\"\r\n");

  const std::string hlp = output("korvanel.hlp");
  // Three topics of 22 lines make 66 records of 128 bytes each.
  ASSERT_EQ(hlp.size(), 66u * 128u);
  const std::string first = "caf\x82 \xC9\xCD\xBB \x18\x11\xD9";
  // A record starts with its length in two bytes, low byte first: the 12 characters of the first
  // line give 0C 00. The explicit size of 2 is needed because the literal contains a zero byte.
  EXPECT_EQ(hlp.substr(0, 2 + first.size()), std::string("\x0C\x00", 2) + first);
  EXPECT_EQ(hlp.substr(21 * 128, 2), std::string("\x00\x00", 2));  // the empty last line
  // The h may follow the escape directly as it is no hexadecimal digit. A c would be read as part
  // of the escape, so the next check appends it separately.
  EXPECT_EQ(hlp.substr(22 * 128, 3), std::string("\x01\x00h", 3));
  // Trailing blanks are not part of a line.
  EXPECT_EQ(hlp.substr(44 * 128, 3), std::string("\x01\x00", 2) + "c");

  // The empty line stays, the accent becomes one CP437 byte, and the last line gains its CR LF.
  EXPECT_EQ(output("korvanel.err"), "5 1\r\nFirst line \x82\r\n\r\nlast\r\n");
}

TEST_F(BuilderTest, RefusesWhatTheWindowCannotShow) {
  struct Case {
    const char* name;
    std::string source;
    const char* message;
  };
  const std::string maxLine(77, 'x');
  // "C=" and 56 letters make 58 characters, the longest key line allowed; one case below adds a
  // letter to reach 59.
  const std::string maxKeys = "C=" + std::string(56, 'k');
  // Most cases add one faulty topic to a valid base, so the message can only come from that fault.
  // The cases with a box character count it as one character although UTF-8 needs three bytes for
  // it.
  const std::vector<Case> cases = {
      {"21 lines", baseTopics() + topic("T", "", "", lines(21)), "has 21 lines"},
      {"23 lines", baseTopics() + topic("T", "", "", lines(23)), "has 23 lines"},
      {"78 characters", baseTopics() + topic("T", "", "", lines(21) + maxLine + "y\n"),
       "line is 78 characters"},
      {"78 characters of CP437", baseTopics() + topic("T", "", "", lines(21) + maxLine + "═\n"),
       "line is 78 characters"},
      {"key line of 59", baseTopics() + topic("T", maxKeys + "k", "@link C HELP\n", lines(22)),
       "key line of topic \"T\" is 59 characters"},
      {"link to a missing topic",
       baseTopics() + topic("T", "D=Dates", "@link D USING DATE FILTERS\n", lines(22)),
       "link to a missing topic \"USING DATE FILTERS\""},
      {"key line without its link", baseTopics() + topic("T", "D=Dates", "", lines(22)),
       "must name exactly its links"},
      {"link missing from the key line", baseTopics() + topic("T", "", "@link C HELP\n", lines(22)),
       "must name exactly its links"},
      {"M is taken", baseTopics() + topic("T", "M=Me", "@link M HELP\n", lines(22)),
       "cannot be linked"},
      {"a topic twice", baseTopics() + topic("HELP", "", "", lines(22)), "defined twice"},
      {"no @end", baseTopics() + "@topic T\n@keys\n" + lines(22), "not closed by @end"},
      {"a tab", baseTopics() + topic("T", "", "", lines(21) + "a\tb\n"), "control character"},
      {"not in code page 437", baseTopics() + topic("T", "", "", lines(21) + "€\n"),
       "code page 437 cannot show"},
      {"no main topic", topic("HELP", "", "", lines(22)), "\"MAIN MENU\" and \"HELP\" must exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Output left by an earlier case would look like files written after a refusal.
    fs::remove_all(dir_ / "out");
    const Result r = build(c.source);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.messages.find(c.message), std::string::npos) << r.messages;
    EXPECT_FALSE(built("korvanel.hlp") || built("korvanel.idx")) << "wrote files after refusing";
  }
  // The limits themselves are accepted.
  fs::remove_all(dir_ / "out");
  // 76 letters and one box character are 77 characters but 79 bytes, so a limit counted in bytes
  // would wrongly refuse this line.
  const Result r = build(baseTopics() + topic("T", maxKeys, "@link C HELP\n",
                                              lines(21) + std::string(76, 'x') + "═\n"));
  EXPECT_EQ(r.status, 0) << r.messages;
}

}  // namespace
}  // namespace korvanel
