#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/error_locations.hpp"
#include "platform/terminal/cups_printer.hpp"
#include "platform/testing/test_platform.hpp"

namespace korvanel {
namespace {

// One connection's bytes, read as an HTTP client sends them.
class Connection {
 public:
  // `hangsUpAtADocument`: a request whose body comes in chunks (a document) is answered
  // by hanging up as soon as its headers are in.
  explicit Connection(int fd, bool hangsUpAtADocument = false)
      : fd_(fd), hangsUpAtADocument_(hangsUpAtADocument) {}
  // One request's body (fixed length or chunked); none once the client has gone.
  std::optional<std::string> request() {
    bool chunked = false;
    bool expectsContinue = false;
    std::size_t length = 0;
    for (;;) {
      const auto header = line();
      if (!header) return std::nullopt;
      if (header->empty()) break;
      std::string lower = *header;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower.starts_with("transfer-encoding:") && lower.find("chunked") != std::string::npos)
        chunked = true;
      if (lower.starts_with("content-length:")) length = std::stoul(lower.substr(15));
      if (lower.starts_with("expect:") && lower.find("100-continue") != std::string::npos)
        expectsContinue = true;
    }
    if (chunked && hangsUpAtADocument_) {
      ::shutdown(fd_, SHUT_RDWR);
      return std::nullopt;
    }
    // As the real service does; the client would otherwise wait a while before the body.
    if (expectsContinue) {
      constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      if (::write(fd_, kContinue.data(), kContinue.size()) !=
          static_cast<ssize_t>(kContinue.size()))
        return std::nullopt;
    }
    if (!chunked) return bytes(length);
    std::string body;
    for (;;) {
      const auto size = line();
      if (!size) return std::nullopt;
      const std::size_t n = std::stoul(*size, nullptr, 16);
      const auto chunk = bytes(n + 2);
      if (!chunk) return std::nullopt;
      if (n == 0) return body;
      body += chunk->substr(0, n);
    }
  }

 private:
  std::optional<std::string> line() {
    std::size_t end;
    while ((end = buffer_.find("\r\n")) == std::string::npos)
      if (!fill()) return std::nullopt;
    std::string text = buffer_.substr(0, end);
    buffer_.erase(0, end + 2);
    return text;
  }
  std::optional<std::string> bytes(std::size_t n) {
    while (buffer_.size() < n)
      if (!fill()) return std::nullopt;
    std::string out = buffer_.substr(0, n);
    buffer_.erase(0, n);
    return out;
  }
  bool fill() {
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    buffer_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  int fd_;
  bool hangsUpAtADocument_;
  std::string buffer_;
};

// The client library reads the server's name once per process: every service of these
// tests listens at this one socket path, with no user's default printer in the way.
const std::string& serviceSocket() {
  static const testing::TempDirectory dir;
  static const std::string path = [] {
    std::string p = (dir / "service.sock").string();
    ::setenv("CUPS_SERVER", p.c_str(), 1);
    ::setenv("HOME", dir.path().c_str(), 1);
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    return p;
  }();
  return path;
}

// A socket listening at `path`, in place of whatever was there.
int listenAt(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 8) != 0) {
    ADD_FAILURE() << "cannot listen at " << path << ": " << std::strerror(errno);
  }
  return fd;
}

// A listening socket at `path` that plays a broken printing service.
class FakeService {
 public:
  enum class Kind { Silent, HangsUp, Forbids, AsksForPassword };

