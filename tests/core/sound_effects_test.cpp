/*
 * Plays each sound effect under four sound settings and compares the tones the test speaker
 * recorded with a table. The table also says which of two rules an effect follows: sound only on
 * an exact ON, or sound on anything except OFF.
 */
#include "core/sound_effects.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "platform/testing/test_platform.hpp"

namespace korvanel {
namespace {

using testing::Tone;

struct Effect {
  const char* name;
  void (*play)(ProgramState&);
  bool needsExactlyOn;  // else it plays whenever the setting is not "OFF"
  std::vector<Tone> tones;
};

// Builds the falling sweep from 200 down to 100 in steps of 10, both ends included, which makes
// eleven tones of length 1.
std::vector<Tone> abortedTones() {
  std::vector<Tone> tones;
  for (int f = 200; f >= 100; f -= 10) tones.push_back({f, 1});
  return tones;
}

TEST(SoundEffects, EachEffectPlaysItsTonesOnlyAsTheSettingAllows) {
  const Effect effects[] = {
      {"errorBeep", errorBeep, true, {{100, 4}}},
      {"soundCompleted",
       soundCompleted,
       false,
       {{1000, 1}, {1250, 1}, {1500, 1}, {1750, 1}, {2000, 1}}},
      {"soundAborted", soundAborted, false, abortedTones()},
      {"soundWarning", soundWarning, false, {{300, 3}, {150, 3}}},
      {"soundError", soundError, true, {{100, 4}, {75, 4}, {50, 4}}},
      {"promptTone", promptTone, true, {{500, 2}}},
      {"cautionTone", cautionTone, true, {{200, 4}}},
  };
  // "on" and "" are neither "ON" nor "OFF": the settings test compares exact texts.
  const char* settings[] = {"ON", "OFF", "on", ""};
  for (const auto& effect : effects) {
    // The copy into a std::string makes the comparisons below compare text; on the raw pointers
    // they would compare addresses.
    for (const std::string setting : settings) {
      // A new platform for each pairing starts with an empty tone list, so nothing carries over
      // from the effect before.
      testing::TestPlatform tp;
      ProgramState state(tp.platform);
      state.options.soundSetting = setting;
      effect.play(state);
      // With the setting "on", soundWarning plays its two tones but errorBeep stays silent.
      const bool plays = setting == "ON" || (!effect.needsExactlyOn && setting != "OFF");
      EXPECT_EQ(tp.speaker.tones, plays ? effect.tones : std::vector<Tone>{})
          << effect.name << " with soundSetting \"" << setting << "\"";
    }
  }
}

}  // namespace
}  // namespace korvanel
