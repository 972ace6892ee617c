/*
 * Makes the saving of options fail at a chosen file call and checks that nothing of the failed
 * save remains in the file, in the options in memory or in the tones. The table test runs each
 * screen against a failing write, fsync and rename. The other test saves from a second screen
 * after a failure, to show that the failed value is not carried along. Both reach the files
 * through one FaultyFiles, armed with failAt before the save and disarmed after it.
 */
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "options/colours_menu.hpp"
#include "options/conversion_factor.hpp"
#include "options/custom_colours.hpp"
#include "options/personal_data.hpp"
#include "options/print_options.hpp"
#include "options/toggle_sound.hpp"
#include "options_fixture.hpp"
#include "platform/error.hpp"
#include "platform/testing/faulty_files.hpp"

namespace korvanel::optionstest {
namespace {

using testing::FaultyFiles;

// Every options screen on files that fail on cue.
struct SaveFailureTest : ::testing::Test {
  // Members are destroyed in reverse order: first the state, then the platform it was built on,
  // and the directory last.
  testing::TempDirectory dir;
  // Does not own its object, which is handed to the test platform; the tests use it to arm and
  // disarm the faults.
  FaultyFiles* files = nullptr;
  std::unique_ptr<testing::TestPlatform> tp;
  std::unique_ptr<ProgramState> state;

  SaveFailureTest() {
    auto faulty = std::make_unique<FaultyFiles>(dir.path().string());
    // The pointer is taken before the move, since faulty is null afterwards.
    files = faulty.get();
    tp = std::make_unique<testing::TestPlatform>(std::move(faulty));
    state = std::make_unique<ProgramState>(tp->platform);
    applyColourScheme(state->options, SchemeChoice::Default);
    state->options.fullName = "Ann Smith";
    state->options.unitsToHoursFactor = 2.0f;
    state->setupMode = SetupMode::No;
  }
};

struct Screen {
  const char* name;
  std::function<void(ProgramState&)> run;
  std::vector<std::string> keys;
  // The location the reported error must carry; it tells which screen's save failed.
  int location;
  // Rows of the table may leave out these two trailing members and get the defaults. With
  // customBefore at YES, choosing a scheme takes an extra y.
  std::string soundBefore = "ON";
  std::string customBefore = "NO";
};

TEST_F(SaveFailureTest, AFailedSaveKeepsTheOldFileAndOptionsAndPlaysNoTune) {
  const std::string enter = key::plain(key::enter);
  const std::string f10 = key::extended(key::f10);
  const Screen screens[] = {
      {"personal data", [](ProgramState& s) { editPersonalData(s); }, {"Bob", f10}, 5100},
      {"factor", editConversionFactor, {"10", enter}, 5010},
      {"sound off", toggleSound, {"y", enter}, 5020},
      {"sound on", toggleSound, {"y", enter}, 5020, "OFF"},
      {"print options", editPrintOptions, {" ", f10}, 5200},  // untick the name
      {"scheme", runColoursMenu, {"1"}, 5300},
      {"scheme over custom", runColoursMenu, {"1", "y"}, 5300, "ON", "YES"},
      {"custom colours", editCustomColours, {f10}, 5310},
  };
  for (const Screen& screen : screens) {
    for (const auto call :
         {FaultyFiles::Call::write, FaultyFiles::Call::fsync, FaultyFiles::Call::rename}) {
      SCOPED_TRACE(std::string(screen.name) + " " + std::to_string(static_cast<int>(call)));
      // The state is shared by all runs, so the settings a screen depends on are set again for
      // each one.
      state->options.soundSetting = screen.soundBefore;
      state->options.customColours = screen.customBefore;
      const ProgramOptions before = state->options;
      const std::string old = formatOptionsFile(before);
      // Each run starts with a valid file in place, so an unchanged file can be told from a
      // missing or half-written one.
      dir.writeFile(kOptionsFileName, old);
      tp->speaker.tones.clear();
      files->failAt(call, 1, ENOSPC);
      for (const std::string& k : screen.keys) tp->keyboard.press(k);

      try {
        screen.run(*state);
        ADD_FAILURE() << "the failed save was not reported";
      } catch (const KorvanelError& e) {
        EXPECT_EQ(e.location(), screen.location);
        EXPECT_EQ(e.number(), 61) << "disk full";
      }
      // Shows that the armed call was really reached and the error did not come from somewhere
      // else.
      EXPECT_TRUE(files->fired());
      EXPECT_EQ(tp->keyboard.pending(), 0u);
      EXPECT_EQ(dir.readFile(kOptionsFileName), old);
      EXPECT_THAT(dir.fileNames(), ::testing::ElementsAre(kOptionsFileName)) << "no temporary left";
      EXPECT_EQ(formatOptionsFile(state->options), old) << "nothing of the failed save in effect";
      EXPECT_EQ(state->options.unitsToHoursFactor, before.unitsToHoursFactor);
      // A question may sound a tone of its own, so the test looks for this one tone rather than
      // for silence.
      EXPECT_THAT(tp->speaker.tones, ::testing::Not(::testing::Contains(Tone{2000, 1})))
          << "no completed tune";
      files->disarm();
    }
  }
}

TEST_F(SaveFailureTest, ALaterSaveDoesNotWriteWhatFailedBefore) {
  files->failAt(FaultyFiles::Call::rename, 1, EIO);
  tp->keyboard.type("10").pressPlain(key::enter);
  EXPECT_THROW(editConversionFactor(*state), KorvanelError);
  files->disarm();

  tp->keyboard.type("y").pressPlain(key::enter);
  toggleSound(*state);
  const std::string file = dir.readFile(kOptionsFileName);
  EXPECT_EQ(fileLine(file, 24), "\"OFF\"");
  EXPECT_EQ(fileLine(file, 25), "2") << "the factor that failed to save is not written now";
}

}  // namespace
}  // namespace korvanel::optionstest
