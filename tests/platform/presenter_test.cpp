#include "platform/terminal/presenter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/cp437.hpp"
#include "platform/screen_model.hpp"
#include "platform/terminal/curses_terminal.hpp"
#include "pseudo_terminal.hpp"

namespace korvanel {
namespace {

using testing::Emulator;
using testing::PseudoTerminal;

// The ANSI palette index a PC colour must appear as.
constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// A presenter on a pseudo-terminal whose output is fed to an emulator.
struct Rig {
  explicit Rig(const char* terminalType, int rows = 25, int columns = 80)
      : pty(rows, columns),
        emulator(rows, columns),
        terminal(pty.slave(), pty.slave(), terminalType),
        presenter(terminal, model) {
    emulator.feed(pty.takeWritten());
  }
  // Presents and returns the bytes it cost.
  std::string present() {
    presenter.present();
    return take();
  }
  // What was sent since the last call, fed to the emulator.
  std::string take() {
    std::string out = pty.takeWritten();
    emulator.feed(out);
    return out;
  }
  std::string screenDump() const {
    std::string out;
    for (int r = 1; r <= 25; ++r) out += emulator.rowText(r) + "\n";
    return out;
  }

  PseudoTerminal pty;
  Emulator emulator;
  ScreenModel model;
  terminal::CursesTerminal terminal;
  terminal::Presenter presenter;
};

// Every glyph byte and every colour pair, blinking and not, spread over the screen.
void fillWithEverything(ScreenModel& model) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      int n = (row - 1) * 80 + (column - 1);
      int fg = n % 16;
      int bg = (n / 16) % 8;
      bool blink = (n / 128) % 2 == 1;
      model.setColours(fg + (blink ? 16 : 0), bg);
      model.write(row, column, std::string(1, static_cast<char>(n % 256)));
    }
  }
}

char32_t shownGlyph(std::uint8_t byte) {
  char32_t cp = cp437::toUnicode(byte);
  return cp == 0 ? U' ' : cp;
}
char32_t seenGlyph(char32_t g) {
  return g == 0 ? U' ' : g;
}

// A blank shows only its background (and reverse, underline, blink), not its foreground
// or bold.
bool blankCell(const Cell& cell) {
  return shownGlyph(cell.glyph) == U' ';
}

// Compares every cell the emulator shows with the model; `fault` describes a cell that
// differs (empty when it agrees). The first few differences are reported.
template <typename Fault>
void expectEveryCell(Rig& rig, Fault fault) {
  int wrong = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const std::string what = fault(rig.model.cell(row, column), rig.emulator.cell(row, column));
      if (!what.empty() && ++wrong <= 5)
        ADD_FAILURE() << "cell " << row << "," << column << ": " << what;
    }
  }
  EXPECT_EQ(wrong, 0);
}

std::string describe(const Cell& want, const testing::EmulatedCell& seen) {
  std::ostringstream out;
  out << "glyph U+" << std::hex << static_cast<unsigned>(seen.glyph) << std::dec << " fg "
      << seen.foreground << " bg " << seen.background << " bold " << seen.bold << " blink "
      << seen.blink << "; model glyph " << int{want.glyph} << " fg " << int{want.foreground}
      << " bg " << int{want.background} << " blink " << want.blink;
  return out.str();
}

TEST(Presenter, SixteenColourTerminalShowsEveryCellAsTheModelHoldsIt) {
  Rig rig("xterm-256color");
  ASSERT_EQ(rig.terminal.colourMode(), terminal::ColourMode::sixteen);
  fillWithEverything(rig.model);
  rig.present();
  expectEveryCell(rig, [](const Cell& want, const testing::EmulatedCell& seen) {
    const bool ink = blankCell(want) || (seen.foreground == kAnsi[want.foreground] && !seen.bold);
    const bool same = seenGlyph(seen.glyph) == shownGlyph(want.glyph) && ink &&
                      seen.background == kAnsi[want.background] && seen.blink == want.blink;
    return same ? std::string() : describe(want, seen);
  });
}

