#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// The cases below name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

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

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The program's side of the waits: keeps every activity shown and when, waits as a
// keyboard without keys would, and presses ESC at the look at the keyboard given.
class TestWatch : public PrinterWatch {
 public:
  explicit TestWatch(int escapeAtLook = -1) : escapeAtLook_(escapeAtLook) {}

  void show(std::string_view activity) override {
    activities.emplace_back(activity);
    times.push_back(SteadyClock::now());
  }
  bool keepWaiting(std::string_view activity, milliseconds pause) override {
    show(activity);
    if (++looks == escapeAtLook_) return false;
    std::this_thread::sleep_for(pause);
    return true;
  }
  // The longest time between two looks.
  milliseconds longestGap() const {
    milliseconds longest{0};
    for (std::size_t i = 1; i < times.size(); ++i)
      longest =
          std::max(longest, std::chrono::duration_cast<milliseconds>(times[i] - times[i - 1]));
    return longest;
  }

  std::vector<std::string> activities;
  std::vector<SteadyClock::time_point> times;
  int looks = 0;

 private:
  int escapeAtLook_;
};

// A service that cannot be asked, or will not answer, must never pass for one that names
// no default printer: each failure has its own number and location.
TEST(CupsPrinter, AServiceThatFailsToAnswerIsAnErrorNotAMissingDefaultPrinter) {
  const std::string& socketPath = serviceSocket();

  struct Case {
    const char* name;
    std::optional<FakeService::Kind> service;  // none: nothing listens at the socket
    int number;
    int location;
  };
  const Case cases[] = {
      {"nothing listens", std::nullopt, errnum::deviceUnavailable, loc::printerServiceUnavailable},
      {"never answers", FakeService::Kind::Silent, errnum::deviceTimeout, loc::printerTimedOut},
      {"hangs up at once", FakeService::Kind::HangsUp, errnum::deviceUnavailable,
       loc::printerServiceUnavailable},
      // A refusal to name the default printer is no missing default printer.
      {"forbids the question", FakeService::Kind::Forbids, errnum::deviceFault,
       loc::printerRefused},
      // No password is given, so the question fails instead of prompting.
      {"asks for a password", FakeService::Kind::AsksForPassword, errnum::deviceFault,
       loc::printerRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(socketPath.c_str());
    std::optional<FakeService> service;
    if (c.service) service.emplace(socketPath, *c.service);
    terminal::CupsPrinter printer(0.2);
    TestWatch watch;
    try {
      printer.beginJob(watch);
      ADD_FAILURE() << "a job began without a service";
    } catch (const KorvanelError& e) {
      EXPECT_EQ(e.number(), c.number) << e.what();
      EXPECT_EQ(e.location(), c.location) << e.what();
    }
    EXPECT_FALSE(watch.activities.empty()) << "nothing was shown before the service was asked";
  }
}

// IPP operation codes and statuses the service below deals in.
constexpr int kCreateJob = 0x0005;
constexpr int kSendDocument = 0x0006;
constexpr int kCancelJob = 0x0008;
constexpr int kGetJobAttributes = 0x0009;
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
// An attribute of several values: the later ones go without a name.
std::string attribute(int tag, std::string_view name, const std::vector<std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i)
    out += attribute(tag, i == 0 ? name : "", values[i]);
  return out;
}
std::string integer(int value) {
  return bigEndian(static_cast<unsigned>(value), 4);
}

// What the service below says about its printer "fake" and the one job it takes.
struct Printer {
  int createJob = kStatusOk;
  int sendDocument = kStatusOk;
  std::string makeAndModel;          // none: the printer names none
  std::vector<std::string> formats;  // none: the printer names none
  int printerState = 3;
  std::vector<std::string> printerReasons{"none"};
  // The job's state at each look, the last one kept; its pages done go with it.
  std::vector<int> jobStates{9};
  int impressions = 0;
};

// A printing service that speaks just enough IPP for one job: it names the printer
// "fake" as its default, answers the job's creation and its document as the case says
// (an IPP status, silence, or hanging up), tells the job's state as scripted, and keeps
// what it was asked.
class IppService {
 public:
  static constexpr int kSilent = -1;
  static constexpr int kHangsUp = -2;         // once the whole request is in
  static constexpr int kHangsUpAtStart = -3;  // a document: once its headers are in
  struct Request {
    int operation;
    int jobId;  // -1 when the request names none
    // The request's attributes: texts as they are, integers in decimal.
    std::vector<std::pair<std::string, std::string>> attributes;
  };

