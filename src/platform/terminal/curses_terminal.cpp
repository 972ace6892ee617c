#include "platform/terminal/curses_terminal.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/locale_encoding.hpp"
#include "platform/terminal/terminal_codes.hpp"
#include "platform/terminal/terminal_session.hpp"

// Last: term.h defines capability names (bell, columns, lines, ...) as macros.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace korvanel::terminal {
namespace {

// Only the character type follows the user's locale: numbers, sorting and messages stay
// in the C locale, so a decimal comma never reaches a stored text.
bool chooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (currentLocaleIsUtf8()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) != nullptr && currentLocaleIsUtf8()) return true;
  std::setlocale(LC_CTYPE, "C");
  return false;
}

const char* capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
  return s;
}

std::string typeOrEnvironment(const std::string& given) {
  if (!given.empty()) return given;
  const char* type = std::getenv("TERM");
  return type != nullptr ? type : "";
}

}  // namespace

std::optional<std::string> terminalProblem(int inputFd, int outputFd, std::string terminalType) {
  if (!::isatty(inputFd) || !::isatty(outputFd))
    return "KORVANEL needs a terminal: its standard input and output must be a terminal.";
  const std::string type = typeOrEnvironment(terminalType);
  const std::string unusable = "KORVANEL cannot use this terminal (TERM=" + type + ").";
  if (type.empty()) return unusable;
  // The type's description is read on its own and dropped again, so a check before the
  // take-over (or instead of it) leaves curses as it was.
  TERMINAL* const before = cur_term;
  int result = 0;
  if (::setupterm(type.c_str(), outputFd, &result) != OK) {
    if (cur_term != before) ::del_curterm(cur_term);
    ::set_curterm(before);
    return unusable;
  }
  const bool placesCursor = capability("cup") != nullptr;
  TERMINAL* const checked = ::set_curterm(before);
  ::del_curterm(checked);
  // A full-screen program cannot work where the cursor cannot be placed.
  if (!placesCursor)
    return "KORVANEL needs a full-screen terminal; TERM=" + type + " cannot place the cursor.";
  return std::nullopt;
}

struct CursesTerminal::Handles {
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  SCREEN* screen = nullptr;
  termios savedModes{};
};

ColourMode colourModeFor(int colours, int pairs) {
  if (colours >= 16 && pairs >= 16 * 8 + 1) return ColourMode::sixteen;
  if (colours >= 8 && pairs >= 8 * 8) return ColourMode::eight;
  return ColourMode::none;
}

int cursesColour(int pcColour) {
  // PC order: black blue green cyan red magenta brown grey; the terminal's (ANSI) order
  // swaps blue and red and cyan and brown (yellow).
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[pcColour & 7] + (pcColour & 8);
}