TEST(Presenter, EightColourTerminalUsesBoldForBrightForegrounds) {
  Rig rig("xterm");
  ASSERT_EQ(rig.terminal.colourMode(), terminal::ColourMode::eight);
  fillWithEverything(rig.model);
  rig.present();
  expectEveryCell(rig, [](const Cell& want, const testing::EmulatedCell& seen) {
    const int fg = kAnsi[want.foreground & 7];
    const int bg = kAnsi[want.background];
    // Light grey on black is the fixed colour pair 0: the terminal's default colours.
    const bool defaultPair = (want.foreground & 7) == 7 && want.background == 0;
    const bool fgOk =
        blankCell(want) || seen.foreground == fg || (defaultPair && seen.foreground == -1);
    const bool bgOk = seen.background == bg || (defaultPair && seen.background == -1);
    const bool inkOk =
        seen.blink == want.blink && (blankCell(want) || seen.bold == (want.foreground >= 8));
    const bool same = seenGlyph(seen.glyph) == shownGlyph(want.glyph) && fgOk && bgOk && inkOk;
    return same ? std::string() : describe(want, seen);
  });
}

TEST(Presenter, TerminalWithoutColourFallsBackToAttributes) {
  struct Case {
    int fg, bg;
    bool reverse, bold, underline;
  };
  const Case cases[] = {
      {7, 0, false, false, false}, {15, 0, false, true, false}, {0, 7, true, false, false},
      {1, 0, false, false, true},  {9, 0, false, true, true},   {0, 3, true, false, false},
      {15, 1, false, true, false},
  };
  Rig rig("vt100");
  ASSERT_EQ(rig.terminal.colourMode(), terminal::ColourMode::none);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    rig.model.setColours(cases[i].fg, cases[i].bg);
    rig.model.write(i + 1, 1, "Sample");
  }
  rig.present();
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    testing::EmulatedCell seen = rig.emulator.cell(i + 1, 2);
    EXPECT_EQ(seen.glyph, U'a');
    EXPECT_EQ(seen.reverse, cases[i].reverse) << cases[i].fg << "/" << cases[i].bg;
    EXPECT_EQ(seen.bold, cases[i].bold) << cases[i].fg << "/" << cases[i].bg;
    EXPECT_EQ(seen.underline, cases[i].underline) << cases[i].fg << "/" << cases[i].bg;
  }
}

TEST(Presenter, WritingTheLastCellDoesNotScroll) {
  for (const char* type : {"xterm-256color", "xterm", "linux", "vt100"}) {
    Rig rig(type);
    rig.model.write(1, 1, "TOP LINE");
    rig.model.write(25, 1, std::string(79, '-') + "X");
    rig.present();
    EXPECT_EQ(rig.emulator.rowText(1).substr(0, 8), "TOP LINE") << type << "\n" << rig.screenDump();
    EXPECT_EQ(rig.emulator.rowText(25), std::string(79, '-') + "X") << type;
    EXPECT_EQ(rig.emulator.rowText(24), std::string(80, ' ')) << type;
  }
}

TEST(Presenter, SendsOnlyWhatChanged) {
  Rig rig("xterm-256color");
  fillWithEverything(rig.model);
  std::string full = rig.present();
  EXPECT_GT(full.size(), 2000u);

  EXPECT_EQ(rig.present(), "") << "nothing changed, nothing sent";

  rig.model.setColours(14, 1);
  rig.model.write(12, 40, "7");
  std::string one = rig.present();
  // Cursor address, two colours and the glyph, then back to the shown cursor's place.
  EXPECT_LE(one.size(), 24u) << "a one-cell change cost " << ::testing::PrintToString(one);
  testing::EmulatedCell seen = rig.emulator.cell(12, 40);
  EXPECT_EQ(seen.glyph, U'7');
  EXPECT_EQ(seen.foreground, kAnsi[14]);
  EXPECT_EQ(seen.background, kAnsi[1]);

  // Rewriting a cell with what it already holds costs nothing.
  rig.model.write(12, 40, "7");
  EXPECT_EQ(rig.present(), "");
}

