#pragma once

#include <chrono>
#include <string>
#include <string_view>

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

 private:
  void draw(std::string_view activity);

  ProgramState& state_;
  std::string shown_;
};

// Reads and drops every key typed so far, so that a box shown next waits for a key
// pressed after it appeared.
void dropWaitingKeys(ProgramState& state);

}  // namespace korvanel
