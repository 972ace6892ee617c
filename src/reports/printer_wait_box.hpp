#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "platform/printer.hpp"

namespace korvanel {

struct ProgramState;

// The screen while the printed report waits for the printing service: a message box at
// row 10 saying what the printer is doing and " Press ESC to Stop Waiting " at row 18.
// It is drawn afresh when the activity changes (or after `forget`) and presented before
// every call to the service; at a look at the keyboard ESC stops the wait and any other
// key is dropped.
class PrinterWaitBox : public PrinterWatch {
 public:
  explicit PrinterWaitBox(ProgramState& state) : state_(state) {}

  void show(std::string_view activity) override;
  bool keepWaiting(std::string_view activity, std::chrono::milliseconds pause) override;

  // Something else was drawn over the box: the next look draws it again.
  void forget() { shown_.clear(); }

  // While the report's pages go out during its pass, the pass's own screen says what is
  // going on: the box comes up only when the service is slow to take a page (a look at
  // the keyboard), and drewOverPass then tells the pass to draw its screen again.
  void passInFront(bool inFront) { passInFront_ = inFront; }
  bool drewOverPass() { return std::exchange(drewOverPass_, false); }

 private:
  void draw(std::string_view activity);

  ProgramState& state_;
  std::string shown_;
  bool passInFront_ = false;
  bool drewOverPass_ = false;
};

// Reads and drops every key typed so far, so that a box shown next waits for a key
// pressed after it appeared.
void dropWaitingKeys(ProgramState& state);

}  // namespace korvanel
