/*
 * Shows what the printer is doing and lets ESC end the wait. The text on screen is remembered, so
 * repeated calls with the same activity draw nothing new. While a record pass holds the screen,
 * show stays silent and only keepWaiting may draw over it, leaving a flag for the pass to see.
 */
#include "reports/printer_wait_box.hpp"

#include "core/program_state.hpp"
#include "platform/keyboard.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

constexpr std::string_view kStopText = " Press ESC to Stop Waiting ";
constexpr int kActivityRow = 10;
constexpr int kStopRow = 18;

}  // namespace

void PrinterWaitBox::draw(std::string_view activity) {
  setColour(state_, ColourRole::WorkSpace);
  state_.screen().clear();
  showMessageBox(state_, kActivityRow, " " + std::string(activity) + " ");

  const int length = static_cast<int>(kStopText.size());
  const int column = centreColumn(length);
  setColour(state_, ColourRole::PromptBox);
  drawBox(state_, BoxGeometry{kStopRow, length + 2, 1});
  setColour(state_, ColourRole::PromptBoxText);
  state_.screen().write(kStopRow + 1, column, kStopText);
  setColour(state_, ColourRole::PromptBoxHighlight);
  // Offset 7 is where the word stands in the stop text, so it is overwritten in the highlight
  // colour.
  state_.screen().write(kStopRow + 1, column + 7, "ESC");
  shown_ = std::string(activity);
}

void PrinterWaitBox::show(std::string_view activity) {
  if (passInFront_) return;
  if (activity != shown_) draw(activity);
  state_.platform.keyboard.present();
}

bool PrinterWaitBox::keepWaiting(std::string_view activity, std::chrono::milliseconds pause) {
  if (passInFront_ && !drewOverPass_) {
    drewOverPass_ = true;
    // Forgetting the last text forces a drawing, since the pass has covered the box even if the
    // activity is unchanged.
    shown_.clear();
  }
  if (activity != shown_) draw(activity);
  // The wait presents the screen first; a key other than ESC only ends this look early.
  return state_.platform.keyboard.waitKey(pause) != key::plain(key::escape);
}

void dropWaitingKeys(ProgramState& state) {
  // Each poll takes one key out of the queue, and an empty result means none is left.
  while (!state.platform.keyboard.pollKey().empty()) {
  }
}

}  // namespace korvanel
