#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/error_locations.hpp"
#include "platform/terminal/cups_printer.hpp"
#include "platform/testing/test_platform.hpp"

namespace korvanel {
namespace {

// Reads one HTTP request (headers and a body of Content-Length bytes); false at the end.
bool readRequest(int client) {
  std::string request;
  char buffer[4096];
  std::size_t headerEnd;
  while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = ::read(client, buffer, sizeof buffer);
    if (n <= 0) return false;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t length = 0;
  for (const char* name : {"Content-Length:", "content-length:"}) {
    if (const auto at = request.find(name); at != std::string::npos && at < headerEnd) {
      length = std::stoul(request.substr(at + std::strlen(name)));
    }
  }
  while (request.size() < headerEnd + 4 + length) {
    const ssize_t n = ::read(client, buffer, sizeof buffer);
    if (n <= 0) return false;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// A listening socket at `path` that plays a broken printing service.
class FakeService {
 public:
  enum class Kind { Silent, HangsUp, Forbids, AsksForPassword };

  FakeService(const std::string& path, Kind kind) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::unlink(path.c_str());
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 8) != 0) {
      ADD_FAILURE() << "cannot listen at " << path << ": " << std::strerror(errno);
    }
    // A silent service takes connections (the kernel queues them) and never answers.
    if (kind == Kind::HangsUp) {
      thread_ = std::thread([fd = fd_] {
        for (int client; (client = ::accept(fd, nullptr, nullptr)) >= 0;) ::close(client);
      });
    }
    // The others answer every request with a refusal, as a service whose policy does not
    // let this user ask.
    if (kind == Kind::Forbids || kind == Kind::AsksForPassword) {
      const std::string answer =
          kind == Kind::Forbids
              ? "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"
              : "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"CUPS\"\r\n"
                "Content-Length: 0\r\n\r\n";
      thread_ = std::thread([fd = fd_, answer] {
        for (int client; (client = ::accept(fd, nullptr, nullptr)) >= 0;) {
          while (readRequest(client) && ::write(client, answer.data(), answer.size()) > 0) {
          }
          ::close(client);
        }
      });
    }
  }
  ~FakeService() {
    ::shutdown(fd_, SHUT_RDWR);  // wakes the accepting thread
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

 private:
  int fd_;
  std::thread thread_;
};

// A service that cannot be asked, or will not answer, must never pass for one that names
// no default printer: each failure has its own number and location.
TEST(CupsPrinter, AServiceThatFailsToAnswerIsAnErrorNotAMissingDefaultPrinter) {
  const testing::TempDirectory dir;
  const std::string socketPath = (dir / "service.sock").string();
  // The client library reads the server's name once per process; one socket path serves
  // every case.
  ::setenv("CUPS_SERVER", socketPath.c_str(), 1);
  ::setenv("HOME", dir.path().c_str(), 1);
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");

  struct Case {
    const char* name;
    std::optional<FakeService::Kind> service;  // none: nothing listens at the socket
    bool sendJob;                              // false: only ask for the default printer
    int number;
    int location;
  };
  const Case cases[] = {
      {"nothing listens", std::nullopt, false, errnum::deviceUnavailable,
       loc::printerServiceUnavailable},
      {"never answers the question", FakeService::Kind::Silent, false, errnum::deviceTimeout,
       loc::printerTimedOut},
      {"never answers the job", FakeService::Kind::Silent, true, errnum::deviceTimeout,
       loc::printerTimedOut},
      {"hangs up at once", FakeService::Kind::HangsUp, false, errnum::deviceUnavailable,
       loc::printerServiceUnavailable},
      // A refusal to name the default printer is no missing default printer.
      {"forbids the question", FakeService::Kind::Forbids, false, errnum::deviceFault,
       loc::printerRefused},
      {"forbids the job", FakeService::Kind::Forbids, true, errnum::deviceFault,
       loc::printerRefused},
      // No password is given, so the question fails instead of prompting.
      {"asks for a password", FakeService::Kind::AsksForPassword, false, errnum::deviceFault,
       loc::printerRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(socketPath.c_str());
    std::optional<FakeService> service;
    if (c.service) service.emplace(socketPath, *c.service);
    terminal::CupsPrinter printer(0.2);
    try {
      if (c.sendJob) {
        printer.printJob("a line\r\n\f");
        ADD_FAILURE() << "the job went nowhere without an error";
      } else {
        ADD_FAILURE() << "answered " << printer.hasDefaultPrinter() << " without a service";
      }
    } catch (const KorvanelError& e) {
      EXPECT_EQ(e.number(), c.number) << e.what();
      EXPECT_EQ(e.location(), c.location) << e.what();
    }
  }
}

}  // namespace
}  // namespace korvanel