CursesTerminal::CursesTerminal(int inputFd, int outputFd, std::string terminalType)
    : inputFd_(inputFd), outputFd_(outputFd), handles_(std::make_unique<Handles>()) {
  if (auto problem = terminalProblem(inputFd, outputFd, terminalType))
    throw TerminalUnavailable(*problem);
  if (::tcgetattr(outputFd, &handles_->savedModes) != 0)
    throw TerminalUnavailable("KORVANEL cannot read the terminal's settings.");
  unicode_ = chooseUtf8Locale();

  // Our handlers go in before curses starts, so curses leaves those signals to us.
  signals_ = std::make_unique<TerminalSignals>(outputFd, handles_->savedModes);

  handles_->out = ::fdopen(::fcntl(outputFd, F_DUPFD_CLOEXEC, 0), "w");
  handles_->in = ::fdopen(::fcntl(inputFd, F_DUPFD_CLOEXEC, 0), "r");
  const char* type = terminalType.empty() ? std::getenv("TERM") : terminalType.c_str();
  if (handles_->out != nullptr && handles_->in != nullptr && type != nullptr && *type != '\0')
    handles_->screen = ::newterm(type, handles_->out, handles_->in);
  if (handles_->screen == nullptr) {
    if (handles_->out != nullptr) std::fclose(handles_->out);
    if (handles_->in != nullptr) std::fclose(handles_->in);
    signals_.reset();
    throw TerminalUnavailable(std::string("KORVANEL cannot use this terminal (TERM=") +
                              (type != nullptr ? type : "") + ").");
  }
  ::set_term(handles_->screen);

  ::raw();
  ::noecho();
  ::nonl();
  ::intrflush(stdscr, FALSE);
  ::keypad(stdscr, TRUE);
  ::meta(stdscr, TRUE);
  ::set_escdelay(25);
  // Ctrl-S and Ctrl-Q are keys of the program, not flow control.
  termios modes{};
  if (::tcgetattr(outputFd, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    ::tcsetattr(outputFd, TCSANOW, &modes);
  }
  ::def_prog_mode();
  // From here on curses only reads keys; the presenter writes the screen itself. Curses'
  // window stays untouched, so a key wait never makes it repaint; curs_set sends what
  // curses still holds back before anything of ours goes out.
  ::untouchwin(stdscr);
  ::curs_set(1);
  codes_ = loadTerminalCodes();
  // Colours need both setaf and setab; without them the attributes stand in.
  colourMode_ = colourModeFor(codes_.foreground[7].empty() ? 0 : codes_.colours, codes_.pairs);

  signals_->setResetSequence(resetSequence());
  sendCapability("\x1b[?2004l");  // no bracketed paste: pasted text arrives as keys
}

CursesTerminal::~CursesTerminal() {
  giveBackAttributes();
  ::endwin();
  signals_->disarm();
  ::tcsetattr(outputFd_, TCSANOW, &handles_->savedModes);
  ::delscreen(handles_->screen);
  std::fclose(handles_->out);
  std::fclose(handles_->in);
}

std::string CursesTerminal::attributesBack() const {
  // The colours first: the attribute reset need not reset them on every terminal.
  std::string out;
  if (const char* op = capability("op")) out += withoutPadding(op);
  out += codes_.attributesOff;
  out += codes_.cursorNormal;
  if (!codes_.cursorStyle.empty()) out += codes_.cursorStyleReset;
  return out;
}

std::string CursesTerminal::resetSequence() const {
  std::string out = attributesBack();
  out += withoutPadding(capability("rmkx"));
  if (const char* rmcup = capability("rmcup")) {
    out += withoutPadding(rmcup);
  } else if (const char* cup = capability("cup")) {
    out += withoutPadding(::tiparm(cup, LINES - 1, 0));
    out += "\r\n";
  }
  return out;
}

void CursesTerminal::giveBackAttributes() {
  // The presenter leaves the colours and the cursor as the last screen needed them, and
  // curses does not know them: they go back before curses ends its own part.
  writeBytes(attributesBack());
}

void CursesTerminal::querySize(int& rows, int& cols) const {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    cols = size.ws_col;
  } else {
    rows = LINES;
    cols = COLS;
  }
}

void CursesTerminal::resize(int rows, int cols) {
  // Curses keeps its size for the bottom line it leaves the cursor on at the end; its
  // window is again left untouched, so nothing is repainted by it.
  ::resize_term(rows, cols);
  ::untouchwin(stdscr);
}

void CursesTerminal::sendCapability(const char* text) {
  writeBytes(withoutPadding(text));
}

void CursesTerminal::writeBytes(std::string_view bytes) {
  // Straight to the device, in one write where it can be.
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(outputFd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void CursesTerminal::ringBell() {
  writeBytes(codes_.ring.empty() ? std::string_view("\a") : std::string_view(codes_.ring));
}

void CursesTerminal::releaseKeysForRawInput() {
  for (int i = 0; strnames[i] != nullptr; ++i) {
    if (strnames[i][0] != 'k') continue;
    const char* definition = capability(strnames[i]);
    if (definition == nullptr) continue;
    bool singleByte = definition[0] != '\0' && definition[1] == '\0';
    if (singleByte || std::strcmp(strnames[i], "kmous") == 0) ::define_key(definition, 0);
  }
}

void CursesTerminal::suspend() {
  giveBackAttributes();
  ::endwin();
  signals_->disarm();
}

void CursesTerminal::resume() {
  signals_->arm();
  // An update after endwin is how curses takes the terminal up again (program modes,
  // alternate screen, keypad); its window is empty, and the presenter redraws next.
  ::doupdate();
  ::untouchwin(stdscr);
  sendCapability("\x1b[?2004l");
}

}  // namespace korvanel::terminal

// Curses keeps one block of its terminal set-up for the whole process and never frees
// it; leak checking in sanitized builds would report it at every exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:new_prescr\n";
}
