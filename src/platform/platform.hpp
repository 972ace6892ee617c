#pragma once

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"
#include "platform/screen_model.hpp"
#include "platform/speaker.hpp"

namespace korvanel {

// The services the program reaches the outside world through. main() wires the real
// backends; tests wire the doubles of platform/testing.
struct Platform {
  ScreenModel& screen;
  Keyboard& keyboard;
  Speaker& speaker;
  Clock& clock;
  Files& files;
  Printer& printer;
};

}  // namespace korvanel
