#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.hpp"
#include "core/program_state.hpp"
#include "platform/keyboard.hpp"
#include "platform/locale_encoding.hpp"
#include "platform/posix_files.hpp"
#include "platform/screen_model.hpp"
#include "platform/terminal/cups_printer.hpp"
#include "platform/terminal/curses_terminal.hpp"
#include "platform/terminal/terminal_session.hpp"
#include "shell/instance_lock.hpp"
#include "shell/startup.hpp"

namespace {

// Standard output or error for a verb; a write that fails (a full disk behind a
// redirection) makes the run fail instead of passing unnoticed.
class DescriptorSink : public korvanel::commands::TextSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  void write(std::string_view text) override {
    while (!text.empty()) {
      const ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error(std::string("cannot write: ") + std::strerror(errno));
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
};

// `korvanel VERB ...`: the launcher passes its choice of data directory for a verb given
// without one in KORVANEL_DEFAULT_DIR.
int runVerb(int argc, char** argv) {
  using namespace korvanel::commands;
  DescriptorSink out(STDOUT_FILENO);
  DescriptorSink err(STDERR_FILENO);
  CommandIo io{out, err, std::nullopt};
  if (const char* dir = std::getenv("KORVANEL_DEFAULT_DIR")) io.defaultDirectory = dir;
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    return runCommand(argv[1], args, io);
  } catch (const std::exception&) {
    // Only a failed write to standard error itself comes here.
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvanel;
  // The launcher asks this before it makes or copies anything, so a start that cannot
  // work leaves the disk as it was; the answer is the take-over's own test.
  if (argc == 2 && std::string_view(argv[1]) == "--check-terminal") {
    if (const auto problem = terminal::terminalProblem(STDIN_FILENO, STDOUT_FILENO)) {
      std::fprintf(stderr, "korvanel: %s\n", problem->c_str());
      return 1;
    }
    return 0;
  }
  if (argc > 1) return runVerb(argc, argv);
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
      files.removeStaleTemporaries(kOwnFileNames);
      terminal::CupsPrinter printer;
      Platform platform{screen, session.keyboard(), session.speaker(), session.clock(), files,
                        printer};
      ProgramState state(platform);
      state.reportEncoding = utf8Locale ? ReportEncoding::utf8 : ReportEncoding::cp437;
      status = startProgram(state);
      session.present();
    }  // the terminal is given back here
    return status;
  } catch (const LeaveRequested&) {
    return 0;  // left at the too-small notice; the terminal was given back on the way
  } catch (const TerminalUnavailable& e) {
    std::fprintf(stderr, "korvanel: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvanel: %s\n", e.what());
    return 1;
  }
}
