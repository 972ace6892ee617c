/*
 * Checks the sound and clock side of the platform layer. The wave generator is tested as plain
 * data, by length and by counted periods; the speaker is tested through two callbacks that count
 * screen updates and bells, once with a device name that cannot be opened and once with ALSA's
 * null device. The clock's date format is checked on fixed dates, then its live reading against
 * the system's local time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>
#include <string>
#include <thread>

#include "platform/terminal/alsa_speaker.hpp"
#include "platform/terminal/system_clock.hpp"

namespace korvanel {
namespace {

using namespace std::chrono_literals;

// Changes of sign from + to -, i.e. whole periods of the wave.
int fallingEdges(const std::vector<std::int16_t>& samples) {
  // Only a positive sample directly followed by a negative one counts, so silence gives 0, and so
  // does an empty wave, for which the loop never starts.
  int edges = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i - 1] > 0 && samples[i] < 0) ++edges;
  return edges;
}

TEST(SquareWave, LengthFollowsTheTicksAndPitchTheFrequency) {
  struct Case {
    int frequency, ticks, rate;
    std::size_t samples;
    int periods;  // -1: all silent
  };
  // The sample count is ticks * rate / 18.2, rounded down: 4 * 44100 / 18.2 = 9692.3 gives 9692.
  // At 100 Hz a period takes 441 samples, so that wave holds 21 whole periods. 30000 Hz is above
  // half of 44100 and must come out silent, yet at full length.
  const Case cases[] = {
      {1000, 1, 44100, 2423, 54},     // one tick is 1/18.2 s
      {100, 4, 44100, 9692, 21},      // the error beep
      {440, 182, 8000, 80000, 4400},  // ten seconds
      {0, 3, 44100, 7269, -1},        // no pitch: a pause of the same length
      {30000, 2, 44100, 4846, -1},    // above what the rate can carry
      {-5, 2, 44100, 4846, -1},      {500, 0, 44100, 0, 0},
  };
  for (const Case& c : cases) {
    auto wave = terminal::squareWave(c.frequency, c.ticks, c.rate);
    EXPECT_EQ(wave.size(), c.samples) << c.frequency << " Hz, " << c.ticks << " ticks";
    if (c.periods < 0) {
      // ASSERT ends the test at the first wrong sample instead of reporting thousands of them.
      for (std::int16_t s : wave) ASSERT_EQ(s, 0) << c.frequency << " Hz";
    } else {
      EXPECT_NEAR(fallingEdges(wave), c.periods, 1) << c.frequency << " Hz";
    }
  }
}

TEST(AlsaSpeaker, WithoutASoundDeviceEachEffectRingsOneBellAndDoesNotWait) {
  int presents = 0;
  int bells = 0;
  terminal::AlsaSpeaker speaker([&] { ++presents; }, [&] { ++bells; },
                                "korvanel-test-no-such-device");
  ASSERT_FALSE(speaker.hasSoundDevice());

  // The aborted sound: eleven tones of one tick, 0.6 s if they were played.
  auto start = std::chrono::steady_clock::now();
  // Eleven tones from 200 down to 100 Hz follow each other closely enough to count as one effect,
  // hence one bell but eleven screen updates.
  for (int hz = 200; hz >= 100; hz -= 10) speaker.tone(hz, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(presents, 11) << "the screen is shown before every tone";

  // Sleeping past the gap makes the next tone a new effect; without it the bell would be held back
  // as part of the last one.
  std::this_thread::sleep_for(terminal::AlsaSpeaker::kBellGap + 20ms);
  speaker.tone(100, 4);
  EXPECT_EQ(bells, 2) << "a later effect rings again";

  speaker.tone(100, 0);
  EXPECT_EQ(bells, 2) << "a tone of no length is no sound";
}

TEST(AlsaSpeaker, ATonePlaysForItsFullLength) {
  int presents = 0;
  int bells = 0;
  // The sound library's null device takes samples without hardware.
  terminal::AlsaSpeaker speaker([&] { ++presents; }, [&] { ++bells; }, "null");
  if (!speaker.hasSoundDevice()) GTEST_SKIP() << "no null sound device configured";
  auto start = std::chrono::steady_clock::now();
  speaker.tone(1000, 9);  // 9 / 18.2 s
  auto took = std::chrono::steady_clock::now() - start;
  // 9 / 18.2 s is 494.5 ms; the wide upper limit leaves room for a busy machine.
  EXPECT_GE(took, 490ms);
  EXPECT_LT(took, 900ms);
  EXPECT_EQ(bells, 0);
  EXPECT_EQ(presents, 1);
}

TEST(SystemClock, DateIsMonthDayYear) {
  struct Case {
    int year, month, day;
    const char* text;
  };
  const Case cases[] = {
      {1994, 3, 5, "03-05-1994"},
      {1999, 12, 31, "12-31-1999"},
      {2000, 1, 9, "01-09-2000"},
      {2099, 10, 10, "10-10-2099"},
  };
  for (const Case& c : cases) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so March 1994 is stored as 94 and 2.
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    EXPECT_EQ(terminal::systemDateText(t), c.text);
  }
}

TEST(SystemClock, ReadsTheLocalDateAndSeconds) {
  auto localText = [] {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &t);
    return std::string(text);
  };
  terminal::SystemClock clock;
  // The expected text is taken before and after the clock is read, so a midnight in between does
  // not fail the test.
  std::string before = localText();
  std::string date = clock.date();
  std::string after = localText();
  EXPECT_TRUE(date == before || date == after) << date;
  EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d\d-\d\d-\d{4})"))) << date;
  int s = clock.seconds();
  EXPECT_GE(s, 0);
  EXPECT_LE(s, 59);
}

}  // namespace
}  // namespace korvanel
