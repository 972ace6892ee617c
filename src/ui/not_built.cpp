/*
 * Puts a notice on rows 18-20 and a key prompt below it, then returns Redraw with the notice still
 * showing.
 */
#include "ui/not_built.hpp"

#include "ui/box.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

MenuOutcome showNotBuiltYet(ProgramState& state) {
  clearWorkRows(state, 18, 23);
  showMessageBox(state, 18, " This part of KORVANEL is not built yet ");
  waitForKey(state, 21);
  return MenuOutcome::Redraw;
}

}  // namespace korvanel