TEST(Presenter, CursorPositionVisibilityAndShape) {
  Rig rig("xterm-256color");
  rig.model.setCursorPosition(10, 33);
  rig.model.setCursorShape(6, 7);
  rig.model.showCursor(true);
  rig.present();
  EXPECT_EQ(rig.emulator.cursor().row, 9);
  EXPECT_EQ(rig.emulator.cursor().col, 32);
  EXPECT_TRUE(rig.emulator.cursorVisible());
  EXPECT_EQ(rig.emulator.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);

  rig.model.setCursorShape(0, 7);
  rig.present();
  EXPECT_EQ(rig.emulator.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);

  rig.model.showCursor(false);
  rig.present();
  EXPECT_FALSE(rig.emulator.cursorVisible());
  rig.model.showCursor(true);
  rig.present();
  EXPECT_TRUE(rig.emulator.cursorVisible());
}

TEST(Presenter, SmallTerminalShowsANoticeAndRedrawsWhenLargeEnough) {
  Rig rig("xterm-256color");
  rig.model.write(1, 1, "MODEL TEXT");
  rig.model.write(25, 71, "LAST ROW");
  rig.present();

  rig.pty.resize(20, 70);
  rig.emulator.resize(20, 70);
  rig.presenter.resize();
  rig.take();
  EXPECT_FALSE(rig.presenter.fitsTerminal());
  std::string shown;
  for (int row = 1; row <= 20; ++row) shown += rig.emulator.rowText(row, 70) + "\n";
  EXPECT_NE(shown.find("needs a window of 80 x 25;"), std::string::npos) << shown;
  EXPECT_NE(shown.find("this one is 70 x 20."), std::string::npos) << shown;
  EXPECT_EQ(rig.emulator.rowText(1, 70), std::string(70, ' '));

  // A size that is still too small is named anew.
  rig.pty.resize(24, 80);
  rig.emulator.resize(24, 80);
  rig.presenter.resize();
  rig.take();
  shown.clear();
  for (int row = 1; row <= 24; ++row) shown += rig.emulator.rowText(row, 80) + "\n";
  EXPECT_NE(shown.find("this one is 80 x 24."), std::string::npos) << shown;

  // Changes while too small are held back, then everything appears at once.
  rig.model.write(2, 1, "LATER");
  EXPECT_EQ(rig.present(), "");

  rig.pty.resize(25, 80);
  rig.emulator.resize(25, 80);
  rig.presenter.resize();
  rig.take();
  EXPECT_TRUE(rig.presenter.fitsTerminal());
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(rig.emulator.rowText(row), cp437::toUtf8(rig.model.rowText(row))) << row;
}

// The notice keeps every word and stays inside the window, centred, however narrow:
// the size needed, the size now and the way out are never cut off.
TEST(Presenter, TheTooSmallNoticeWrapsIntoAnyWidth) {
  struct Case {
    int rows;
    int columns;
  };
  const Case cases[] = {{24, 80}, {20, 70}, {25, 79}, {10, 30}, {40, 12}, {3, 5}};
  for (const Case& c : cases) {
    const std::vector<std::string> lines = terminal::Presenter::tooSmallNotice(c.rows, c.columns);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(c.columns)) << line;
      // Where the width allows, a line is whole words and a size stays on one line.
      if (c.columns >= 8) {
        EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << line;
        EXPECT_EQ(line.find(" x"), line.find(" x ")) << line;
      }
      joined += (joined.empty() || c.columns < 8 ? "" : " ") + line;
    }
    const std::string text = "KORVANEL needs a window of 80 x 25; this one is " +
                             std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                             ". Please enlarge the window, or press ESC or Ctrl-C to leave "
                             "KORVANEL.";
    if (c.columns >= 8) {
      EXPECT_EQ(joined, text) << c.columns;
    } else {  // narrower than a word: cut into pieces, but nothing lost
      std::string squeezed = text;
      std::erase(squeezed, ' ');
      std::erase(joined, ' ');
      EXPECT_EQ(joined, squeezed);
    }
  }
  // A wide window gives each sentence a line of its own.
  EXPECT_EQ(terminal::Presenter::tooSmallNotice(24, 80).back(),
            "Please enlarge the window, or press ESC or Ctrl-C to leave KORVANEL.");
}

