/*
 * Runs a full-screen help window in which single letters lead from topic to topic. Drawing looks
 * state.helpTopic up in the index file, which gives a record number and a key line, and then takes
 * 22 records of the help file from that number on. The key loop changes state.helpTopic and draws
 * again until ESC. Both files are read anew for each topic drawn, and a failed read is thrown on
 * to the caller of showHelp.
 */
#include "shell/help.hpp"

#include <array>
#include <cctype>
#include <optional>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/cp437.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "shell/companion_values.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/menu.hpp"

namespace korvanel {
namespace {

// The size is written out, so a new name needs a larger number; one too large would leave empty
// names at the end.
constexpr std::array<std::string_view, 30> kTopicNames = {
    "MAIN MENU",
    "CEU FILE MENU",
    "ARCHIVE MENU",
    "REPORTS MENU",
    "FILTERS MENU",
    "OPTIONS MENU",
    "COLORS MENU",
    "ADDING RECORDS",
    "EDITING RECORDS",
    "DELETING RECORDS",
    "ARCHIVING RECORDS",
    "SORTING CEU RECORDS",
    "USING DATE FILTERS",
    "USING CODE FILTERS",
    "PRINTING REPORTS",
    "SAVING REPORTS TO TEXT FILE",
    "UPDATING PERSONAL DATA",
    "UNITS TO HOURS FACTOR",
    "TOGGLING SOUND ON/OFF",
    "ADJUSTING PRINT OPTIONS",
    "CUSTOM COLORS",
    "EDITING KEYS",
    "EDITING TIPS",
    "HELP",
    "QUICK TOTALS",
    "UNDOING CHANGES",
    "REMOVING FILTERS",
    "VIEWING REPORTS ON SCREEN",
    "PURGING ARCHIVE FILE",
    "ALTERNATE COLORS",
};

// These letters are separate from the main menu's own: filters are under F here but under S there,
// and O leads to the options, not to the product info.
constexpr std::array<HelpLink, 6> kMainMenuLinks = {{
    {'C', "CEU FILE MENU"},
    {'F', "FILTERS MENU"},
    {'T', "QUICK TOTALS"},
    {'R', "REPORTS MENU"},
    {'A', "ARCHIVE MENU"},
    {'O', "OPTIONS MENU"},
}};
constexpr std::array<HelpLink, 5> kCeuFileMenuLinks = {{
    {'A', "ADDING RECORDS"},
    {'E', "EDITING RECORDS"},
    {'D', "DELETING RECORDS"},
    {'S', "SORTING CEU RECORDS"},
    {'U', "UNDOING CHANGES"},
}};
constexpr std::array<HelpLink, 3> kFiltersMenuLinks = {{
    {'D', "USING DATE FILTERS"},
    {'C', "USING CODE FILTERS"},
    {'R', "REMOVING FILTERS"},
}};
constexpr std::array<HelpLink, 3> kReportsMenuLinks = {{
    {'O', "VIEWING REPORTS ON SCREEN"},
    {'P', "PRINTING REPORTS"},
    {'D', "SAVING REPORTS TO TEXT FILE"},
}};
// The window keeps no trail of topics: after R here, the way back is M and then A.
constexpr std::array<HelpLink, 3> kArchiveMenuLinks = {{
    {'A', "ARCHIVING RECORDS"},
    {'P', "PURGING ARCHIVE FILE"},
    {'R', "REPORTS MENU"},
}};
constexpr std::array<HelpLink, 5> kOptionsMenuLinks = {{
    {'D', "UPDATING PERSONAL DATA"},
    {'U', "UNITS TO HOURS FACTOR"},
    {'S', "TOGGLING SOUND ON/OFF"},
    {'P', "ADJUSTING PRINT OPTIONS"},
    {'C', "COLORS MENU"},
}};
constexpr std::array<HelpLink, 2> kColorsMenuLinks = {{
    {'A', "ALTERNATE COLORS"},
    {'C', "CUSTOM COLORS"},
}};
// The forms where the editing keys and tips matter most lead to them.
constexpr std::array<HelpLink, 2> kFormLinks = {{
    {'K', "EDITING KEYS"},
    {'T', "EDITING TIPS"},
}};

// Owns neither the name nor the links, so both must refer to data that lasts for the whole run, as
// the constants here do.
struct TopicLinks {
  std::string_view topic;
  std::span<const HelpLink> links;
};

constexpr std::array<TopicLinks, 10> kLinkTable = {{
    {"MAIN MENU", kMainMenuLinks},
    {"CEU FILE MENU", kCeuFileMenuLinks},
    {"FILTERS MENU", kFiltersMenuLinks},
    {"REPORTS MENU", kReportsMenuLinks},
    {"ARCHIVE MENU", kArchiveMenuLinks},
    {"OPTIONS MENU", kOptionsMenuLinks},
    {"COLORS MENU", kColorsMenuLinks},
    {"ADDING RECORDS", kFormLinks},
    {"EDITING RECORDS", kFormLinks},
    {"UPDATING PERSONAL DATA", kFormLinks},
}};

// The help file is addressed by 16-bit record numbers; anything larger is no record.
constexpr long long kLastRecordNumber = 32767;
// The key line has columns 1-58 of row 25; "M=Main H=Help" follows in 59-71, just short of the
// divider in column 72.
constexpr std::size_t kKeyLineWidth = 58;
// Text starts in column 3, so 77 characters end in column 79 and spare the border in column 80.
constexpr std::size_t kWindowLineWidth = 77;

// A record number as written; text that is no whole number, or one too long to be any
// record, becomes 0, which the read refuses as a bad record number.
long long recordNumberValue(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // At most nine digits are taken after the sign, so the sum below cannot overflow. Leading zeros
  // count towards the nine.
  if (i == text.size() || text.size() - i > 9) return 0;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    value = value * 10 + (text[i] - '0');
  }
  // A minus sign is kept: "-5" gives -5, which readHelpLines refuses because it is below 1.
  return negative ? -value : value;
}

// Writes whole edges first and the joints over them, so the order matters. A title of 20
// characters in column 31 gets its joints in columns 30 and 51. The bottom edge leaves columns
// 27-53 blank for the 27-character prompt that drawHelpWindow writes there.
void drawFrame(ProgramState& state, const std::string& title, int titleColumn) {
  ScreenModel& screen = state.screen();
  const int length = static_cast<int>(title.size());
  screen.write(1, 1, "╔"_cp + repeatText("═"_cp, 78) + "╗"_cp);
  screen.write(1, titleColumn - 1, "╡"_cp);
  screen.write(1, titleColumn + length, "╞"_cp);
  screen.write(24, 1,
               "╚"_cp + repeatText("═"_cp, 24) + "╡"_cp + std::string(27, ' ') + "╞"_cp +
                   repeatText("═"_cp, 25) + "╝"_cp);
  screen.write(24, 72, "╦"_cp);
  screen.write(25, 72, "║"_cp);
  for (int row = 2; row <= 23; ++row) {
    screen.write(row, 1, "║"_cp);
    screen.write(row, 80, "║"_cp);
  }
}

// One whole window for state.helpTopic, index and help file read afresh.
void drawHelpWindow(ProgramState& state) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::Help);
  screen.clear();
  const std::string title = " Help:  " + state.helpTopic + " ";
  const int titleColumn = centreColumn(static_cast<int>(title.size()));
  drawFrame(state, title, titleColumn);

  const HelpIndexEntry entry = findHelpIndexEntry(state.platform.files, state.helpTopic);
  state.helpKeyLine = entry.keyLine;
  const std::vector<std::string> lines = readHelpLines(state.platform.files, entry.firstRecord);
  // readHelpLines returns exactly kHelpTopicLines strings or throws, so lines[i] exists for every
  // row.
  for (int i = 0; i < kHelpTopicLines; ++i)
    screen.write(i + 2, 3, std::string_view(lines[i]).substr(0, kWindowLineWidth));

  setColour(state, ColourRole::DataField);
  screen.write(1, titleColumn, title);
  screen.write(24, 27, " For Additional Help, Type ");
  screen.write(25, 1, std::string(kKeyLineWidth, ' ') + "M=Main H=Help");
  screen.write(25, 73, "ESC=Exit");
  // Cut so that a long key line can never cover "M=Main H=Help".
  screen.write(25, 1, std::string_view(state.helpKeyLine).substr(0, kKeyLineWidth));
}

