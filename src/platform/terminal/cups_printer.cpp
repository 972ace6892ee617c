#include "platform/terminal/cups_printer.hpp"

#include <cups/cups.h>
#include <pthread.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace korvanel::terminal {
namespace {

// A server that accepts the connection and then stops answering must not hang the
// program: after this long without progress the connection attempt is given up.
constexpr int kConnectTimeoutMs = 30000;

const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

int giveUp(http_t*, void*) {
  return 0;
}

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestFree>;

// A write to a connection the server has closed raises SIGPIPE, whose default action
// would end the program with the terminal still taken over. It stays blocked while this
// thread talks to the server, and one that arrived meanwhile is taken off unseen.
class SigpipeBlocked {
 public:
  SigpipeBlocked() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &previous_);
  }
  ~SigpipeBlocked() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec none{0, 0};
    while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeBlocked(const SigpipeBlocked&) = delete;
  SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

 private:
  sigset_t previous_{};
};

std::string lastErrorText() {
  const char* text = cupsLastErrorString();
  return text ? text : "";
}

// Whether a failed call ran out of time, on the connection or at the service.
bool timedOut(http_t* http) {
  return (http && httpError(http) == ETIMEDOUT) || cupsLastError() == IPP_STATUS_ERROR_TIMEOUT;
}

// What a failed call means: a time-out wherever it happened, otherwise by the status
// the service reported, `otherwise` when that says nothing more.
PrinterFailure classify(http_t* http, PrinterFailure otherwise) {
  if (timedOut(http)) return PrinterFailure::TimedOut;
  switch (cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return PrinterFailure::ServiceUnavailable;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return PrinterFailure::NotAcceptingJobs;
    default:
      return otherwise;
  }
}

// What a failed step of a job the service has created means: a connection that broke is
// a broken transfer (wherever it broke, the document's start included); an answer from
// the service is a refusal of its own kind.
PrinterFailure jobFailure(http_t* http) {
  const int err = httpError(http);
  if (err != 0 && err != ETIMEDOUT) return PrinterFailure::TransferBroken;
  return classify(http, PrinterFailure::Refused);
}

Connection connectToService(double answerTimeoutSeconds) {
  errno = 0;
  Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                               kConnectTimeoutMs, nullptr));
  if (!http) {
    const int err = errno;
    throw printerError(
        err == ETIMEDOUT ? PrinterFailure::TimedOut : PrinterFailure::ServiceUnavailable,
        std::string("cannot reach the printing service at ") + cupsServer());
  }
  httpSetTimeout(http.get(), answerTimeoutSeconds, giveUp, nullptr);
  return http;
}

// The default destination, or empty when the service names none.
Destination defaultDestination(http_t* http) {
  Destination dest(cupsGetNamedDest(http, nullptr, nullptr));
  if (dest) return dest;
  // A request that failed on the connection is reported as "not found" too: only a
  // service that answered has said that it names no default.
  if (const int err = httpError(http); err != 0) {
    throw printerError(classify(http, PrinterFailure::ServiceUnavailable),
                       std::string("the printing service did not answer: ") + std::strerror(err));
  }
  // So is a refusal to tell (a policy that forbids it, a password asked for and not
  // given): only an answer given under HTTP's OK says that there is no default.
  if (const http_status_t answer = httpGetStatus(http); answer != HTTP_STATUS_OK) {
    throw printerError(
        classify(http, PrinterFailure::Refused),
        std::string("the printing service refused to name its default: ") + httpStatus(answer));
  }
  const ipp_status_t status = cupsLastError();
  if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND) return {};
  throw printerError(classify(http, PrinterFailure::Refused), lastErrorText());
}

// A job that cannot be completed is cancelled on a connection of its own (the job's
// own may be broken), so it never waits in the queue for a later start of the service.
void cancelJob(const char* destination, int job, double answerTimeoutSeconds) {
  Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                               kConnectTimeoutMs, nullptr));
  if (!http) return;
  httpSetTimeout(http.get(), answerTimeoutSeconds, giveUp, nullptr);
  cupsCancelJob2(http.get(), destination, job, 0);
}

}  // namespace

CupsPrinter::CupsPrinter(double answerTimeoutSeconds)
    : answerTimeoutSeconds_(answerTimeoutSeconds) {
  cupsSetPasswordCB2(noPassword, nullptr);
}

bool CupsPrinter::hasDefaultPrinter() {
  SigpipeBlocked quiet;
  Connection http = connectToService(answerTimeoutSeconds_);
  return defaultDestination(http.get()) != nullptr;
}

void CupsPrinter::printJob(std::string_view bytes) {
  SigpipeBlocked quiet;
  Connection http = connectToService(answerTimeoutSeconds_);
  Destination dest = defaultDestination(http.get());
  if (!dest) throw printerError(PrinterFailure::NoDefaultPrinter, "no default destination");
  const char* name = dest->name;

  const int job = cupsCreateJob(http.get(), name, "KORVANEL report", 0, nullptr);
  if (job == 0) {
    // As for the default: only a service that answered can have refused the job; one that
    // failed on the connection could not be reached.
    const PrinterFailure otherwise =
        httpError(http.get()) != 0 ? PrinterFailure::ServiceUnavailable : PrinterFailure::Refused;
    throw printerError(classify(http.get(), otherwise), lastErrorText());
  }

  auto fail = [&](PrinterFailure failure) {
    const std::string detail = lastErrorText();
    cancelJob(name, job, answerTimeoutSeconds_);
    throw printerError(failure, detail);
  };
  if (cupsStartDocument(http.get(), name, job, "report", CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    fail(jobFailure(http.get()));
  }
  if (!bytes.empty() &&
      cupsWriteRequestData(http.get(), bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    fail(timedOut(http.get()) ? PrinterFailure::TimedOut : PrinterFailure::TransferBroken);
  }
  // A service that never answers leaves the status of the last answer it gave, the job's
  // creation, in place: only the connection's error tells that nothing confirmed the job.
  const ipp_status_t finished = cupsFinishDocument(http.get(), name);
  if (finished != IPP_STATUS_OK || httpError(http.get()) != 0) fail(jobFailure(http.get()));
}

}  // namespace korvanel::terminal