TEST(Presenter, RedrawAllRepaintsAfterTheTerminalWasOverwritten) {
  Rig rig("xterm-256color");
  rig.model.write(5, 5, "KEEP ME");
  rig.present();
  rig.emulator.feed("\x1b[2J");  // someone else cleared the terminal
  rig.presenter.redrawAll();
  rig.take();
  EXPECT_EQ(rig.emulator.rowText(5).substr(4, 7), "KEEP ME");
}

TEST(Presenter, PresentIfDueHoldsBackChangesForAFewMilliseconds) {
  Rig rig("xterm-256color");
  rig.present();
  rig.presenter.present();  // flushes nothing new, but starts the interval now
  auto start = std::chrono::steady_clock::now();
  rig.model.write(1, 1, "1");
  rig.presenter.presentIfDue();
  auto elapsed = std::chrono::steady_clock::now() - start;
  std::string early = rig.pty.takeOutput();
  if (elapsed < std::chrono::milliseconds(10)) {
    EXPECT_EQ(early, "") << "flushed before the interval had passed";
  }

  std::this_thread::sleep_for(terminal::Presenter::kFlushInterval + std::chrono::milliseconds(5));
  rig.presenter.presentIfDue();
  rig.emulator.feed(early + rig.pty.takeOutput());
  EXPECT_EQ(rig.emulator.cell(1, 1).glyph, U'1');
}

}  // namespace
}  // namespace korvanel

