#include "platform/terminal/alsa_speaker.hpp"

#include <alsa/asoundlib.h>

#include <cmath>
#include <cstdarg>
#include <thread>

namespace korvanel::terminal {
namespace {

constexpr double kTicksPerSecond = 18.2;
constexpr std::int16_t kAmplitude = 6000;

// The sound library would otherwise print its complaints onto the screen.
void silentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* asPcm(void* p) {
  return static_cast<snd_pcm_t*>(p);
}

}  // namespace

std::vector<std::int16_t> squareWave(int frequencyHz, int ticks, int sampleRate) {
  if (ticks <= 0 || sampleRate <= 0) return {};
  auto count = static_cast<std::size_t>(std::lround(ticks * sampleRate / kTicksPerSecond));
  std::vector<std::int16_t> samples(count, 0);
  if (frequencyHz <= 0 || frequencyHz * 2 > sampleRate) return samples;
  for (std::size_t i = 0; i < count; ++i) {
    // Which half period sample i falls in, in whole numbers so long tones do not drift.
    auto halfPeriod = static_cast<long long>(i) * 2 * frequencyHz / sampleRate;
    samples[i] = halfPeriod % 2 == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
  }
  return samples;
}

AlsaSpeaker::AlsaSpeaker(std::function<void()> present, std::function<void()> bell,
                         const std::string& device)
    : present_(std::move(present)), bell_(std::move(bell)) {
  snd_lib_error_set_handler(silentAlsaErrors);
  snd_pcm_t* pcm = nullptr;
  // Non-blocking open: a busy or missing device must not hold up the start.
  if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
  pcm_ = pcm;
  if (snd_pcm_nonblock(pcm, 0) < 0 ||
      snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                         100000) < 0)
    closeDevice();
}

AlsaSpeaker::~AlsaSpeaker() {
  closeDevice();
}

void AlsaSpeaker::closeDevice() {
  if (pcm_ != nullptr) snd_pcm_close(asPcm(pcm_));
  pcm_ = nullptr;
}

void AlsaSpeaker::ringBell() {
  auto now = std::chrono::steady_clock::now();
  if (rangBell_ && now - lastBell_ < kBellGap) return;
  rangBell_ = true;
  lastBell_ = now;
  if (bell_) bell_();
}

void AlsaSpeaker::tone(int frequencyHz, int ticks) {
  if (present_) present_();
  if (ticks <= 0) return;
  if (pcm_ == nullptr) {
    ringBell();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(ticks / kTicksPerSecond));
  std::vector<std::int16_t> samples = squareWave(frequencyHz, ticks, kSampleRate);
  snd_pcm_t* pcm = asPcm(pcm_);
  std::size_t done = 0;
  while (done < samples.size()) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
    if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
    if (n < 0) {
      // The device failed for good: the rest of the run rings the bell instead.
      closeDevice();
      ringBell();
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  // Block until the tone has been heard, then get ready for the next one. A device that
  // takes samples faster than it plays them still gives the tone its full length, so a
  // sound effect keeps its rhythm.
  snd_pcm_drain(pcm);
  snd_pcm_prepare(pcm);
  std::this_thread::sleep_until(start + length);
}

}  // namespace korvanel::terminal