  IppService(const std::string& path, Printer printer)
      : fd_(listenAt(path)), printer_(std::move(printer)) {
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
  int count(int operation) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(requests_.begin(), requests_.end(),
                      [operation](const auto& r) { return r.operation == operation; }));
  }
  // The first value of `name` in the job's creation; empty when it was not sent.
  std::string jobOption(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (const Request& r : requests_) {
      if (r.operation != kCreateJob) continue;
      for (const auto& [n, v] : r.attributes)
        if (n == name) return v;
    }
    return {};
  }

 private:
  void serve(int client) {
    Connection connection(client, printer_.sendDocument == kHangsUpAtStart);
    while (const auto body = connection.request()) {
      if (body->size() < 9) return;
      const int operation = static_cast<int>(fromBigEndian(body->substr(2, 2)));
      const unsigned requestId = fromBigEndian(body->substr(4, 4));
      // The attributes up to the end tag; a document follows them.
      Request asked{operation, -1, {}};
      std::size_t at = 8;
      while (at < body->size() && (*body)[at] != 3) {
        const int tag = (*body)[at];
        if (tag < 0x10) {
          ++at;
          continue;
        }
        const std::size_t nameLength = fromBigEndian(body->substr(at + 1, 2));
        const std::string name = body->substr(at + 3, nameLength);
        const std::size_t valueAt = at + 3 + nameLength;
        const std::size_t valueLength = fromBigEndian(body->substr(valueAt, 2));
        const std::string value = body->substr(valueAt + 2, valueLength);
        const bool number = (tag == 0x21 || tag == 0x23) && valueLength == 4;
        if (!name.empty())
          asked.attributes.emplace_back(
              name, number ? std::to_string(static_cast<int>(fromBigEndian(value))) : value);
        if (name == "job-id") asked.jobId = static_cast<int>(fromBigEndian(value));
        at = valueAt + 2 + valueLength;
      }
      int status = kStatusOk;
      int jobState = 0;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(asked);
        if (operation == kCreateJob) status = printer_.createJob;
        if (operation == kSendDocument) {
          document_ = body->substr(std::min(at + 1, body->size()));
          status = printer_.sendDocument;
        }
        if (operation == kGetJobAttributes) {
          const std::size_t look = std::min(looks_++, printer_.jobStates.size() - 1);
          jobState = printer_.jobStates[look];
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
        ipp += '\x02' + attribute(0x21, "job-id", integer(kJobId));
      if (operation == kGetJobAttributes)
        ipp += '\x02' + attribute(0x21, "job-id", integer(kJobId)) +
               attribute(0x23, "job-state", integer(jobState)) +
               attribute(0x44, "job-state-reasons", "none") +
               attribute(0x21, "job-impressions-completed", integer(printer_.impressions));
      if (operation != kCreateJob && operation != kSendDocument && operation != kCancelJob &&
          operation != kGetJobAttributes) {
        ipp += '\x04' + attribute(0x42, "printer-name", "fake") +
               attribute(0x45, "printer-uri-supported", "ipp://localhost/printers/fake") +
               attribute(0x23, "printer-state", integer(printer_.printerState)) +
               attribute(0x44, "printer-state-reasons", printer_.printerReasons);
        if (!printer_.makeAndModel.empty())
          ipp += attribute(0x41, "printer-make-and-model", printer_.makeAndModel);
        if (!printer_.formats.empty())
          ipp += attribute(0x49, "document-format-supported", printer_.formats);
      }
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
  const Printer printer_;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<int> clients_;
  std::vector<std::thread> servers_;
  std::vector<Request> requests_;
  std::string document_;
  std::size_t looks_ = 0;
};

// The outcome of one report sent to the service: the error it threw, if any.
struct Sent {
  std::optional<JobEnd> end;
  int number = 0;  // 0: no error
  int location = 0;
};

Sent sendReport(PrinterWatch& watch, std::string_view report, double answerSeconds = 0.2) {
  terminal::CupsPrinter printer(answerSeconds);
  Sent sent;
  try {
    std::unique_ptr<PrintJob> job = printer.beginJob(watch);
    job->writePage(report);
    sent.end = job->finish();
  } catch (const KorvanelError& e) {
    sent.number = e.number();
    sent.location = e.location();
  }
  return sent;
}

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
      IppService service(socketPath,
                         Printer{.createJob = c.createJob, .sendDocument = c.sendDocument});
      TestWatch watch;
      const Sent sent = sendReport(watch, report);
      EXPECT_EQ(sent.number, c.number);
      EXPECT_EQ(sent.location, c.location);
      if (c.number == 0) {
        EXPECT_EQ(sent.end, JobEnd::Completed);
        EXPECT_EQ(service.document(), report);
      }
      asked = service.requests();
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

// A queue without a driver gets the report's bytes exactly; any other gets UTF-8 text for
// the text filter with the page layout as job options, and without the line end after
// the last form feed. The user's own defaults for the destination go with either.
TEST(CupsPrinter, TheDocumentFormatFollowsWhatTheDestinationSaysOfItself) {
  const std::string& socketPath = serviceSocket();
  // The client library reads HOME once per process: the user's options go where it looks.
  const std::filesystem::path userOptions =
      std::filesystem::path(socketPath).parent_path() / ".cups" / "lpoptions";
  std::filesystem::create_directories(userOptions.parent_path());
  {
    std::ofstream out(userOptions);
    out << "Dest fake media=A4 sides=two-sided-long-edge\n";
  }

  // "é" is byte 0x82 in code page 437.
  const std::string report = "  Caf\x82\r\n\f  page 2\r\n\f\r\n";
  const std::vector<std::string> everything = {"application/octet-stream", "application/pdf",
                                               "text/plain"};
  struct Case {
    const char* name;
    std::string makeAndModel;
    std::vector<std::string> formats;
    bool text;
  };
  const Case cases[] = {
      {"a queue without a driver", "Local Raw Printer", everything, false},
      {"a driverless queue", "Printer - IPP Everywhere", everything, true},
      {"a printer that names nothing", "", {}, false},
      {"a printer that cannot take text", "Some Printer", {"application/pdf"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IppService service(
        socketPath,
        Printer{.makeAndModel = c.makeAndModel, .formats = c.formats, .impressions = 2});
    TestWatch watch;
    terminal::CupsPrinter printer(0.5);
    std::unique_ptr<PrintJob> job = printer.beginJob(watch);
    // In three parts, the last line end alone, as a report sent page by page may come.
    job->writePage("  Caf\x82\r\n\f");
    job->writePage("  page 2\r\n\f");
    job->writePage("\r\n");
    EXPECT_EQ(job->finish(), JobEnd::Completed);

    EXPECT_EQ(service.document(), c.text ? "  Caf\xC3\xA9\r\n\f  page 2\r\n\f" : report);
    for (const char* option : {"cpi", "lpi", "page-left", "page-right", "page-top", "page-bottom"})
      EXPECT_EQ(service.jobOption(option).empty(), !c.text) << option;
    if (c.text) {
      EXPECT_EQ(service.jobOption("cpi"), "10");
      EXPECT_EQ(service.jobOption("lpi"), "6");
      EXPECT_EQ(service.jobOption("page-top"), "0");
    }
    EXPECT_EQ(service.jobOption("media"), "A4");
    EXPECT_EQ(service.jobOption("sides"), "two-sided-long-edge");
  }
  std::filesystem::remove(userOptions);
}

// After the document, the job is followed until the printer has printed it: a fault on
// the way is reported by its cause and the job cancelled; a completed job that printed
// nothing on a text queue is a fault too; ESC leaves the job to the service.
TEST(CupsPrinter, TheJobIsFollowedUntilItIsPrintedOrFails) {
  const std::string& socketPath = serviceSocket();
  const std::vector<std::string> text = {"text/plain"};
  struct Case {
    const char* name;
    Printer printer;
    int escapeAtLook;  // -1: never
    std::optional<JobEnd> end;
    int number;
    int location;
    bool created;
  };
  const Case cases[] = {
      {"printed after a while",
       {.formats = text, .jobStates = {3, 5, 5, 9}, .impressions = 1},
       -1,
       JobEnd::Completed,
       0,
       0,
       true},
      {"completed with no page",
       {.formats = text, .jobStates = {5, 9}},
       -1,
       std::nullopt,
       errnum::deviceFault,
       loc::printerDocumentRefused,
       true},
      {"a raw queue counts no pages", {.jobStates = {5, 9}}, -1, JobEnd::Completed, 0, 0, true},
      {"out of paper",
       {.printerReasons = {"media-empty-error"}, .jobStates = {5}},
       -1,
       std::nullopt,
       errnum::outOfPaper,
       loc::printerOutOfPaper,
       true},
      {"cancelled at the printer",
       {.jobStates = {5, 7}},
       -1,
       std::nullopt,
       errnum::deviceFault,
       loc::printerJobCancelled,
       true},
      {"aborted",
       {.jobStates = {8}},
       -1,
       std::nullopt,
       errnum::deviceFault,
       loc::printerJobStopped,
       true},
      {"a paused queue",
       {.printerState = 5, .printerReasons = {"paused"}},
       -1,
       std::nullopt,
       errnum::deviceUnavailable,
       loc::printerQueueStopped,
       false},
      {"ESC while the printer is slow", {.jobStates = {3}}, 3, JobEnd::LeftToService, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IppService service(socketPath, c.printer);
    TestWatch watch(c.escapeAtLook);
    const Sent sent = sendReport(watch, "  a line\r\n\f", 0.5);
    EXPECT_EQ(sent.end, c.end);
    EXPECT_EQ(sent.number, c.number);
    EXPECT_EQ(sent.location, c.location);
    EXPECT_EQ(service.count(kCreateJob), c.created ? 1 : 0);
    // A failed job is cancelled; one left to the service is not.
    EXPECT_EQ(service.count(kCancelJob), c.created && c.number != 0 ? 1 : 0);
  }
}

// While the service is silent the keyboard is looked at every quarter second, ESC ends
// the wait at once, and without ESC the call gives up when its time is up.
TEST(CupsPrinter, ASilentServiceIsWaitedForWithTheKeyboardWatched) {
  const std::string& socketPath = serviceSocket();
  struct Case {
    const char* name;
    int escapeAtLook;
    int number;
    int location;
    milliseconds within;
  };
  const Case cases[] = {
      {"the time runs out", -1, errnum::deviceTimeout, loc::printerTimedOut, milliseconds{2500}},
      {"ESC", 3, errnum::deviceTimeout, loc::printerWaitStopped, milliseconds{1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(socketPath.c_str());
    FakeService service(socketPath, FakeService::Kind::Silent);
    TestWatch watch(c.escapeAtLook);
    const auto start = SteadyClock::now();
    const Sent sent = sendReport(watch, "  a line\r\n\f", 1.5);
    const auto took = std::chrono::duration_cast<milliseconds>(SteadyClock::now() - start);
    EXPECT_EQ(sent.number, c.number);
    EXPECT_EQ(sent.location, c.location);
    EXPECT_LE(took, c.within);
    EXPECT_LE(watch.longestGap(), milliseconds{400});
    EXPECT_GE(watch.looks, 3);
  }
}

// The verdict of one look at a job, for the states and reasons a printer reports.
TEST(CupsPrinter, EachJobStateAndPrinterReasonHasItsVerdict) {
  using terminal::DocumentKind;
  using terminal::JobStatus;
  struct Case {
    const char* name;
    JobStatus status;
    DocumentKind kind;
    bool completed;
    std::optional<PrinterFailure> fault;
  };
  const Case cases[] = {
      {"completed with pages", {.jobState = 9, .impressions = 3}, DocumentKind::Text, true, {}},
      {"completed, sheets only", {.jobState = 9, .sheets = 2}, DocumentKind::Text, true, {}},
      {"completed, nothing printed",
       {.jobState = 9},
       DocumentKind::Text,
       false,
       PrinterFailure::DocumentRefused},
      {"completed raw", {.jobState = 9}, DocumentKind::Raw, true, {}},
      {"completed with a format error",
       {.jobState = 9, .jobReasons = {"document-format-error"}, .impressions = 1},
       DocumentKind::Raw,
       false,
       PrinterFailure::DocumentRefused},
      {"completed, unprintable",
       {.jobState = 9, .jobReasons = {"document-unprintable-error"}, .impressions = 1},
       DocumentKind::Text,
       false,
       PrinterFailure::DocumentRefused},
      {"pending", {.jobState = 3}, DocumentKind::Text, false, {}},
      {"processing", {.jobState = 5, .printerState = 4}, DocumentKind::Text, false, {}},
      {"held", {.jobState = 4}, DocumentKind::Text, false, PrinterFailure::JobStopped},
      {"stopped", {.jobState = 6}, DocumentKind::Text, false, PrinterFailure::JobStopped},
      {"cancelled", {.jobState = 7}, DocumentKind::Text, false, PrinterFailure::JobCancelled},
      {"aborted", {.jobState = 8}, DocumentKind::Text, false, PrinterFailure::JobStopped},
      {"media-empty",
       {.jobState = 5, .printerReasons = {"media-empty"}},
       DocumentKind::Raw,
       false,
       PrinterFailure::OutOfPaper},
      {"media-needed-error",
       {.jobState = 5, .printerReasons = {"none", "media-needed-error"}},
       DocumentKind::Raw,
       false,
       PrinterFailure::OutOfPaper},
      {"media-empty as a warning only",
       {.jobState = 5, .printerReasons = {"media-empty-warning"}},
       DocumentKind::Raw,
       false,
       {}},
      {"media-jam",
       {.jobState = 5, .printerReasons = {"media-jam-error"}},
       DocumentKind::Raw,
       false,
       PrinterFailure::PaperJam},
      {"door-open",
       {.jobState = 5, .printerReasons = {"door-open"}},
       DocumentKind::Raw,
       false,
       PrinterFailure::DoorOpen},
      // Before the job prints, the printer's reasons may be an earlier job's.
      {"media-empty before the job prints",
       {.jobState = 3, .printerReasons = {"media-empty"}},
       DocumentKind::Raw,
       false,
       {}},
      {"offline",
       {.jobState = 5, .printerReasons = {"offline-report"}},
       DocumentKind::Raw,
       false,
       PrinterFailure::PrinterOffline},
      {"a paused queue",
       {.jobState = 3, .printerState = 5, .printerReasons = {"paused"}},
       DocumentKind::Raw,
       false,
       PrinterFailure::QueueStopped},
      {"a stopped queue",
       {.jobState = 3, .printerState = 5},
       DocumentKind::Raw,
       false,
       PrinterFailure::QueueStopped},
      // Every job begins so on a network printer: not a fault by itself.
      {"connecting-to-device",
       {.jobState = 5, .printerReasons = {"connecting-to-device"}},
       DocumentKind::Text,
       false,
       {}},
      // A job printed before the printer ran out is done.
      {"completed, then media-empty",
       {.jobState = 9, .impressions = 2, .printerReasons = {"media-empty"}},
       DocumentKind::Text,
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const terminal::JobVerdict verdict = terminal::judgeJob(c.status, c.kind);
    EXPECT_EQ(verdict.completed, c.completed);
    EXPECT_EQ(verdict.fault, c.fault);
    if (!verdict.completed && !verdict.fault) {
      EXPECT_FALSE(verdict.activity.empty());
    }
  }
  // A job's own state is the service's word; a printer's fault may be left from before.
  EXPECT_FALSE(terminal::judgeJob({.jobState = 7}, DocumentKind::Text).fromPrinter);
  EXPECT_TRUE(
      terminal::judgeJob({.jobState = 5, .printerReasons = {"media-jam"}}, DocumentKind::Text)
          .fromPrinter);
  const terminal::JobVerdict printing =
      terminal::judgeJob({.jobState = 5, .impressions = 2}, DocumentKind::Text);
  EXPECT_EQ(printing.activity, "Printing: 2 pages done . . .");
  EXPECT_TRUE(terminal::judgeJob({.jobState = 5, .printerReasons = {"connecting-to-device"}},
                                 DocumentKind::Text)
                  .connecting);
}

}  // namespace
}  // namespace korvanel