  FakeService(const std::string& path, Kind kind) : fd_(listenAt(path)) {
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
          Connection connection(client);
          while (connection.request() && ::write(client, answer.data(), answer.size()) > 0) {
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
  const std::string& socketPath = serviceSocket();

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

// IPP operation codes and statuses the service below deals in.
constexpr int kCreateJob = 0x0005;
constexpr int kSendDocument = 0x0006;
constexpr int kCancelJob = 0x0008;
constexpr int kStatusOk = 0x0000;
constexpr int kBadRequest = 0x0400;
constexpr int kNotAcceptingJobs = 0x0506;
constexpr int kJobId = 7;

std::string bigEndian(unsigned value, int size) {
  std::string out;
  for (int k = size - 1; k >= 0; --k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
  return out;
}
unsigned fromBigEndian(std::string_view bytes) {
  unsigned value = 0;
  for (char c : bytes) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}
std::string attribute(int tag, std::string_view name, std::string_view value) {
  return static_cast<char>(tag) + bigEndian(static_cast<unsigned>(name.size()), 2) +
         std::string(name) + bigEndian(static_cast<unsigned>(value.size()), 2) + std::string(value);
}

// A printing service that speaks just enough IPP for one job: it names the printer
// "fake" as its default, answers the job's creation and its document as the case says
// (an IPP status, silence, or hanging up), and keeps what it was asked.
class IppService {
 public:
  static constexpr int kSilent = -1;
  static constexpr int kHangsUp = -2;         // once the whole request is in
  static constexpr int kHangsUpAtStart = -3;  // a document: once its headers are in
  struct Request {
    int operation;
    int jobId;  // -1 when the request names none
  };

  IppService(const std::string& path, int createJob, int sendDocument)
      : fd_(listenAt(path)), createJob_(createJob), sendDocument_(sendDocument) {
    // The job's own connection is still open while the cancel comes on a second one, so
    // each connection is served by a thread of its own.
    acceptor_ = std::thread([this] {
      for (int client; (client = ::accept(fd_, nullptr, nullptr)) >= 0;) {
        std::lock_guard lock(mutex_);
        clients_.push_back(client);
        servers_.emplace_back([this, client] { serve(client); });
      }
    });
  }
  ~IppService() {
    ::shutdown(fd_, SHUT_RDWR);
    acceptor_.join();
    for (int client : clients_) ::shutdown(client, SHUT_RDWR);
    for (std::thread& t : servers_) t.join();
    for (int client : clients_) ::close(client);
    ::close(fd_);
  }
  IppService(const IppService&) = delete;
  IppService& operator=(const IppService&) = delete;

  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::string document() const {
    std::lock_guard lock(mutex_);
    return document_;
  }

 private:
  void serve(int client) {
    Connection connection(client, sendDocument_ == kHangsUpAtStart);
    while (const auto body = connection.request()) {
      if (body->size() < 9) return;
      const int operation = static_cast<int>(fromBigEndian(body->substr(2, 2)));
      const unsigned requestId = fromBigEndian(body->substr(4, 4));
      // The attributes up to the end tag; a document follows them.
      int jobId = -1;
      std::size_t at = 8;
      while (at < body->size() && (*body)[at] != 3) {
        if ((*body)[at] < 0x10) {
          ++at;
          continue;
        }
        const std::size_t nameLength = fromBigEndian(body->substr(at + 1, 2));
        const std::string name = body->substr(at + 3, nameLength);
        const std::size_t valueAt = at + 3 + nameLength;
        const std::size_t valueLength = fromBigEndian(body->substr(valueAt, 2));
        if (name == "job-id") jobId = static_cast<int>(fromBigEndian(body->substr(valueAt + 2, 4)));
        at = valueAt + 2 + valueLength;
      }
      int status = kStatusOk;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back({operation, jobId});
        if (operation == kCreateJob) status = createJob_;
        if (operation == kSendDocument) {
          document_ = body->substr(std::min(at + 1, body->size()));
          status = sendDocument_;
        }
      }
      if (status == kHangsUp) {
        ::shutdown(client, SHUT_RDWR);  // closed in the destructor, after every thread ended
        return;
      }
      if (status == kSilent) continue;
      std::string ipp = bigEndian(0x0200, 2) + bigEndian(static_cast<unsigned>(status), 2) +
                        bigEndian(requestId, 4) + '\x01' +
                        attribute(0x47, "attributes-charset", "utf-8") +
                        attribute(0x48, "attributes-natural-language", "en");
      if (operation == kCreateJob && status == kStatusOk)
        ipp += '\x02' + attribute(0x21, "job-id", bigEndian(kJobId, 4));
      if (operation != kCreateJob && operation != kSendDocument && operation != kCancelJob)
        ipp += '\x04' + attribute(0x42, "printer-name", "fake") +
               attribute(0x45, "printer-uri-supported", "ipp://localhost/printers/fake");
      ipp += '\x03';
      const std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
          "Content-Length: " +
          std::to_string(ipp.size()) + "\r\n\r\n" + ipp;
      if (::write(client, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size()))
        return;
    }
  }

  int fd_;
  int createJob_;
  int sendDocument_;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<int> clients_;
  std::vector<std::thread> servers_;
  std::vector<Request> requests_;
  std::string document_;
};

// Once the service has created the job, a failure cancels it, so it never waits in the
// queue for a later start; each cause keeps its own number and location.
TEST(CupsPrinter, AJobTheServiceCannotCompleteIsCancelledAndReportedByItsCause) {
  const std::string& socketPath = serviceSocket();
  const std::string report = "  a line\r\n\f";
  struct Case {
    const char* name;
    int createJob;
    int sendDocument;
    int number;  // 0: the job goes through
    int location;
  };
  const Case cases[] = {
      {"takes the job", kStatusOk, kStatusOk, 0, 0},
      {"hangs up at the document's start", kStatusOk, IppService::kHangsUpAtStart, errnum::deviceIo,
       loc::printerTransferBroken},
      {"the queue refuses the job", kNotAcceptingJobs, kStatusOk, errnum::deviceUnavailable,
       loc::printerNotAccepting},
      // A connection that breaks is no printer fault.
      {"hangs up on the job", IppService::kHangsUp, kStatusOk, errnum::deviceUnavailable,
       loc::printerServiceUnavailable},
      {"never answers the job", IppService::kSilent, kStatusOk, errnum::deviceTimeout,
       loc::printerTimedOut},
      {"the queue refuses the document", kStatusOk, kNotAcceptingJobs, errnum::deviceUnavailable,
       loc::printerNotAccepting},
      {"the service refuses the document", kStatusOk, kBadRequest, errnum::deviceFault,
       loc::printerRefused},
      {"never answers the document", kStatusOk, IppService::kSilent, errnum::deviceTimeout,
       loc::printerTimedOut},
      {"hangs up on the document", kStatusOk, IppService::kHangsUp, errnum::deviceIo,
       loc::printerTransferBroken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<IppService::Request> asked;
    {
      IppService service(socketPath, c.createJob, c.sendDocument);
      terminal::CupsPrinter printer(0.2);
      try {
        printer.printJob(report);
        EXPECT_EQ(c.number, 0) << "the failure went unreported";
      } catch (const KorvanelError& e) {
        EXPECT_EQ(e.number(), c.number) << e.what();
        EXPECT_EQ(e.location(), c.location) << e.what();
      }
      asked = service.requests();
      if (c.number == 0) {
        EXPECT_EQ(service.document(), report);
      }
    }
    auto count = [&asked](int operation) {
      return std::count_if(asked.begin(), asked.end(),
                           [operation](const auto& r) { return r.operation == operation; });
    };
    EXPECT_EQ(count(kCreateJob), 1);
    const bool created = c.createJob == kStatusOk;
    // A document hung up on at its start never arrives whole.
    const bool documentIn = created && c.sendDocument != IppService::kHangsUpAtStart;
    EXPECT_EQ(count(kSendDocument), documentIn ? 1 : 0);
    // A job is cancelled exactly when it was created and then failed.
    const bool cancelled = created && c.number != 0;
    EXPECT_EQ(count(kCancelJob), cancelled ? 1 : 0);
    if (cancelled && !asked.empty()) {
      EXPECT_EQ(asked.back().operation, kCancelJob);
      EXPECT_EQ(asked.back().jobId, kJobId);
    }
  }
}

}  // namespace
}  // namespace korvanel