// The topic a key leads to from `shown`, or nothing when the key has no link there.
std::optional<std::string_view> linkedTopic(std::string_view shown, const std::string& keyText) {
  if (keyText.size() != 1) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(keyText[0])));
  // M and H are settled before the table is searched, so a link using either letter would never be
  // reached. Links must be stored in upper case, since the typed letter is raised before it is
  // compared.
  if (letter == 'M') return "MAIN MENU";
  if (letter == 'H') return "HELP";
  for (const HelpLink& link : helpLinks(shown))
    if (link.letter == letter) return link.topic;
  return std::nullopt;
}

}  // namespace

// The spans refer to constant arrays and stay valid. A topic without a row, such as "HELP", gets
// an empty span, which leaves linkedTopic with M and H only.
std::span<const HelpLink> helpLinks(std::string_view topic) {
  for (const TopicLinks& entry : kLinkTable)
    if (entry.topic == topic) return entry.links;
  return {};
}

std::span<const std::string_view> helpTopicNames() {
  return kTopicNames;
}

// Walks the index in groups of three values: record number, topic name, key line. A group that is
// cut short counts as the end of the index, even if its name would match.
HelpIndexEntry findHelpIndexEntry(Files& files, std::string_view topic) {
  const std::string text = files.read(kHelpIndexFileName, loc::showHelp);
  CompanionValueReader reader(text);
  while (true) {
    std::optional<std::string> number = reader.next(true);
    std::optional<std::string> name = number ? reader.next(false) : std::nullopt;
    std::optional<std::string> keyLine = name ? reader.next(false) : std::nullopt;
    if (!keyLine) {
      throw KorvanelError(errnum::inputPastEnd, loc::showHelp, std::string(topic))
          .inFile(std::string(kHelpIndexFileName));
    }
    // Only the matching entry's number is converted, so a malformed number in another entry does
    // not affect this topic.
    if (*name == topic) return HelpIndexEntry{recordNumberValue(*number), *name, *keyLine};
  }
}

