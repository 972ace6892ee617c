/*
 * Exercises the input checks against a fake platform, judging them by what they leave behind: the
 * return value, the invalid flag, the tones played and the cells on screen. A shared fixture holds
 * the fake platform and a program state bound to it. The table-driven tests pass each row to one
 * helper that resets those traces, runs the check and compares all of them, with an empty message
 * standing for valid input. Tests about what stays on screen between calls, or about sound being
 * off, call the checks directly instead.
 */
#include "ui/validation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "platform/testing/test_platform.hpp"
#include "ui/box.hpp"

namespace korvanel {
namespace {

using testing::TestPlatform;
using testing::textAt;
using testing::Tone;
using testing::trimmedRow;

constexpr int kTitleRow = 3;
// With the title on row 3 the box covers rows 17 to 19, its message on row 18.
constexpr int kBoxTop = kTitleRow + 14;
// Foreground first, then background. The two pairs differ only in the foreground, so swapping the
// border and text roles still fails a test.
constexpr ColourPair kErrorBox{15, 4};
constexpr ColourPair kErrorBoxText{14, 4};

// The outer blanks belong to the message and count towards its length when it is centred. The
// texts are plain ASCII, so their byte size is also their width in cells.
const std::string kMonth = " ***  Invalid Month  *** ";
const std::string kDay = " ***  Invalid Day of Month  *** ";
const std::string kLeap = " ***  Invalid Leap Year  *** ";
const std::string kYear = " ***  Year Out of Range (Valid Dates = 1901-2099)  *** ";
const std::string kUnits = " ***  Too Many Units  *** ";
const std::string kHours = " ***  Too Many Hours  *** ";
const std::string kCost = " ***  You Paid Too Much!  *** ";

// Sound starts ON and both error colours are fixed, so the expected tone and colours don't depend
// on default options. A test can change an option freely, since googletest builds a new fixture
// for each one.
class ValidationTest : public ::testing::Test {
 protected:
  ValidationTest() {
    state.options.soundSetting = "ON";
    state.options.colours[ColourRole::ErrorBox] = kErrorBox;
    state.options.colours[ColourRole::ErrorBoxText] = kErrorBoxText;
  }

  // The error box at top row `top` showing `message`, or (empty message) rows top to
  // top + 2 blank. Reports what differs.
  void expectErrorBox(int top, const std::string& message, const std::string& context) {
    if (message.empty()) {
      // Whole rows are compared, so this branch also fails on text that has nothing to do with the
      // box.
      for (int r = top; r <= top + 2; ++r) {
        EXPECT_EQ(trimmedRow(tp.screen, r), "") << context << "\n" << tp.screen.dump();
      }
      return;
    }
    const int length = static_cast<int>(message.size());
    // Everything is measured from here: the left border is at column - 2 and the right one at
    // column + length + 1. The 25 characters of the month message put the right border at column +
    // 26.
    const int column = centreColumn(length);
    EXPECT_EQ(textAt(tp.screen, top + 1, column, length), message) << context;
    // One blank between the text and each border, corners above and below.
    EXPECT_EQ(textAt(tp.screen, top + 1, column - 2, 2), "║ ") << context;
    EXPECT_EQ(textAt(tp.screen, top + 1, column + length, 2), " ║") << context;
    EXPECT_EQ(textAt(tp.screen, top, column - 2, 1), "╔") << context;
    EXPECT_EQ(textAt(tp.screen, top, column + length + 1, 1), "╗") << context;
    EXPECT_EQ(textAt(tp.screen, top + 2, column - 2, 1), "╚") << context;
    // Offset 3 lands on the third asterisk of the leading " ***", a visible character of the
    // message.
    const Cell& text = tp.screen.cell(top + 1, column + 3);
    EXPECT_EQ((ColourPair{text.foreground, text.background}), kErrorBoxText) << context;
    const Cell& corner = tp.screen.cell(top, column - 2);
    EXPECT_EQ((ColourPair{corner.foreground, corner.background}), kErrorBox) << context;
  }

  // Runs one check on a cleared screen, with the flag set the opposite way so a check
  // that leaves it alone fails, and expects its verdict, flag, beep and box.
  template <typename Check>
  void expectVerdict(Check check, const std::string& message, const std::string& context) {
    tp.screen.clear();
    tp.speaker.tones.clear();
    // A valid case starts with the flag true and must end with it false; an invalid one the
    // reverse.
    state.invalidFlag = message.empty();
    const bool valid = check();
    EXPECT_EQ(valid, message.empty()) << context;
    EXPECT_EQ(state.invalidFlag, !message.empty()) << context;
    EXPECT_EQ(beeps(), message.empty() ? 0 : 1) << context;
    expectErrorBox(kBoxTop, message, context);
  }

  int beeps() const {
    int n = 0;
    // Adds 1 for each tone equal to {100, 4}; other tones are not counted.
    for (const Tone& t : tp.speaker.tones) n += t == Tone{100, 4};
    return n;
  }