namespace korvanel {
namespace {

TEST(CursesTerminal, BellRingsOnTheTerminalItself) {
  testing::PseudoTerminal pty;
  terminal::CursesTerminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  pty.takeOutput();
  terminal.ringBell();
  EXPECT_NE(pty.takeOutput().find('\a'), std::string::npos);
}

TEST(CursesTerminal, ColourModeFollowsColoursAndPairs) {
  struct Case {
    int colours, pairs;
    terminal::ColourMode mode;
  };
  const Case cases[] = {
      {256, 65536, terminal::ColourMode::sixteen}, {16, 256, terminal::ColourMode::sixteen},
      {16, 64, terminal::ColourMode::eight},       {8, 64, terminal::ColourMode::eight},
      {8, 63, terminal::ColourMode::none},         {-1, -1, terminal::ColourMode::none},
      {2, 0, terminal::ColourMode::none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminal::colourModeFor(c.colours, c.pairs), c.mode) << c.colours << "/" << c.pairs;
}

}  // namespace
}  // namespace korvanel

namespace korvanel {
namespace {

TEST(TerminalGlyph, UnicodeOrNearestAscii) {
  struct Case {
    std::uint8_t byte;
    wchar_t unicode;
    wchar_t ascii;
  };
  const Case cases[] = {
      {'A', L'A', L'A'},  {0x00, L' ', L' '}, {0xCD, L'═', L'='}, {0xC4, L'─', L'-'},
      {0xBA, L'║', L'|'}, {0xB3, L'│', L'|'}, {0xC9, L'╔', L'+'}, {0xD9, L'┘', L'+'},
      {0x10, L'►', L'>'}, {0x11, L'◄', L'<'}, {0x18, L'↑', L'^'}, {0x19, L'↓', L'v'},
      {0xDB, L'█', L'#'}, {0xB1, L'▒', L'#'}, {0x9F, L'ƒ', L'f'}, {0x82, L'é', L'?'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal::terminalGlyph(c.byte, true), c.unicode) << int{c.byte};
    EXPECT_EQ(terminal::terminalGlyph(c.byte, false), c.ascii) << int{c.byte};
  }
  for (int b = 0; b < 256; ++b) {
    wchar_t a = terminal::terminalGlyph(static_cast<std::uint8_t>(b), false);
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "byte " << b << " is not plain ASCII without UTF-8";
  }
}

}  // namespace
}  // namespace korvanel

namespace korvanel {
namespace {

using testing::Emulator;

// The terminal types the program must work on: the xterm, linux and tmux ones erase in
// the current background colour, the screen ones do not.
const char* const kTerminalTypes[] = {"xterm-256color", "xterm",  "linux",          "tmux-256color",
                                      "tmux",           "screen", "screen-256color"};

bool erasesInColour(const std::string& type) {
  return type != "screen" && type != "screen-256color";
}

// The colours a menu screen is drawn in: the frame, the work space, the item texts and
// their numbers, the pointer, the boxes and the status line (foreground, background).
struct MenuColours {
  int border[2], borderText[2], title[2], workSpace[2], text[2], highlight[2], other[2],
      promptBox[2], promptText[2], promptHighlight[2], help[2], dataField[2];
};
constexpr MenuColours kStandard = {{1, 3},  {11, 3}, {15, 4}, {15, 0}, {11, 0}, {14, 0},
                                   {10, 0}, {9, 1},  {11, 1}, {14, 1}, {14, 6}, {15, 1}};

void use(ScreenModel& m, const int (&pair)[2], bool blinking = false) {
  m.setColours(pair[0] + (blinking ? 16 : 0), pair[1]);
}

// A double-line box with a blank margin on both sides, as the toolkit draws it.
void box(ScreenModel& m, int top, int left, int inner, int lines) {
  const std::string rule(static_cast<std::size_t>(inner), '\xCD');
  m.write(top, left, " \xC9" + rule + "\xBB ");
  for (int r = 1; r <= lines; ++r)
    m.write(top + r, left, " \xBA" + std::string(static_cast<std::size_t>(inner), ' ') + "\xBA ");
  m.write(top + lines + 1, left, " \xC8" + rule + "\xBC ");
}

// The pointer "══►" at a place.
void pointerAt(ScreenModel& m, const MenuColours& c, int row, int column) {
  use(m, c.other, true);
  m.write(row, column, "\xCD\xCD\x10");
}

// A main-menu screen as the toolkit draws it: frame, title band, title box, two columns
// of four items with the pointer on the first, the hint box and the status line.
void drawMenuScreen(ScreenModel& m, const MenuColours& c) {
  m.showCursor(false);
  use(m, c.workSpace);
  m.clear();
  use(m, c.border);
  const std::string rule(76, '\xCD');
  m.write(1, 1, " \xC9" + rule + "\xBB ");
  for (int r = 2; r <= 23; ++r) {
    m.write(r, 1, " \xBA ");
    m.write(r, 78, " \xBA ");
  }
  m.write(3, 1, " \xCC" + rule + "\xB9 ");
  m.write(24, 1, " \xC8" + rule + "\xBC ");
  use(m, c.borderText);
  m.write(2, 4, std::string(74, ' '));
  m.write(2, 4, "Robin Example");
  m.write(2, 61, "December 20, 2026");
  use(m, c.title);
  m.write(2, 35, " KORVANEL ");
  use(m, c.promptBox);
  box(m, 5, 27, 21, 1);
  use(m, c.promptHighlight);
  m.write(6, 31, " M A I N   M E N U ");
  const char* items[] = {"1  CEU Data File",         "2  Selection Filters", "3  Quick Totals",
                         "4  Generate Reports",      "5  Archive Data",      "6  Program Options",
                         "7  Ordering/Product Info", "8  Exit Program"};
  for (int k = 0; k < 8; ++k) {
    const int row = 10 + (k % 4) * 2;
    const int column = k < 4 ? 12 : 48;
    use(m, c.highlight);
    m.write(row, column, std::string(items[k], 4));
    use(m, c.text);
    m.write(row, column + 4, items[k] + 4);
  }
  pointerAt(m, c, 10, 7);
  use(m, c.promptBox);
  box(m, 19, 18, 39, 2);
  use(m, c.promptText);
  m.write(20, 21, " Enter Letter or Number of Selection ");
  m.write(21, 21, " or Position Pointer and Press ENTER ");
  use(m, c.promptHighlight);
  m.write(21, 52, "ENTER");
  use(m, c.help);
  m.write(25, 1,
          "Filters\xB3"
          "Date=                                        \xB3"
          "Code=    \xBA\x9F"
          "1=Help\xB3"
          "ESC=Exit");
  use(m, c.dataField);
  m.write(25, 14, "NONE");
  m.write(25, 60, "NONE");
}

// A form screen: cleared, a title, labels, a field and the four-row key help block.
void drawFormScreen(ScreenModel& m, const MenuColours& c) {
  use(m, c.workSpace);
  m.clear();
  m.write(1, 34, "PERSONAL DATA");
  use(m, c.text);
  const char* labels[] = {
      "Your Full Name  (Required):", "Employment  (Optional):", "Contact Information  (Optional):"};
  for (int k = 0; k < 3; ++k) m.write(3 + 4 * k, 12, labels[k]);
  use(m, c.help);
  m.write(22, 1, std::string(80, '\xCD'));
  for (int r = 23; r <= 25; ++r)
    m.write(r, 1, std::string(15, ' ') + "\xB3" + std::string(64, ' '));
  m.write(23, 17, "Home/End  Ctl-Home/End  Ins  Del/Bksp  Ctl-D=Del Field");
  m.setColours(14, 4);
  m.write(3, 44, std::string(25, ' '));
  m.setCursorPosition(3, 44);
  m.showCursor(true);
}

// What the cells of the model weigh when sent: their glyphs in UTF-8.
std::size_t cellBytes(const ScreenModel& m) {
  std::size_t total = 0;
  for (int row = 1; row <= 25; ++row) total += cp437::toUtf8(m.rowText(row)).size();
  return total;
}

// Every cell shows the model's glyph and background, and a glyph its foreground (as
// the palette index or, on eight colours, the dark colour with bold for bright ones).
void expectScreenShown(Rig& rig, const std::string& type) {
  const bool sixteen = rig.terminal.colourMode() == terminal::ColourMode::sixteen;
  expectEveryCell(rig, [&](const Cell& want, const testing::EmulatedCell& seen) {
    const int fg = sixteen ? kAnsi[want.foreground] : kAnsi[want.foreground & 7];
    bool same = seenGlyph(seen.glyph) == shownGlyph(want.glyph) &&
                seen.background == kAnsi[want.background] && seen.blink == want.blink;
    if (!blankCell(want))
      same = same && seen.foreground == fg && seen.bold == (!sixteen && want.foreground >= 8);
    return same ? std::string() : type + ": " + describe(want, seen);
  });
}

TEST(PresenterBytes, APointerMoveCostsTwoCursorMovesAndSixGlyphs) {
  // The six built-in schemes' work space and pointer colours.
  const int schemes[][4] = {{15, 0, 10, 0}, {15, 1, 14, 1}, {15, 3, 11, 3},
                            {15, 4, 11, 4}, {15, 2, 10, 2}, {15, 0, 15, 0}};
  struct Move {
    int fromRow, fromColumn, toRow, toColumn;
  };
  // Down, down into the second column, across, and up from item 1 to the last item.
  const Move moves[] = {{10, 7, 12, 7}, {16, 7, 10, 43}, {10, 43, 10, 7}, {10, 7, 16, 43}};
  for (const char* type : kTerminalTypes) {
    Rig rig(type);
    for (const auto& scheme : schemes) {
      MenuColours colours = kStandard;
      colours.workSpace[0] = scheme[0];
      colours.workSpace[1] = scheme[1];
      colours.other[0] = scheme[2];
      colours.other[1] = scheme[3];
      for (const auto& pair : {&colours.text, &colours.highlight}) (*pair)[1] = scheme[1];
      drawMenuScreen(rig.model, colours);
      rig.present();
      for (const Move& m : moves) {
        use(rig.model, colours.workSpace);
        rig.model.write(m.fromRow, m.fromColumn, "   ");
        pointerAt(rig.model, colours, m.toRow, m.toColumn);
        const std::string sent = rig.present();
        EXPECT_LE(sent.size(), 56u) << type << " scheme " << scheme[0] << "/" << scheme[1] << " "
                                    << ::testing::PrintToString(sent);
        for (int k = 0; k < 3; ++k) {
          const testing::EmulatedCell old = rig.emulator.cell(m.fromRow, m.fromColumn + k);
          EXPECT_EQ(seenGlyph(old.glyph), U' ') << type;
          EXPECT_EQ(old.background, kAnsi[scheme[1]]) << type;
          const testing::EmulatedCell now = rig.emulator.cell(m.toRow, m.toColumn + k);
          EXPECT_EQ(now.glyph, k < 2 ? U'═' : U'►') << type;
          EXPECT_TRUE(now.blink) << type;
          EXPECT_EQ(now.background, kAnsi[scheme[3]]) << type;
        }
      }
      expectScreenShown(rig, type);
    }
  }
}

TEST(PresenterBytes, AFullRedrawCostsLittleMoreThanItsCells) {
  for (const char* type : kTerminalTypes) {
    Rig rig(type);
    drawMenuScreen(rig.model, kStandard);
    rig.present();
    rig.presenter.redrawAll();
    const std::string sent = rig.take();
    expectScreenShown(rig, type);
    // Where a clear fills with the background, blanks cost nearly nothing. On the screen
    // types every blank must be sent as a space in its colours; the colour changes of
    // the frame's rows, some 20 %, are then the least a repaint costs.
    const double limit = erasesInColour(type) ? 1.1 : 1.25;
    EXPECT_LE(static_cast<double>(sent.size()), limit * static_cast<double>(cellBytes(rig.model)))
        << type << ": " << sent.size() << " bytes for " << cellBytes(rig.model)
        << " bytes of cells";
  }
}

TEST(PresenterBytes, AScreenChangeCostsNoMoreThanARepaint) {
  // Most cells change from a form to a menu: sending them one by one would cost more
  // than clearing and drawing the menu, on the terminals that clear in colour.
  for (const char* type : kTerminalTypes) {
    Rig rig(type);
    drawMenuScreen(rig.model, kStandard);
    rig.present();
    rig.presenter.redrawAll();
    const std::size_t repaint = rig.take().size();
    drawFormScreen(rig.model, kStandard);
    rig.present();
    drawMenuScreen(rig.model, kStandard);
    const std::string sent = rig.present();
    expectScreenShown(rig, type);
    EXPECT_LE(sent.size(), repaint + 8)
        << type << ": " << sent.size() << " bytes, a repaint " << repaint;
  }
}

TEST(PresenterBytes, AFieldKeystrokeCostsItsGlyph) {
  for (const char* type : kTerminalTypes) {
    Rig rig(type);
    drawFormScreen(rig.model, kStandard);
    rig.present();
    for (int k = 0; k < 5; ++k) {
      rig.model.setColours(14, 4);
      rig.model.write(3, 44 + k, std::string(1, static_cast<char>('a' + k)));
      rig.model.setCursorPosition(3, 45 + k);
      const std::string sent = rig.present();
      // The first key sets the field's colours; the cursor then moves with the glyph.
      if (k > 0) {
        EXPECT_EQ(sent, std::string(1, static_cast<char>('a' + k))) << type;
      }
      EXPECT_LE(sent.size(), 16u) << type << " " << ::testing::PrintToString(sent);
      EXPECT_EQ(rig.emulator.cell(3, 44 + k).glyph, static_cast<char32_t>('a' + k)) << type;
      EXPECT_EQ(rig.emulator.cursor().row, 2) << type;
      EXPECT_EQ(rig.emulator.cursor().col, 44 + k) << type;
    }
  }
}

TEST(Presenter, AWiderTerminalKeepsTheScreenInItsTopLeftCorner) {
  // Past column 80 the terminal does not wrap: nothing may carry on into the next row.
  Rig rig("xterm-256color", 30, 100);
  drawMenuScreen(rig.model, kStandard);
  rig.present();
  use(rig.model, kStandard.workSpace);
  rig.model.write(10, 7, "   ");
  pointerAt(rig.model, kStandard, 16, 43);
  rig.present();
  expectScreenShown(rig, "100 x 30");
  rig.presenter.redrawAll();
  rig.take();
  expectScreenShown(rig, "100 x 30, redrawn");
  for (int row = 1; row <= 30; ++row)
    for (int column = row <= 25 ? 81 : 1; column <= 100; ++column)
      EXPECT_EQ(seenGlyph(rig.emulator.cell(row, column).glyph), U' ') << row << "," << column;
}

TEST(Presenter, TerminalWhoseCodesCannotBeMergedAndThatWrapsAtOnce) {
  // "ansi": its reset carries a font choice, so every attribute and colour goes out as
  // its own sequence; it wraps as soon as the last column is written, so the very last
  // cell stays empty rather than scroll the screen.
  Rig rig("ansi");
  ASSERT_EQ(rig.terminal.colourMode(), terminal::ColourMode::eight);
  drawMenuScreen(rig.model, kStandard);
  rig.model.setColours(14, 6);
  rig.model.write(25, 71, "ESC=Exit!!");
  rig.present();
  use(rig.model, kStandard.workSpace);
  rig.model.write(10, 7, "   ");
  pointerAt(rig.model, kStandard, 12, 7);
  rig.present();
  EXPECT_EQ(rig.emulator.scrolledLines(), 0);
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(rig.emulator.rowText(row), cp437::toUtf8(rig.model.rowText(row))) << row;
  EXPECT_EQ(rig.emulator.rowText(25, 79), cp437::toUtf8(rig.model.rowText(25, 1, 79)));
  EXPECT_EQ(seenGlyph(rig.emulator.cell(25, 80).glyph), U' ');
  const testing::EmulatedCell pointer = rig.emulator.cell(12, 9);
  EXPECT_EQ(pointer.glyph, U'►');
  EXPECT_TRUE(pointer.blink && pointer.bold);
  EXPECT_EQ(pointer.foreground, kAnsi[2]);
  const testing::EmulatedCell item = rig.emulator.cell(12, 12);
  EXPECT_EQ(item.glyph, U'2');
  EXPECT_FALSE(item.blink);
  EXPECT_TRUE(item.bold);
  EXPECT_EQ(item.foreground, kAnsi[6]);
}

TEST(Presenter, TheCursorAfterTheLastColumnStandsOnTheNextRow) {
  for (const char* type : {"xterm-256color", "tmux-256color", "ansi"}) {
    Rig rig(type);
    rig.present();
    rig.model.write(10, 76, "FIELD");
    rig.model.setCursorPosition(11, 1);
    rig.present();
    EXPECT_EQ(rig.emulator.cursor().row, 10) << type;
    EXPECT_EQ(rig.emulator.cursor().col, 0) << type;
    rig.model.write(11, 1, "X");
    rig.model.setCursorPosition(11, 2);
    rig.present();
    EXPECT_EQ(rig.emulator.rowText(11).substr(0, 2), "X ") << type;
    EXPECT_EQ(rig.emulator.rowText(10).substr(75), "FIELD") << type;
  }
}

TEST(PresenterBytes, TheCellUnderTheCursorKeepsItsOwnColours) {
  // A blank's foreground is invisible, so the presenter may leave it in other colours;
  // under the cursor it is not, because the cursor is drawn in the cell's colours.
  Rig rig("xterm-256color");
  drawMenuScreen(rig.model, kStandard);
  rig.present();
  use(rig.model, kStandard.workSpace);
  rig.model.write(10, 7, "   ");  // blanks after the blinking green pointer
  rig.present();
  EXPECT_NE(rig.emulator.cell(10, 8).foreground, kAnsi[15]) << "the cheap blank is gone";
  rig.model.setCursorPosition(10, 8);
  rig.model.showCursor(true);
  rig.present();
  EXPECT_EQ(rig.emulator.cell(10, 8).foreground, kAnsi[15]);
  EXPECT_FALSE(rig.emulator.cell(10, 8).blink);
  EXPECT_EQ(rig.emulator.cursor().row, 9);
  EXPECT_EQ(rig.emulator.cursor().col, 7);
}

}  // namespace
}  // namespace korvanel