// Reads the topic as one block and cuts it up in memory. Record 23 starts at byte (23 - 1) * 128 =
// 2816, and its 22 records take another 2816 bytes.
std::vector<std::string> readHelpLines(Files& files, long long firstRecord) {
  if (firstRecord < 1 || firstRecord > kLastRecordNumber)
    throw KorvanelError(errnum::badRecordNumber, loc::showHelp,
                        "record " + std::to_string(firstRecord));
  const std::size_t wanted = static_cast<std::size_t>(kHelpTopicLines) * kHelpRecordSize;
  const std::string bytes =
      files.readAt(kHelpFileName, (firstRecord - 1) * kHelpRecordSize, wanted, loc::showHelp);
  // The last record of the topic must at least have its length in the file.
  const std::size_t lastStart = static_cast<std::size_t>(kHelpTopicLines - 1) * kHelpRecordSize;
  // The last record starts at 2688, so at least 2690 bytes are needed. This also keeps the length
  // bytes read below inside the block and the subtraction from going below zero.
  if (bytes.size() < lastStart + 2)
    throw KorvanelError(errnum::badRecordNumber, loc::showHelp,
                        "records " + std::to_string(firstRecord) + "+21 beyond the help file");
  std::vector<std::string> lines;
  lines.reserve(kHelpTopicLines);
  for (int i = 0; i < kHelpTopicLines; ++i) {
    const std::size_t start = static_cast<std::size_t>(i) * kHelpRecordSize;
    // Low byte first: bytes 44 and 1 give 44 + 256 = 300, which is then cut to 126.
    std::size_t length =
        static_cast<unsigned char>(bytes[start]) |
        (static_cast<std::size_t>(static_cast<unsigned char>(bytes[start + 1])) << 8);
    length = std::min<std::size_t>(length, kHelpRecordTextSize);
    // A short last record gives what it holds, never bytes from outside the file.
    length = std::min(length, bytes.size() - (start + 2));
    lines.push_back(bytes.substr(start + 2, length));
  }
  return lines;
}

void showHelp(ProgramState& state) {
  drawHelpWindow(state);
  while (true) {
    readMenuKey(state);
    const std::string& keyText = state.keyText;
    if (keyText.size() == 1 && keyText[0] == key::escape) break;
    if (std::optional<std::string_view> next = linkedTopic(state.helpTopic, keyText)) {
      // Set before drawing, because drawHelpWindow takes the topic from the state; if the drawing
      // throws, the new topic is already in place.
      state.helpTopic = std::string(*next);
      drawHelpWindow(state);
    } else {
      errorBeep(state);
    }
  }
  // The window covered the whole screen: callers that look at the last key redraw.
  state.lastKey = key::f1;
}

}  // namespace korvanel
