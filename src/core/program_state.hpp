#pragma once

#include <functional>

#include "core/screen_state.hpp"
#include "core/user_state.hpp"
#include "platform/platform.hpp"

namespace korvanel {

// Everything program-wide, for the whole run: the user's part, the screens' part, the
// outside world and the shell's help. One object, passed by reference; tests build a
// fresh one on the test platform. A function that needs only one part takes that part.
struct ProgramState : UserState, ScreenState {
  explicit ProgramState(Platform& p) : platform(p) {}

  Platform& platform;
  ScreenModel& screen() { return platform.screen; }

  // Shows the help topic named in helpTopic; installed by the shell, so that the
  // toolkit's menus and forms can offer F1 without depending on the shell.
  std::function<void(ProgramState&)> showHelp;
};

}  // namespace korvanel
