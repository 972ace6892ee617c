#pragma once

#include <ctime>
#include <string>

#include "platform/clock.hpp"

namespace korvanel::terminal {

// A broken-down local time as the system date MM-DD-YYYY.
std::string systemDateText(const std::tm& time);

// The system's local date and time.
class SystemClock : public Clock {
 public:
  std::string date() override;
  int seconds() override;
};

}  // namespace korvanel::terminal
