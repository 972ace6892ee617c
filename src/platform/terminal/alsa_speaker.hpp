#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/speaker.hpp"

namespace korvanel::terminal {

// The samples of a PC-speaker tone: a square wave of `frequencyHz` lasting `ticks` clock
// ticks of 1/18.2 s. A frequency the rate cannot carry (0, negative, above half the
// rate) gives silence of the same length, so the pause still happens.
std::vector<std::int16_t> squareWave(int frequencyHz, int ticks, int sampleRate);

// Plays tones through the sound system, blocking for each tone's length. Without a
// sound device (it gives up at once and silently) each tone becomes a terminal bell
// without waiting, and the tones of one sound effect ring the bell only once.
class AlsaSpeaker : public Speaker {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr std::chrono::milliseconds kBellGap{100};

  // `present` runs before each tone so the screen shows what the sound is about.
  AlsaSpeaker(std::function<void()> present, std::function<void()> bell,
              const std::string& device = "default");
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void tone(int frequencyHz, int ticks) override;
  bool hasSoundDevice() const { return pcm_ != nullptr; }

 private:
  void ringBell();
  void closeDevice();

  std::function<void()> present_;
  std::function<void()> bell_;
  void* pcm_ = nullptr;  // snd_pcm_t, kept out of the header
  std::chrono::steady_clock::time_point lastBell_{};
  bool rangBell_ = false;
};

}  // namespace korvanel::terminal
