#include "core/sound_effects.hpp"

#include <initializer_list>
#include <utility>

#include "core/program_state.hpp"

namespace korvanel {
namespace {

// Two gates on purpose: the refusal and error tones want an explicit "ON", while the
// progress sounds stay on for any setting that is not explicitly "OFF" (an options file
// holding some other text still hears that a long job has finished).
bool soundIsOn(const UserState& user) {
  return user.options.soundSetting == "ON";
}
bool soundIsNotOff(const UserState& user) {
  return user.options.soundSetting != "OFF";
}

void play(ProgramState& state, std::initializer_list<std::pair<int, int>> tones) {
  for (auto [frequency, ticks] : tones) state.platform.speaker.tone(frequency, ticks);
}

}  // namespace

void errorBeep(ProgramState& state) {
  if (soundIsOn(state)) play(state, {{100, 4}});
}

void soundCompleted(ProgramState& state) {
  if (soundIsNotOff(state)) play(state, {{1000, 1}, {1250, 1}, {1500, 1}, {1750, 1}, {2000, 1}});
}

void soundAborted(ProgramState& state) {
  if (!soundIsNotOff(state)) return;
  for (int frequency = 200; frequency >= 100; frequency -= 10) {
    state.platform.speaker.tone(frequency, 1);
  }
}

void soundWarning(ProgramState& state) {
  if (soundIsNotOff(state)) play(state, {{300, 3}, {150, 3}});
}

void soundError(ProgramState& state) {
  if (soundIsOn(state)) play(state, {{100, 4}, {75, 4}, {50, 4}});
}

void promptTone(ProgramState& state) {
  if (soundIsOn(state)) play(state, {{500, 2}});
}

void cautionTone(ProgramState& state) {
  if (soundIsOn(state)) play(state, {{200, 4}});
}

}  // namespace korvanel
