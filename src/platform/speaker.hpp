#pragma once

namespace korvanel {

// The speaker plays one tone of a frequency for a number of clock ticks (18.2 a second)
// and blocks for its duration. Without a sound device it gives a terminal bell instead.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void tone(int frequencyHz, int ticks) = 0;
};

}  // namespace korvanel
