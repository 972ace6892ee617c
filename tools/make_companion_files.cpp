// Builds the files KORVANEL reads at run time from the readable sources in data/:
//   korvanel.hlp  the help lines, one 128-byte record each
//   korvanel.idx  the help index: first record, topic name, key line
//   korvanel.err  the error messages, with CR LF line ends
//
// Usage: make_companion_files --out DIR [--errors FILE] HELP_SOURCE...
//
// A help source holds topics one after another:
//   @topic MAIN MENU
//   @keys C=CEU File  F=Filters
//   @link C CEU FILE MENU
//   @link F FILTERS MENU
//   ...exactly 22 lines of text, the window rows 2 to 23...
//   @end
// Lines outside a topic (between @end and the next @topic) are comments. Texts are UTF-8
// and are stored in code page 437. Anything the program could not show as written is
// refused here, so a bad edit fails the build instead of showing a broken window.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.hpp"

namespace {

constexpr int kTopicLines = 22;
constexpr std::size_t kMaxLineLength = 77;
constexpr std::size_t kMaxKeyLineLength = 58;
constexpr std::size_t kRecordSize = 128;
constexpr std::size_t kMaxRecordText = 126;

// Letters every topic already has on the bottom row; a link cannot take them.
constexpr std::string_view kReservedLetters = "MH";

struct Link {
  char letter;
  std::string target;
  int sourceLine;
};

struct Topic {
  std::string name;
  std::string keyLine;  // CP437
  std::vector<Link> links;
  std::vector<std::string> lines;  // CP437
  std::string file;
  int headerLine = 0;
};

struct BuildError {
  std::string message;
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& message) {
  std::ostringstream out;
  out << file << ":" << line << ": " << message;
  throw BuildError{out.str()};
}

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BuildError{"cannot read " + path.string()};
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      if (!current.empty() && current.back() == '\r') current.pop_back();
      lines.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) {
    if (current.back() == '\r') current.pop_back();
    lines.push_back(current);
  }
  return lines;
}

// UTF-8 to CP437, refusing what the code page cannot show and control characters typed in
// the source (a tab would be one cell on screen but several in the editor, so the length
// checks would lie). Arrows and the like, which CP437 keeps in its low range, are fine.
std::string toScreenText(const std::string& utf8, const std::string& file, int line) {
  std::size_t questionMarksIn = 0;
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) fail(file, line, "control character (tab?) in text");
    if (c == '?') ++questionMarksIn;
  }
  std::string out = korvanel::cp437::fromUtf8(utf8);
  std::size_t questionMarksOut = 0;
  for (char c : out)
    if (c == '?') ++questionMarksOut;
  if (questionMarksOut != questionMarksIn)
    fail(file, line, "character that code page 437 cannot show");
  return out;
}

std::string trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The letters a key line offers: every "X=" whose X starts a word.
std::set<char> keyLineLetters(std::string_view keyLine) {
  std::set<char> letters;
  for (std::size_t i = 0; i + 1 < keyLine.size(); ++i) {
    bool startsWord = i == 0 || keyLine[i - 1] == ' ';
    char c = keyLine[i];
    if (startsWord && c >= 'A' && c <= 'Z' && keyLine[i + 1] == '=') letters.insert(c);
  }
  return letters;
}

void parseSource(const std::filesystem::path& path, std::vector<Topic>& topics) {
  const std::string file = path.string();
  const std::vector<std::string> lines = splitLines(readWhole(path));
  Topic* topic = nullptr;
  bool inBody = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    if (topic == nullptr) {
      if (line.rfind("@topic ", 0) == 0) {
        topics.push_back(Topic{});
        topic = &topics.back();
        topic->name = trimmed(std::string_view(line).substr(7));
        topic->file = file;
        topic->headerLine = lineNo;
        inBody = false;
        if (topic->name.empty()) fail(file, lineNo, "topic without a name");
        if (topic->name.find('"') != std::string::npos)
          fail(file, lineNo, "a topic name cannot hold a double quote");
        toScreenText(topic->name, file, lineNo);
      } else if (line.rfind("@", 0) == 0) {
        fail(file, lineNo, "\"" + line + "\" outside a topic (expected @topic)");
      }
      continue;  // anything else between topics is a comment
    }
    if (!inBody && line.rfind("@keys", 0) == 0) {
      std::string_view rest = std::string_view(line).substr(5);
      if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      topic->keyLine = toScreenText(std::string(rest), file, lineNo);
      if (topic->keyLine.size() > kMaxKeyLineLength)
        fail(file, lineNo,
             "key line of topic \"" + topic->name + "\" is " +
                 std::to_string(topic->keyLine.size()) + " characters; at most " +
                 std::to_string(kMaxKeyLineLength) + " fit");
      if (topic->keyLine.find('"') != std::string::npos)
        fail(file, lineNo, "a key line cannot hold a double quote");
      continue;
    }
    if (!inBody && line.rfind("@link ", 0) == 0) {
      std::string rest = trimmed(std::string_view(line).substr(6));
      if (rest.size() < 3 || rest[1] != ' ' || rest[0] < 'A' || rest[0] > 'Z')
        fail(file, lineNo, "expected \"@link LETTER TOPIC NAME\" with a capital letter");
      char letter = rest[0];
      if (kReservedLetters.find(letter) != std::string_view::npos)
        fail(file, lineNo,
             std::string("the letter ") + letter +
                 " leads to its own topic in "
                 "every window and cannot be linked");
      for (const Link& l : topic->links)
        if (l.letter == letter)
          fail(file, lineNo, std::string("letter ") + letter + " linked twice");
      topic->links.push_back(Link{letter, trimmed(std::string_view(rest).substr(2)), lineNo});
      continue;
    }
    if (line == "@end") {
      if (static_cast<int>(topic->lines.size()) != kTopicLines)
        fail(file, topic->headerLine,
             "topic \"" + topic->name + "\" has " + std::to_string(topic->lines.size()) +
                 " lines; a help window shows exactly " + std::to_string(kTopicLines));
      topic = nullptr;
      continue;
    }
    if (line.rfind("@topic", 0) == 0 || (!inBody && line.rfind("@", 0) == 0))
      fail(file, lineNo, "topic \"" + topic->name + "\" is not closed by @end before this line");
    inBody = true;
    std::string text = toScreenText(line, file, lineNo);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() > kMaxLineLength)
      fail(file, lineNo,
           "line is " + std::to_string(text.size()) + " characters; at most " +
               std::to_string(kMaxLineLength) + " fit inside the window");
    topic->lines.push_back(text);
  }
  if (topic != nullptr)
    fail(file, topic->headerLine, "topic \"" + topic->name + "\" is not closed by @end");
}

