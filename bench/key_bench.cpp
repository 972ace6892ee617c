// What one key costs on the terminal: the real screens (the main menu's pointer, the
// personal-data form, the change between them) run in a child process on a
// pseudo-terminal, and for comparison `less` scrolls one line in the same kind of
// terminal. For every key it counts the bytes the terminal receives and the time from
// the key to the last byte of the answer.
//
//   korvanel_key_bench [--keys N] [--check] [TERM ...]
//
// Without TERM it measures xterm-256color and tmux-256color (what tmux offers inside).
// --check exits with status 1 when a pointer move costs more than 56 bytes, a full
// redraw more than 1.1 times the bytes of its cells (on terminals that clear in colour),
// or a key's median wait is more than ten times that of less.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "options/personal_data.hpp"
#include "platform/posix_files.hpp"
#include "platform/printer.hpp"
#include "platform/terminal/terminal_codes.hpp"
#include "platform/terminal/terminal_session.hpp"
#include "pseudo_terminal.hpp"
#include "shell/main_menu.hpp"
#include "ui/colours.hpp"
#include "ui/menu.hpp"

// Last: term.h defines capability names (bell, columns, lines, ...) as macros.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kPointerMoveLimit = 56;
constexpr double kRedrawFactor = 1.1;
constexpr double kLatencyFactor = 10.0;
// An answer is over when the terminal has been quiet this long; the quiet time itself
// is not part of the latency (that ends with the last byte).
constexpr auto kQuiet = 40ms;
constexpr std::chrono::milliseconds kFirstAnswer = 5000ms;

struct Sample {
  std::size_t bytes = 0;
  double micros = 0;
};

// The master side of a pseudo-terminal, read in this thread only (the children are
// forked, so no thread may exist).
class Terminal {
 public:
  Terminal() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty failed");
  }
  ~Terminal() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Runs `body` in a child whose controlling terminal is the slave side.
  void start(const std::string& type, const std::function<void(int)>& body) {
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      ::close(master_);
      ::setenv("TERM", type.c_str(), 1);
      body(slave_);
      ::_exit(0);
    }
    ::close(slave_);
    slave_ = -1;
  }

  // Sends a key and collects the answer.
  Sample press(const std::string& bytes, std::chrono::milliseconds quiet = kQuiet) {
    const auto sent = Clock::now();
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("cannot type on the terminal");
    return collect(sent, quiet);
  }
  // Whatever comes until the screen shows `text` (the first screen): a start on a busy
  // machine may be silent for longer than the quiet time before it draws anything.
  Sample settleUntil(const std::string& text) {
    Sample total;
    const auto sent = Clock::now();
    while (!shows(text) && Clock::now() - sent < kFirstAnswer) {
      const Sample part = collect(Clock::now(), kQuiet);
      total.bytes += part.bytes;
    }
    return total;
  }
  // Sends the child a signal and collects the answer.
  Sample signal(int sig) {
    const auto sent = Clock::now();
    ::kill(child_, sig);
    return collect(sent, kQuiet);
  }

  korvanel::testing::Emulator& emulator() { return emulator_; }

  // Every cell as the emulator shows it, to tell which cells a key changed.
  using Snapshot = std::vector<korvanel::testing::EmulatedCell>;
  Snapshot snapshot() const {
    Snapshot cells;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) cells.push_back(emulator_.cell(row, column));
    return cells;
  }
  bool shows(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (emulator_.rowText(row).find(text) != std::string::npos) return true;
    return false;
  }

 private:
  Sample collect(Clock::time_point sent, std::chrono::milliseconds quiet) {
    Sample s;
    auto last = sent;
    char buffer[16384];
    for (;;) {
      pollfd fd{master_, POLLIN, 0};
      // The answer may start late on a loaded machine; only a pause after its first bytes
      // ends it, so no answer is split between two keys.
      const auto wait = s.bytes == 0 ? kFirstAnswer : quiet;
      if (::poll(&fd, 1, static_cast<int>(wait.count())) <= 0) break;
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      last = Clock::now();
      s.bytes += static_cast<std::size_t>(n);
      emulator_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    s.micros = std::chrono::duration<double, std::micro>(last - sent).count();
    return s;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  korvanel::testing::Emulator emulator_;
};

// Nothing is printed here.
class NoPrinter : public korvanel::Printer {
 public:
  std::unique_ptr<korvanel::PrintJob> beginJob(korvanel::PrinterWatch&) override {
    throw korvanel::printerError(korvanel::PrinterFailure::NoDefaultPrinter);
  }
};

// The program's main menu on the real terminal session; item 6 opens the personal-data
// form (saving nothing), ESC ends.
void runProgram(int terminalFd) {
  using namespace korvanel;
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korvanel-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    ScreenModel model;
    TerminalSession session(model, terminalFd, terminalFd);
    PosixFiles files(dir.string());
    NoPrinter printer;
    Platform platform{model,  session.keyboard(), session.speaker(), session.clock(), files,
                      printer};
    ProgramState state(platform);
    state.options.colours = builtInScheme(SchemeChoice::Default);
    state.options.soundSetting = "OFF";
    state.options.fullName = "Robin Example";
    state.statusKind = "Mainmenu";
    MenuHandlers handlers;
    handlers.actions.assign(8, [](ProgramState&) { return MenuOutcome::Redraw; });
    handlers.actions[5] = [](ProgramState& s) {
      editPersonalData(s, [](ProgramState&, const ProgramOptions&) {});
      return MenuOutcome::Redraw;
    };
    handlers.onEscape = [](ProgramState&) { return MenuOutcome::Leave; };
    runMenu(state, mainMenuDefinition(), handlers);
  }
  std::filesystem::remove_all(dir);
}

