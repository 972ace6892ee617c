/*
 * Checks the sound screen: the setting it states, the question it asks, and what each answer and
 * end key does to the setting, the file and the tones. The screen works on
 * state.options.soundSetting, where just the exact text ON counts as on, and offers the opposite
 * with N already in the answer field. A change needs a Y confirmed by ENTER or F10. Tests that
 * read the screen let the script run dry, while those that check the outcome let toggleSound
 * return.
 */
#include "options/toggle_sound.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "options_fixture.hpp"
#include "ui/box.hpp"

namespace korvanel::optionstest {
namespace {

using testing::ScriptExhausted;

struct ToggleSoundTest : OptionsFixture {};

TEST_F(ToggleSoundTest, SaysTheCurrentSettingAndAsksAboutTheOpposite) {
  struct Case {
    std::string setting;
    std::string currently;
    std::string question;
    // Screen columns for a question that starts in column 23. In the OFF question 24 characters
    // stand before the Y, so it is in column 23 + 24 = 47, the N in 51 and the field in 57. ON is
    // one letter shorter, which moves all three one column left.
    int yColumn, nColumn, fieldColumn;
  };
  const Case cases[] = {
      {"ON", "Sound effects are currently ON", "Turn sound effects OFF ( es/ o)?  ", 47, 51, 57},
      {"OFF", "Sound effects are currently OFF", "Turn sound effects ON ( es/ o)?  ", 46, 50, 56},
      // Only the exact text ON is on.
      {"on", "Sound effects are currently OFF", "Turn sound effects ON ( es/ o)?  ", 46, 50, 56},
      {"", "Sound effects are currently OFF", "Turn sound effects ON ( es/ o)?  ", 46, 50, 56},
  };
  const ColourScheme& colours = state.options.colours;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    state.options.soundSetting = c.setting;
    EXPECT_THROW(toggleSound(state), ScriptExhausted);
    EXPECT_EQ(text(6, 33, 13), "SOUND EFFECTS");
    EXPECT_EQ(coloursAt(6, 33), colours[ColourRole::TitlePrompt]);
    const int currentlyColumn = centreColumn(static_cast<int>(c.currently.size()));
    EXPECT_EQ(text(11, currentlyColumn, static_cast<int>(c.currently.size())), c.currently)
        << dump();
    EXPECT_EQ(coloursAt(11, currentlyColumn), colours[ColourRole::Text]);
    // The question starts in column 23 and reads (Yes/No)? with Y and N highlighted.
    const std::string reads = c.question.substr(0, c.question.size() - 12) + " (Yes/No)?  ";
    EXPECT_EQ(text(14, 23, static_cast<int>(reads.size())), reads) << dump();
    EXPECT_EQ(coloursAt(14, 23), colours[ColourRole::Text]);
    EXPECT_EQ(coloursAt(14, c.yColumn), colours[ColourRole::TextHighlight]);
    EXPECT_EQ(coloursAt(14, c.nColumn), colours[ColourRole::TextHighlight]);
    // The letter after the Y has the plain text colour again, so the highlight covers one cell.
    EXPECT_EQ(coloursAt(14, c.yColumn + 1), colours[ColourRole::Text]);
    EXPECT_EQ(text(14, c.fieldColumn, 1), "N");
    EXPECT_EQ(coloursAt(14, c.fieldColumn), colours[ColourRole::DataField]);
    // The script ran out while the screen waited for an answer, so the cursor must stand on the N
    // in the field.
    EXPECT_EQ(tp.screen.cursorRow(), 14);
    EXPECT_EQ(tp.screen.cursorColumn(), c.fieldColumn);
  }
}

TEST_F(ToggleSoundTest, AnswerAndEndKeyDecideTheSettingTheFileAndTheTones) {
  const std::string enter = key::plain(key::enter);
  const std::string esc = key::plain(key::escape);
  const std::string f10 = key::extended(key::f10);
  struct Case {
    std::string before;
    std::vector<std::string> keys;
    std::string after;
    bool written;
    // The complete list of tones, compared exactly; an empty list means that the run must be
    // silent, the question included.
    std::vector<Tone> tones;
  };
  const Case cases[] = {
      // Switching off is silent: the completed tune follows the new setting.
      {"ON", {"y", enter}, "OFF", true, {}},
      {"ON", {"Y", f10}, "OFF", true, {}},
      {"ON", {"y", f10}, "OFF", true, {}},
      {"OFF", {"y", enter}, "ON", true, kCompletedTune},
      {"OFF", {"Y", f10}, "ON", true, kCompletedTune},
      {"on", {"y", enter}, "ON", true, kCompletedTune},
      // Leaving the N, answering n, or ESC after a Y changes nothing.
      {"ON", {enter}, "ON", false, {}},
      {"ON", {f10}, "ON", false, {}},
      {"ON", {"n", enter}, "ON", false, {}},
      {"ON", {"y", esc}, "ON", false, {}},
      {"OFF", {"y", esc}, "OFF", false, {}},
      {"OFF", {esc}, "OFF", false, {}},
      {"on", {enter}, "on", false, {}},
      // A refused key beeps only while sound is exactly ON.
      {"ON", {"x", enter}, "ON", false, {kBeep}},
      {"OFF", {"x", enter}, "OFF", false, {}},
      {"ON", {key::plain(key::ctrlD), enter}, "ON", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " " + ::testing::PrintToString(c.keys));
    tp.speaker.tones.clear();
    // An earlier case may have written the file, which would make a later case look as if it had
    // saved. Removing a file that does not exist is no error.
    std::filesystem::remove(tp.dir / kOptionsFileName);
    state.options.soundSetting = c.before;
    // Copied before the run with just the sound setting replaced, so comparing the whole file also
    // shows that no other option changed.
    ProgramOptions expected = state.options;
    expected.soundSetting = c.after;
    for (const std::string& k : c.keys) keys().press(k);
    toggleSound(state);
    EXPECT_EQ(keys().pending(), 0u);
    EXPECT_EQ(state.options.soundSetting, c.after);
    EXPECT_EQ(tp.speaker.tones, c.tones);
    // Ends the test on a mismatch, so the checks below do not read a file that was never written.
    ASSERT_EQ(optionsFileWritten(), c.written);
    if (c.written) {
      EXPECT_EQ(optionsFile(), formatOptionsFile(expected));
      EXPECT_EQ(fileLine(optionsFile(), 24), "\"" + c.after + "\"");
    }
  }
}

TEST_F(ToggleSoundTest, HelpKeepsTheAnswerInCapitals) {
  for (const HelpKey& c : helpKeys("TOGGLING SOUND ON/OFF")) {
    SCOPED_TRACE(c.topic);
    helpTopics.clear();
    // The second run of each pass switches the sound off, so it is set back to ON. That also keeps
    // the answer field in column 57.
    state.options.soundSetting = "ON";
    keys().type("y").pressExtended(c.key);
    EXPECT_THROW(toggleSound(state), ScriptExhausted);
    EXPECT_EQ(helpTopics, std::vector<std::string>{c.topic});
    EXPECT_EQ(text(14, 57, 1), "Y") << dump();
    EXPECT_EQ(text(6, 33, 13), "SOUND EFFECTS") << "drawn again";

    // Same keys with ENTER added: the Y restored after help must count as a real answer, not just
    // show on the screen, for the setting to become OFF.
    keys().type("y").pressExtended(c.key).pressPlain(key::enter);
    toggleSound(state);
    EXPECT_EQ(state.options.soundSetting, "OFF");
  }
}

}  // namespace
}  // namespace korvanel::optionstest