void checkTopics(const std::vector<Topic>& topics) {
  std::map<std::string, const Topic*> byName;
  for (const Topic& t : topics) {
    if (!byName.emplace(t.name, &t).second)
      fail(t.file, t.headerLine, "topic \"" + t.name + "\" is defined twice");
  }
  if (byName.find("MAIN MENU") == byName.end() || byName.find("HELP") == byName.end())
    throw BuildError{"the topics \"MAIN MENU\" and \"HELP\" must exist: M and H lead there"};
  for (const Topic& t : topics) {
    std::set<char> linked;
    for (const Link& l : t.links) {
      if (byName.find(l.target) == byName.end())
        fail(t.file, l.sourceLine, "link to a missing topic \"" + l.target + "\"");
      linked.insert(l.letter);
    }
    if (keyLineLetters(t.keyLine) != linked)
      fail(t.file, t.headerLine,
           "the key line of topic \"" + t.name +
               "\" must name exactly its links as LETTER=..., no more and no fewer");
  }
}

std::string helpFileBytes(const std::vector<Topic>& topics) {
  std::string bytes;
  for (const Topic& t : topics) {
    for (const std::string& line : t.lines) {
      std::string record(kRecordSize, ' ');
      std::size_t n = std::min(line.size(), kMaxRecordText);
      record[0] = static_cast<char>(n & 0xFF);
      record[1] = static_cast<char>((n >> 8) & 0xFF);
      record.replace(2, n, line.substr(0, n));
      bytes += record;
    }
  }
  return bytes;
}

std::string indexFileBytes(const std::vector<Topic>& topics) {
  std::string bytes;
  int firstRecord = 1;
  for (const Topic& t : topics) {
    bytes += std::to_string(firstRecord) + ",\"" + korvanel::cp437::fromUtf8(t.name) + "\",\"" +
             t.keyLine + "\"\r\n";
    firstRecord += kTopicLines;
  }
  return bytes;
}

std::string errorFileBytes(const std::filesystem::path& path) {
  std::string out;
  int lineNo = 0;
  for (const std::string& line : splitLines(readWhole(path))) {
    ++lineNo;
    out += toScreenText(line, path.string(), lineNo);
    out += "\r\n";
  }
  return out;
}

// Written beside the target and renamed, so an interrupted build never leaves half a file
// that a later build would take as up to date.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw BuildError{"cannot write " + temp.string()};
  }
  std::filesystem::rename(temp, path);
}

int run(int argc, char** argv) {
  std::filesystem::path outDir;
  std::filesystem::path errorSource;
  std::vector<std::filesystem::path> helpSources;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--errors" && i + 1 < argc) {
      errorSource = argv[++i];
    } else if (arg.starts_with("--")) {
      throw BuildError{"unknown option " + std::string(arg)};
    } else {
      helpSources.emplace_back(arg);
    }
  }
  if (outDir.empty() || helpSources.empty())
    throw BuildError{"usage: make_companion_files --out DIR [--errors FILE] HELP_SOURCE..."};

  std::vector<Topic> topics;
  for (const auto& source : helpSources) parseSource(source, topics);
  checkTopics(topics);
  // Everything is checked before anything is written.
  std::string hlp = helpFileBytes(topics);
  std::string idx = indexFileBytes(topics);
  std::string err = errorSource.empty() ? std::string() : errorFileBytes(errorSource);

  std::filesystem::create_directories(outDir);
  writeFile(outDir / "korvanel.hlp", hlp);
  writeFile(outDir / "korvanel.idx", idx);
  if (!errorSource.empty()) writeFile(outDir / "korvanel.err", err);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const BuildError& e) {
    std::cerr << "make_companion_files: error: " << e.message << "\n";
  } catch (const std::exception& e) {
    std::cerr << "make_companion_files: error: " << e.what() << "\n";
  }
  return 1;
}
