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
  explicit Rig(const char* terminalType)
      : terminal(pty.slave(), pty.slave(), terminalType), presenter(terminal, model) {
    emulator.feed(pty.takeOutput());
  }
  // Presents and returns the bytes it cost.
  std::string present() {
    presenter.present();
    std::string out = pty.takeOutput();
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
    const bool same = seenGlyph(seen.glyph) == shownGlyph(want.glyph) &&
                      seen.foreground == kAnsi[want.foreground] &&
                      seen.background == kAnsi[want.background] && seen.blink == want.blink &&
                      !seen.bold;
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
    const bool coloursOk = defaultPair ? (seen.foreground == fg || seen.foreground == -1) &&
                                             (seen.background == bg || seen.background == -1)
                                       : seen.foreground == fg && seen.background == bg;
    const bool same = seenGlyph(seen.glyph) == shownGlyph(want.glyph) && coloursOk &&
                      seen.bold == (want.foreground >= 8) && seen.blink == want.blink;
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
  // Cursor address, two colours and the glyph, then curses' cursor return and its
  // attribute reset at the end of every update: a few dozen bytes at most.
  EXPECT_LE(one.size(), 40u) << "a one-cell change cost " << ::testing::PrintToString(one);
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
  rig.emulator.feed(rig.pty.takeOutput());
  EXPECT_FALSE(rig.presenter.fitsTerminal());
  std::string notice(terminal::Presenter::kTooSmallNotice);
  int column = (70 - static_cast<int>(notice.size())) / 2;
  EXPECT_EQ(rig.emulator.rowText(10, 70).substr(static_cast<std::size_t>(column), notice.size()),
            notice);
  EXPECT_EQ(rig.emulator.rowText(1, 70), std::string(70, ' '));

  // Changes while too small are held back, then everything appears at once.
  rig.model.write(2, 1, "LATER");
  EXPECT_EQ(rig.present(), "");

  rig.pty.resize(25, 80);
  rig.emulator.resize(25, 80);
  rig.presenter.resize();
  rig.emulator.feed(rig.pty.takeOutput());
  EXPECT_TRUE(rig.presenter.fitsTerminal());
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(rig.emulator.rowText(row), cp437::toUtf8(rig.model.rowText(row))) << row;
}

TEST(Presenter, RedrawAllRepaintsAfterTheTerminalWasOverwritten) {
  Rig rig("xterm-256color");
  rig.model.write(5, 5, "KEEP ME");
  rig.present();
  rig.emulator.feed("\x1b[2J");  // someone else cleared the terminal
  rig.presenter.redrawAll();
  rig.emulator.feed(rig.pty.takeOutput());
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
