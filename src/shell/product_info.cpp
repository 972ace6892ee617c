/*
 * Draws the product information screen and works out which directory to name as the home of the
 * installed files. The fixed lines are written first, then the highlighted words over them, and
 * last the two directory paths in the rows left free. The installed directory is found from the
 * running program's own path, with the built-in one as the fallback.
 */
#include "shell/product_info.hpp"

#include <filesystem>
#include <vector>

#include "core/program_state.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/fit_path.hpp"
#include "ui/frame.hpp"
#include "ui/message_boxes.hpp"

#ifndef KORVANEL_VERSION
#define KORVANEL_VERSION "unknown"
#endif
#ifndef KORVANEL_SHARE_DIR
#define KORVANEL_SHARE_DIR ""
#endif
#ifndef KORVANEL_PROGRAM_TO_SHARE
#define KORVANEL_PROGRAM_TO_SHARE "../../share/korvanel"
#endif

namespace korvanel {

std::string installedFilesDirectory(const std::string& executablePath,
                                    const std::string& shareFromProgram,
                                    const std::string& builtInDirectory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A program at /opt/libexec/korvanel/prog with "../../share/korvanel" gives /opt/share/korvanel
  // once normalized.
  const fs::path share = fs::path(executablePath).parent_path() / shareFromProgram;
  // Without the test for an empty path, the share path would be looked up from the current
  // directory. The error_code form makes a failed lookup count as no directory instead of
  // throwing.
  if (!executablePath.empty() && fs::is_directory(share, ec))
    return share.lexically_normal().string();
  return builtInDirectory;
}

void showProductInfo(ProgramState& state) {
  ScreenModel& screen = state.screen();
  state.statusKind = "NoHelp";
  drawMainFrame(state);
  drawStatusLine(state);
  screen.showCursor(false);

  const std::string title = "P R O D U C T   I N F O R M A T I O N";
  setColour(state, ColourRole::TitlePrompt);
  screen.write(4, centreColumn(static_cast<int>(title.size())), title);

  // Each line with the words shown highlighted in it.
  struct Line {
    int row;
    std::string text;
    // Each word must occur in the text, since its column comes from find: "F1" in row 17 is at
    // index 30, so it is written over itself in column 36. Only the first occurrence is
    // highlighted.
    std::vector<std::string> highlighted;
  };
  const std::vector<Line> lines = {
      {6, std::string("KORVANEL, version ") + KORVANEL_VERSION, {"KORVANEL"}},
      {7, "keeps your own record of continuing-education courses: dates, CE units,", {}},
      {8, "contact hours, costs, codes and remarks, with filters, totals, reports.", {}},
      {10, "Your courses, options and archive are kept in the data directory:", {}},
      {12, "The help and error-message files are installed with the program in:", {}},
      {14, "KORVANEL.ERR, KORVANEL.HLP and KORVANEL.IDX must also be in the data", {}},
      {15, "directory; copy them from there if KORVANEL reports them missing.", {}},
      {17,
       "For help on any screen, press F1.  ESC goes back; at the MAIN MENU",
       {"F1", "MAIN MENU"}},
      {18, "it asks before KORVANEL ends.", {}},
  };
  constexpr int kLeft = 6;
  constexpr int kPathWidth = 70;
  setColour(state, ColourRole::Text);
  for (const Line& line : lines) screen.write(line.row, kLeft, line.text);
  setColour(state, ColourRole::TextHighlight);
  for (const Line& line : lines) {
    for (const std::string& word : line.highlighted) {
      screen.write(line.row, kLeft + static_cast<int>(line.text.find(word)), word);
    }
  }
  screen.write(11, kLeft + 2, fitPath(state.platform.files.directoryPath(), kPathWidth));
  std::error_code ec;
  // On Linux this link names the running program. If it cannot be read, an empty path is passed on
  // and the built-in directory is shown.
  const std::string executable = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  screen.write(13, kLeft + 2,
               fitPath(installedFilesDirectory(ec ? std::string() : executable,
                                               KORVANEL_PROGRAM_TO_SHARE, KORVANEL_SHARE_DIR),
                       kPathWidth));

  waitForKey(state, 20);
}

}  // namespace korvanel
