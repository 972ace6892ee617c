#pragma once

#include <string>

namespace korvanel {

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date in the system form MM-DD-YYYY.
  virtual std::string date() = 0;
  // The seconds field of the current time, 0-59.
  virtual int seconds() = 0;
};

}  // namespace korvanel