void runLess(const std::string& file) {
  // The comparison must not depend on the caller's locale: less draws what it is told.
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("LESS", "", 1);
  ::setenv("LESSHISTFILE", "-", 1);
  ::unsetenv("LESSOPEN");
  ::execlp("less", "less", file.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

struct Figures {
  std::vector<Sample> samples;
  void add(const Sample& s) { samples.push_back(s); }
  std::size_t maxBytes() const {
    std::size_t m = 0;
    for (const Sample& s : samples) m = std::max(m, s.bytes);
    return m;
  }
  double meanBytes() const {
    double total = 0;
    for (const Sample& s : samples) total += static_cast<double>(s.bytes);
    return samples.empty() ? 0 : total / static_cast<double>(samples.size());
  }
  double percentile(double p) const {
    std::vector<double> t;
    for (const Sample& s : samples) t.push_back(s.micros);
    if (t.empty()) return 0;
    std::sort(t.begin(), t.end());
    auto i = static_cast<std::size_t>(p * static_cast<double>(t.size() - 1) + 0.5);
    return t[i];
  }
};

// What the bench needs to know of a terminal type: the key Down sends in keypad mode,
// and whether clearing fills with the current background.
struct TypeFacts {
  std::string down = "\x1b[B";
  bool erasesInColour = false;
};
TypeFacts factsOf(const std::string& type) {
  TypeFacts facts;
  int error = 0;
  if (::setupterm(type.c_str(), -1, &error) != OK) return facts;
  const char* s = ::tigetstr("kcud1");
  if (s != nullptr && s != reinterpret_cast<char*>(-1)) facts.down = s;
  facts.erasesInColour =
      korvanel::terminal::clearsInCurrentBackground(type, ::tigetflag("bce") > 0);
  ::del_curterm(cur_term);
  return facts;
}

// The UTF-8 bytes of the cells that differ between two snapshots (a blank's foreground
// cannot be seen, so it does not count as a change).
std::size_t changedCellBytes(const Terminal::Snapshot& before, const Terminal::Snapshot& after) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto& a = before[i];
    const auto& b = after[i];
    const char32_t ga = a.glyph == 0 ? U' ' : a.glyph;
    const char32_t gb = b.glyph == 0 ? U' ' : b.glyph;
    bool same = ga == gb && a.background == b.background && a.reverse == b.reverse &&
                a.underline == b.underline;
    if (same && gb != U' ')
      same = a.foreground == b.foreground && a.bold == b.bold && a.blink == b.blink;
    if (!same) {
      std::string utf8;
      korvanel::cp437::appendUtf8(utf8, gb);
      total += utf8.size();
    }
  }
  return total;
}

// The UTF-8 bytes of every cell the emulator shows: what a full redraw must carry.
std::size_t cellBytes(const korvanel::testing::Emulator& emulator) {
  std::size_t total = 0;
  for (int row = 1; row <= 25; ++row) total += emulator.rowText(row).size();
  return total;
}

struct Results {
  std::map<std::string, Figures> byWhat;
  std::size_t redrawBytes = 0;
  std::size_t redrawCellBytes = 0;
  std::size_t menuOverFormBytes = 0;
  std::size_t menuOverFormCellBytes = 0;
};

