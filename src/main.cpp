#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "core/program_state.hpp"
#include "platform/locale_encoding.hpp"
#include "platform/posix_files.hpp"
#include "platform/screen_model.hpp"
#include "platform/terminal/cups_printer.hpp"
#include "platform/terminal/terminal_session.hpp"
#include "shell/instance_lock.hpp"
#include "shell/startup.hpp"

int main() {
  using namespace korvanel;
  std::error_code ec;
  const std::string directory = std::filesystem::current_path(ec).string();
  if (ec) {
    std::fprintf(stderr, "korvanel: cannot tell the current directory: %s\n", ec.message().c_str());
    return 1;
  }

  // First of all, before any file is looked at or written.
  InstanceLock lock(directory);
  if (lock.status() != InstanceLock::Status::Acquired) {
    std::fprintf(stderr, "korvanel: %s\n", lock.message(directory).c_str());
    return 1;
  }

  // Before the terminal is taken over, which may switch the character type to reach it.
  const bool utf8Locale = environmentLocaleIsUtf8();

  try {
    ScreenModel screen;
    int status = 0;
    {
      TerminalSession session(screen);
      PosixFiles files(directory);
      files.removeStaleTemporaries();
      terminal::CupsPrinter printer;
      Platform platform{screen, session.keyboard(), session.speaker(), session.clock(), files,
                        printer};
      ProgramState state(platform);
      state.reportEncoding = utf8Locale ? ReportEncoding::utf8 : ReportEncoding::cp437;
      status = startProgram(state);
      session.present();
    }  // the terminal is given back here
    return status;
  } catch (const TerminalUnavailable& e) {
    std::fprintf(stderr, "korvanel: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvanel: %s\n", e.what());
    return 1;
  }
}