  // Must stay declared before state, whose initialiser uses tp.platform; members are built in
  // declaration order.
  TestPlatform tp;
  ProgramState state{tp.platform};
};

TEST_F(ValidationTest, Dates) {
  struct Case {
    std::string month, day, year;
    std::string message;  // empty: valid
  };
  // February 30 expects the leap year message even in 1996, a leap year, not the day-of-month one.
  // The years 1900 and 2100 sit just outside the accepted range, 1901 and 2099 on its edges.
  const std::vector<Case> cases = {
      {"02", "29", "1996", ""},
      {"02", "29", "1997", kLeap},
      {"02", "30", "1996", kLeap},
      {"02", "28", "1997", ""},
      {"02", "29", "2000", ""},
      {"04", "31", "1995", kDay},
      {"06", "31", "1995", kDay},
      {"09", "31", "1995", kDay},
      {"11", "31", "1995", kDay},
      {"11", "30", "1995", ""},
      {"01", "31", "1995", ""},
      {"01", "32", "1995", kDay},
      {"01", "00", "1995", kDay},
      {"12", "31", "2099", ""},
      {"01", "01", "1901", ""},
      {"12", "31", "1900", kYear},
      {"01", "01", "2100", kYear},
      // Divisibility by 4 alone: February 29 of 1900 passes the February test.
      {"02", "29", "1900", kYear},
      // The first fault found is the one shown: month, day, February, then year.
      {"13", "40", "1800", kMonth},
      {"00", "15", "1995", kMonth},
      {"  ", "15", "1995", kMonth},
      {"05", "  ", "1995", kDay},
      {"02", "30", "1800", kLeap},
      {"04", "31", "1800", kDay},
      // A blank year counts as a leap year for February and then fails the range.
      {"02", "29", "    ", kYear},
      // Texts as the fields hold them, blanks included.
      {" 5", "7 ", "1996", ""},
      {"2 ", "29", "1997", kLeap},
  };
  for (const auto& tc : cases) {
    // Capturing by reference is fine because the helper calls the lambda before it returns. The
    // joined date identifies the failing row.
    expectVerdict([&] { return validateDate(state, tc.month, tc.day, tc.year, kTitleRow); },
                  tc.message, tc.month + "/" + tc.day + "/" + tc.year);
  }
}

TEST_F(ValidationTest, NextDateCheckErasesTheEarlierBox) {
  // Called directly because expectVerdict clears the screen first, which would hide a box left
  // over from the first attempt.
  validateDate(state, "13", "01", "1995", kTitleRow);
  expectErrorBox(kBoxTop, kMonth, "first attempt");
  validateDate(state, "12", "01", "1995", kTitleRow);
  expectErrorBox(kBoxTop, "", "second attempt");
  EXPECT_FALSE(state.invalidFlag);
}

TEST_F(ValidationTest, DateCheckLeavesTheFrameColumnsAlone) {
  // The marks fill columns 1 to 3 and 78 to 80 of the box's top row, and the form line sits one
  // row above, so erasing too widely in either direction destroys one of them.
  tp.screen.write(kBoxTop, 1, "|||");
  tp.screen.write(kBoxTop, 78, "|||");
  tp.screen.write(kBoxTop - 1, 4, "form line");
  validateDate(state, "12", "01", "1995", kTitleRow);
  EXPECT_EQ(textAt(tp.screen, kBoxTop, 1, 3), "|||");
  EXPECT_EQ(textAt(tp.screen, kBoxTop, 78, 3), "|||");
  EXPECT_EQ(textAt(tp.screen, kBoxTop - 1, 4, 9), "form line");
}

TEST_F(ValidationTest, ValueLimits) {
  struct Case {
    std::string units, hours, cost;
    std::string message;
  };
  // The single-precision value of 99.9 is about 99.9000015, so 99.9000001 is still below it. That
  // of 999.99 is about 999.98999, between the passing 999.9899 and the refused 999.99. Units are
  // reported before hours and hours before cost, empty fields pass, and blanks inside a number are
  // skipped: "1 00" counts as 100.
  const std::vector<Case> cases = {
      {"99.9", "", "", ""},
      {"100", "", "", kUnits},
      // The limits are the single-precision values: just above 99.9 still passes.
      {"99.9000001", "", "", ""},
      {"99.91", "", "", kUnits},
      {"", "999.9", "", ""},
      {"", "999.90002", "", ""},
      {"", "1000", "", kHours},
      {"", "", "999.98", ""},
      {"", "", "999.9899", ""},
      {"", "", "999.99", kCost},
      {"", "", "1000", kCost},
      {"150", "2000", "", kUnits},
      {"150", "2000", "5000", kUnits},
      {"", "2000", "5000", kHours},
      {"", "", "", ""},
      {" 9 9", "99 9", "9 9 9", ""},
      {"1 00", "", "", kUnits},
  };
  for (const auto& tc : cases) {
    expectVerdict([&] { return checkValueLimits(state, tc.units, tc.hours, tc.cost, kTitleRow); },
                  tc.message, tc.units + " | " + tc.hours + " | " + tc.cost);
  }
}

TEST_F(ValidationTest, ErrorBoxWithoutToneWhenSoundIsOff) {
  state.options.soundSetting = "OFF";
  validateDate(state, "02", "30", "1996", kTitleRow);
  expectErrorBox(kBoxTop, kLeap, "sound off");
  EXPECT_TRUE(state.invalidFlag);
  // Stricter than beeps() being 0, as a tone of any pitch or length fails here.
  EXPECT_TRUE(tp.speaker.tones.empty());
}

TEST_F(ValidationTest, ShowInvalidValueAtAnyTopRow) {
  const std::string message = " ***  Beginning Date Before Ending Date  *** ";
  // The last argument is the top row of the box itself, not a title row to which 14 is added, so
  // the message appears on row 19.
  showInvalidValue(state, message, 18);
  expectErrorBox(18, message, "direct call");
  EXPECT_TRUE(state.invalidFlag);
  EXPECT_EQ(beeps(), 1);
}

}  // namespace
}  // namespace korvanel