Results measureProgram(const std::string& type, int keys) {
  Results r;
  Terminal t;
  t.start(type, [](int fd) { runProgram(fd); });
  t.settleUntil("M A I N   M E N U");
  if (!t.shows("M A I N   M E N U")) throw std::runtime_error("the main menu did not appear");
  // A resize (to the same size) makes the program draw everything again.
  r.redrawBytes = t.signal(SIGWINCH).bytes;
  r.redrawCellBytes = cellBytes(t.emulator());

  const std::string down = factsOf(type).down;
  for (int i = 0; i < keys; ++i) r.byWhat["pointer move"].add(t.press(down));

  const int cycles = std::max(1, keys / 10);
  for (int c = 0; c < cycles; ++c) {
    r.byWhat["screen change"].add(t.press("6"));
    if (!t.shows("PERSONAL DATA")) throw std::runtime_error("the form did not appear");
    for (int i = 0; i < 10; ++i)
      r.byWhat["field keystroke"].add(t.press(std::string(1, static_cast<char>('a' + i))));
    t.press("\x1b", 300ms);  // the save question, after the escape delay
    Terminal::Snapshot form = t.snapshot();
    Sample back = t.press("N");
    r.byWhat["screen change"].add(back);
    r.menuOverFormBytes += back.bytes;
    r.menuOverFormCellBytes += changedCellBytes(form, t.snapshot());
    if (!t.shows("M A I N   M E N U")) throw std::runtime_error("the menu did not come back");
  }
  t.press("\x1b", 300ms);
  return r;
}

Figures measureLess(const std::string& type, int keys) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("korvanel-bench-less-" + std::to_string(::getpid()) + ".txt"))
                               .string();
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (f == nullptr) throw std::runtime_error("cannot write the text for less");
    for (int i = 1; i <= keys + 200; ++i)
      std::fprintf(f, "%5d  Continuing education course %d, units and hours as recorded\n", i, i);
    std::fclose(f);
  }
  Figures figures;
  {
    Terminal t;
    t.start(type, [&file](int) { runLess(file); });
    t.settleUntil("Continuing education");
    if (!t.shows("Continuing education")) throw std::runtime_error("less did not start");
    for (int i = 0; i < keys; ++i) figures.add(t.press("j"));
    t.press("q");
  }
  std::remove(file.c_str());
  return figures;
}

void printRow(const std::string& type, const std::string& what, const Figures& f) {
  std::printf("%-16s %-22s %5zu %10.1f %9zu %12.0f %12.0f\n", type.c_str(), what.c_str(),
              f.samples.size(), f.meanBytes(), f.maxBytes(), f.percentile(0.5), f.percentile(0.9));
}

}  // namespace

int main(int argc, char** argv) {
  int keys = 40;
  bool check = false;
  std::vector<std::string> types;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--keys" && i + 1 < argc)
      keys = std::max(1, std::atoi(argv[++i]));
    else if (a == "--check")
      check = true;
    else
      types.push_back(a);
  }
  if (types.empty()) types = {"xterm-256color", "tmux-256color"};

  bool ok = true;
  std::printf("%-16s %-22s %5s %10s %9s %12s %12s\n", "terminal", "key", "keys", "bytes/key",
              "max bytes", "median us", "90% us");
  for (const std::string& type : types) {
    try {
      Results r = measureProgram(type, keys);
      Figures less = measureLess(type, keys);
      for (const char* what : {"pointer move", "field keystroke", "screen change"})
        printRow(type, what, r.byWhat[what]);
      printRow(type, "less, one line down", less);
      const double ratio = static_cast<double>(r.redrawBytes) /
                           static_cast<double>(std::max<std::size_t>(r.redrawCellBytes, 1));
      std::printf("%-16s full menu redraw: %zu bytes for %zu bytes of cells (%.2f)\n", type.c_str(),
                  r.redrawBytes, r.redrawCellBytes, ratio);
      std::printf("%-16s menu over the form: %zu bytes for %zu bytes of changed cells (%.2f)\n",
                  type.c_str(), r.menuOverFormBytes, r.menuOverFormCellBytes,
                  static_cast<double>(r.menuOverFormBytes) /
                      static_cast<double>(std::max<std::size_t>(r.menuOverFormCellBytes, 1)));
      const Figures& pointer = r.byWhat["pointer move"];
      const Figures& field = r.byWhat["field keystroke"];
      if (pointer.maxBytes() > kPointerMoveLimit) {
        std::printf("  FAIL: a pointer move cost %zu bytes (limit %zu)\n", pointer.maxBytes(),
                    kPointerMoveLimit);
        ok = false;
      }
      // Without an erase in colour every blank goes out as a space in its colours, and
      // the colour changes of the frame's rows alone are more than a tenth.
      if (factsOf(type).erasesInColour && ratio > kRedrawFactor) {
        std::printf("  FAIL: the full redraw is over %.1f times its cells\n", kRedrawFactor);
        ok = false;
      }
      // The floor keeps a scheduler hiccup on an idle pager from deciding the verdict.
      const double lessMedian = std::max(less.percentile(0.5), 500.0);
      for (const Figures* f : {&pointer, &field}) {
        if (f->percentile(0.5) > kLatencyFactor * lessMedian) {
          std::printf("  FAIL: median latency %.0f us against less %.0f us\n", f->percentile(0.5),
                      less.percentile(0.5));
          ok = false;
        }
      }
    } catch (const std::exception& e) {
      std::printf("%-16s cannot measure: %s\n", type.c_str(), e.what());
      ok = false;
    }
  }
  return check && !ok ? 1 : 0;
}
