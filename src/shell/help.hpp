#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvanel {

class Files;
struct ProgramState;

inline constexpr std::string_view kHelpFileName = "korvanel.hlp";
inline constexpr std::string_view kHelpIndexFileName = "korvanel.idx";

// One record of the help file: a 16-bit little-endian length and up to 126 characters.
inline constexpr int kHelpRecordSize = 128;
inline constexpr int kHelpRecordTextSize = 126;
// A topic is this many consecutive records, one per window row 2-23.
inline constexpr int kHelpTopicLines = 22;

// A letter that leads from one topic to another inside the help window.
struct HelpLink {
  char letter;  // upper case; the window takes it in either case
  std::string_view topic;
};

// The letters of the topic besides M and H, which lead to "MAIN MENU" and "HELP" from
// every topic. Empty for a topic without links of its own.
std::span<const HelpLink> helpLinks(std::string_view topic);

// Every topic name the program knows, requested by a screen or reached through a link.
std::span<const std::string_view> helpTopicNames();

struct HelpIndexEntry {
  long long firstRecord = 0;  // as written in the index; checked when the lines are read
  std::string topic;
  std::string keyLine;
};

// The first entry of the index whose topic name equals `topic` exactly. A missing index
// throws 53, a topic the index does not hold 62 (input past end of file).
HelpIndexEntry findHelpIndexEntry(Files& files, std::string_view topic);

// The 22 lines of a topic starting at `firstRecord`. A missing help file throws 53; a
// record number before the first record or with any of its records beyond the end of the
// file throws 63 (bad record number). A length over 126 is cut at 126.
std::vector<std::string> readHelpLines(Files& files, long long firstRecord);

// The full-screen help window for state.helpTopic: moves between topics by letter and
// returns on ESC with state.helpTopic and state.helpKeyLine of the topic shown last and
// state.lastKey 59, since the window covered the whole screen.
void showHelp(ProgramState& state);

}  // namespace korvanel
