#include "platform/terminal/cups_printer.hpp"

#include <cups/cups.h>
#include <pthread.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "platform/cp437.hpp"

namespace korvanel::terminal {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The service is given this long to answer before the keyboard is looked at again.
constexpr double kLookSeconds = 0.25;
constexpr int kConnectAttemptMs = 250;
// Between two looks at a job that is on its way.
constexpr milliseconds kFollowPause{250};
// A printer the service keeps trying to reach for this long is off line.
constexpr auto kConnectingGrace = std::chrono::seconds(15);
// A fault the printer reports counts once it has lasted this long (see JobVerdict).
constexpr auto kPrinterFaultGrace = std::chrono::milliseconds(1500);
// A cancel after a failure is a courtesy to the queue, not worth a long wait.
constexpr double kCancelSeconds = 5.0;

// The layout the text filter needs so that 66 lines of 80 columns fill an 11-inch page:
// the report's own margins are already in its lines.
constexpr std::pair<const char*, const char*> kTextLayout[] = {
    {"cpi", "10"},       {"lpi", "6"},      {"page-left", "0"},
    {"page-right", "0"}, {"page-top", "0"}, {"page-bottom", "0"},
};
constexpr const char* kTextFormat = "text/plain;charset=utf-8";

const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestFree>;

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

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

// Every call to the service goes through one of these: the activity is shown before the
// call, and while the service is silent the keyboard is looked at every quarter second
// until the call's time is up or the user stops waiting.
class ServiceWait {
 public:
  ServiceWait(PrinterWatch& watch, double boundSeconds) : watch_(watch), bound_(boundSeconds) {}

  // Before a call: shows the activity and starts the call's clock. Keys are left for
  // later: one typed ahead belongs to the screen that comes next, unless the service
  // makes the user wait.
  void before(std::string_view activity) {
    activity_ = std::string(activity);
    deadline_ = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                         std::chrono::duration<double>(bound_));
    watch_.show(activity_);
  }
  // A look at the keyboard between two tries; false when the user stopped waiting.
  bool look() {
    if (!watch_.keepWaiting(activity_)) stopped_ = true;
    return !stopped_;
  }
  bool stopped() const { return stopped_; }
  bool timeIsUp() const { return SteadyClock::now() >= deadline_; }

  // The connection's time-out callback: 1 keeps waiting, 0 gives the call up.
  static int stalled(http_t*, void* self) {
    auto* wait = static_cast<ServiceWait*>(self);
    if (!wait->watch_.keepWaiting(wait->activity_)) wait->stopped_ = true;
    return wait->stopped_ || wait->timeIsUp() ? 0 : 1;
  }
  void attach(http_t* http) { httpSetTimeout(http, kLookSeconds, stalled, this); }

  // Waits between two looks at the job; false when the user stopped waiting.
  bool pause(std::string_view activity) {
    activity_ = std::string(activity);
    if (!watch_.keepWaiting(activity_, kFollowPause)) stopped_ = true;
    return !stopped_;
  }

 private:
  PrinterWatch& watch_;
  double bound_;
  std::string activity_;
  SteadyClock::time_point deadline_{};
  bool stopped_ = false;
};

// Sends `request` and reads the answer; empty when none came (the connection and
// cupsLastError tell why). Unlike cupsDoRequest it never waits a second, blind to the
// keyboard, for the service's go-ahead to send the request's body: the whole wait runs
// under the connection's time-out callback.
IppMessage exchange(http_t* http, IppMessage request, const char* resource) {
  // An answer that asked for a password has set up the connection's credentials (the
  // local ones, or none when no password is given): one more try, as cupsDoRequest does.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (httpGetState(http) != HTTP_STATE_WAITING) httpFlush(http);
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetField(http, HTTP_FIELD_AUTHORIZATION, httpGetAuthString(http));
    httpSetLength(http, ippLength(request.get()));
    if (httpPost(http, resource) != 0) return {};
    ippSetState(request.get(), IPP_STATE_IDLE);
    ipp_state_t state;
    while ((state = ippWrite(http, request.get())) != IPP_STATE_DATA) {
      if (state == IPP_STATE_ERROR) return {};
    }
    IppMessage answer(cupsGetResponse(http, resource));
    if (answer) return answer;
    if (httpGetStatus(http) != HTTP_STATUS_UNAUTHORIZED || httpError(http) != 0) break;
  }
  // What is left of a failed answer is flushed by the next request, so that the
  // connection's error still tells why this one failed.
  return {};
}

// Whether a failed call ran out of time, on the connection or at the service.
bool timedOut(http_t* http) {
  return (http && httpError(http) == ETIMEDOUT) || cupsLastError() == IPP_STATUS_ERROR_TIMEOUT;
}

// What a failed call means: the user's stop or a time-out wherever it happened, otherwise
// by the status the service reported, `otherwise` when that says nothing more.
PrinterFailure classify(const ServiceWait& wait, http_t* http, PrinterFailure otherwise) {
  if (wait.stopped()) return PrinterFailure::WaitStopped;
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
PrinterFailure jobFailure(const ServiceWait& wait, http_t* http) {
  const int err = httpError(http);
  if (!wait.stopped() && err != 0 && err != ETIMEDOUT) return PrinterFailure::TransferBroken;
  return classify(wait, http, PrinterFailure::Refused);
}

// Connects in short attempts, so that the keyboard is looked at while a far server is slow
// to take the connection.
Connection connectToService(ServiceWait& wait, double connectSeconds) {
  const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                 std::chrono::duration<double>(connectSeconds));
  for (;;) {
    wait.before("Looking for the printer . . .");
    errno = 0;
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 kConnectAttemptMs, nullptr));
    if (http) {
      wait.attach(http.get());
      return http;
    }
    const int err = errno;
    if (err == ETIMEDOUT && !wait.look()) {
      throw printerError(PrinterFailure::WaitStopped, "stopped while connecting");
    }
    if (err != ETIMEDOUT || SteadyClock::now() >= deadline) {
      throw printerError(
          err == ETIMEDOUT ? PrinterFailure::TimedOut : PrinterFailure::ServiceUnavailable,
          std::string("cannot reach the printing service at ") + cupsServer());
    }
  }
}

// The default destination, or empty when the service names none. The service is asked
// first on this program's own terms, so that a silent one is waited for with the keyboard
// looked at; the client library then adds what the user chose (lpoptions, PRINTER).
Destination defaultDestination(ServiceWait& wait, http_t* http) {
  IppMessage probe(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
  ippAddString(probe.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  const bool answered = exchange(http, std::move(probe), "/") != nullptr;
  Destination dest(answered ? cupsGetNamedDest(http, nullptr, nullptr) : nullptr);
  if (dest) return dest;
  // A request that failed on the connection is reported as "not found" too: only a
  // service that answered has said that it names no default.
  if (const int err = httpError(http); err != 0 || wait.stopped()) {
    throw printerError(classify(wait, http, PrinterFailure::ServiceUnavailable),
                       std::string("the printing service did not answer: ") + std::strerror(err));
  }
  // So is a refusal to tell (a policy that forbids it, a password asked for and not
  // given): only an answer given under HTTP's OK says that there is no default.
  if (const http_status_t answer = httpGetStatus(http); answer != HTTP_STATUS_OK) {
    throw printerError(
        classify(wait, http, PrinterFailure::Refused),
        std::string("the printing service refused to name its default: ") + httpStatus(answer));
  }
  const ipp_status_t status = cupsLastError();
  if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND) return {};
  throw printerError(classify(wait, http, PrinterFailure::Refused), lastErrorText());
}

std::vector<std::string> stringsOf(ipp_t* ipp, const char* name) {
  std::vector<std::string> values;
  ipp_attribute_t* attr = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  for (int i = 0; attr && i < ippGetCount(attr); ++i) {
    if (const char* text = ippGetString(attr, i, nullptr)) values.emplace_back(text);
  }
  return values;
}

int integerOf(ipp_t* ipp, const char* name, int otherwise) {
  ipp_attribute_t* attr = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  return attr ? ippGetInteger(attr, 0) : otherwise;
}

// A request of the current user about `uri`; the answer must be read before the next call.
IppMessage request(ipp_op_t operation, const std::string& uri, const char* const* attributes,
                   int attributeCount) {
  ipp_t* ipp = ippNewRequest(operation);
  ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddStrings(ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", attributeCount,
                nullptr, attributes);
  return IppMessage(ipp);
}

constexpr const char* kPrinterAttributes[] = {"printer-state", "printer-state-reasons",
                                              "printer-make-and-model",
                                              "document-format-supported"};
constexpr const char* kJobAttributes[] = {
    "job-state", "job-state-reasons", "job-impressions-completed", "job-media-sheets-completed"};

// The printer's answer to Get-Printer-Attributes; empty when the service gave none (the
// caller then looks at the connection to tell why).
IppMessage printerAttributes(http_t* http, const std::string& uri) {
  IppMessage ask = request(IPP_OP_GET_PRINTER_ATTRIBUTES, uri, kPrinterAttributes,
                           static_cast<int>(std::size(kPrinterAttributes)));
  IppMessage answer = exchange(http, std::move(ask), "/");
  if (!answer || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return {};
  return answer;
}

std::string printerUri(cups_dest_t* dest) {
  if (const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options))
    return uri;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", dest->name);
  return uri;
}

// The job's options: the user's own defaults for the destination (what `lpoptions` set),
// as `lp` sends them, and for a text queue the layout of the report's page over them.
struct JobOptions {
  int count = 0;
  cups_option_t* options = nullptr;
  JobOptions() = default;
  JobOptions(const JobOptions&) = delete;
  JobOptions& operator=(const JobOptions&) = delete;
  ~JobOptions() { cupsFreeOptions(count, options); }
  void add(const char* name, const char* value) {
    count = cupsAddOption(name, value, count, &options);
  }
};

void fillJobOptions(JobOptions& job, cups_dest_t* dest, DocumentKind kind) {
  if (kind == DocumentKind::Text) {
    for (const auto& [name, value] : kTextLayout) job.add(name, value);
  }
  for (int i = 0; i < dest->num_options; ++i) {
    const cups_option_t& option = dest->options[i];
    if (!cupsGetOption(option.name, job.count, job.options)) job.add(option.name, option.value);
  }
}

class CupsJob : public PrintJob {
 public:
  CupsJob(PrinterWatch& watch, double answerSeconds, double connectSeconds)
      : watch_(watch), wait_(watch, answerSeconds), connectSeconds_(connectSeconds) {}
  ~CupsJob() override {
    try {
      if (!ended_) cancel();
    } catch (...) {
      // The job's end is already on its way out; the queue keeps it at worst.
    }
  }

  void begin() {
    SigpipeBlocked quiet;
    http_ = connectToService(wait_, connectSeconds_);
    wait_.before("Looking for the printer . . .");
    dest_ = defaultDestination(wait_, http_.get());
    if (!dest_) throw printerError(PrinterFailure::NoDefaultPrinter, "no default destination");
    name_ = dest_->name;
    uri_ = printerUri(dest_.get());

    wait_.before("Looking for the printer . . .");
    IppMessage printer = printerAttributes(http_.get(), uri_);
    if (!printer) {
      const PrinterFailure otherwise = httpError(http_.get()) != 0
                                           ? PrinterFailure::ServiceUnavailable
                                           : PrinterFailure::Refused;
      fail(classify(wait_, http_.get(), otherwise));
    }
    const std::vector<std::string> makes = stringsOf(printer.get(), "printer-make-and-model");
    kind_ = documentKindFor(makes.empty() ? "" : makes.front(),
                            stringsOf(printer.get(), "document-format-supported"));
    // A stopped queue would take the job and keep it: say so before anything is sent.
    if (integerOf(printer.get(), "printer-state", IPP_PSTATE_IDLE) == IPP_PSTATE_STOPPED) {
      fail(PrinterFailure::QueueStopped);
    }

    JobOptions options;
    fillJobOptions(options, dest_.get(), kind_);
    wait_.before("Sending the report to the printer . . .");
    job_ = createJob(options);
    if (job_ == 0) {
      // As for the default: only a service that answered can have refused the job; one that
      // failed on the connection could not be reached.
      const PrinterFailure otherwise = httpError(http_.get()) != 0
                                           ? PrinterFailure::ServiceUnavailable
                                           : PrinterFailure::Refused;
      fail(classify(wait_, http_.get(), otherwise));
    }
    wait_.before("Sending the report to the printer . . .");
    const char* format = kind_ == DocumentKind::Raw ? CUPS_FORMAT_RAW : kTextFormat;
    if (cupsStartDocument(http_.get(), name_.c_str(), job_, "report", format, 1) !=
        HTTP_STATUS_CONTINUE) {
      fail(jobFailure(wait_, http_.get()));
    }
  }

  void writePage(std::string_view bytes) override {
    SigpipeBlocked quiet;
    send(documentBytes(kind_, held_, bytes));
  }

  JobEnd finish() override {
    SigpipeBlocked quiet;
    send(documentEnd(held_));
    wait_.before("Sending the report to the printer . . .");
    // A service that never answers leaves the status of the last answer it gave, the job's
    // creation, in place: only the connection's error tells that nothing confirmed the job.
    const ipp_status_t finished = cupsFinishDocument(http_.get(), name_.c_str());
    if (finished != IPP_STATUS_OK || httpError(http_.get()) != 0) {
      fail(jobFailure(wait_, http_.get()));
    }
    return follow();
  }

  void cancel() override {
    if (ended_ || job_ == 0) {
      ended_ = true;
      return;
    }
    ended_ = true;
    SigpipeBlocked quiet;
    // On a connection of its own: the job's own may be broken.
    ServiceWait wait(watch_, kCancelSeconds);
    wait.before("Cancelling the job . . .");
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 kConnectAttemptMs * 4, nullptr));
    if (!http) return;
    wait.attach(http.get());
    IppMessage ask = jobRequest(IPP_OP_CANCEL_JOB);
    exchange(http.get(), std::move(ask), "/jobs/");
  }

 private:
  // A request about this job, of the current user.
  IppMessage jobRequest(ipp_op_t operation) const {
    IppMessage ask(ippNewRequest(operation));
    ippAddString(ask.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_.c_str());
    ippAddInteger(ask.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_);
    ippAddString(ask.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return ask;
  }

  // Create-Job with the options as the client library encodes them; the job's number, or 0.
  int createJob(const JobOptions& options) {
    IppMessage ask(ippNewRequest(IPP_OP_CREATE_JOB));
    ippAddString(ask.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_.c_str());
    ippAddString(ask.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(ask.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                 "KORVANEL report");
    for (ipp_tag_t group : {IPP_TAG_OPERATION, IPP_TAG_JOB, IPP_TAG_SUBSCRIPTION})
      cupsEncodeOptions2(ask.get(), options.count, options.options, group);
    IppMessage answer = exchange(http_.get(), std::move(ask), "/");
    if (!answer || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return 0;
    return integerOf(answer.get(), "job-id", 0);
  }

  [[noreturn]] void fail(PrinterFailure failure) {
    const std::string detail = lastErrorText();
    cancel();
    throw printerError(failure, detail);
  }

  void send(const std::string& data) {
    if (data.empty()) return;
    wait_.before("Sending the report to the printer . . .");
    if (cupsWriteRequestData(http_.get(), data.data(), data.size()) != HTTP_STATUS_CONTINUE) {
      if (wait_.stopped()) fail(PrinterFailure::WaitStopped);
      fail(timedOut(http_.get()) ? PrinterFailure::TimedOut : PrinterFailure::TransferBroken);
    }
  }

  // One look at the job and its printer; false when the service did not answer.
  bool look(JobStatus& status) {
    IppMessage ask = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddStrings(ask.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kJobAttributes)), nullptr, kJobAttributes);
    IppMessage job = exchange(http_.get(), std::move(ask), "/");
    if (!job || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return false;
    status.jobState = integerOf(job.get(), "job-state", 0);
    status.jobReasons = stringsOf(job.get(), "job-state-reasons");
    status.impressions = integerOf(job.get(), "job-impressions-completed", 0);
    status.sheets = integerOf(job.get(), "job-media-sheets-completed", 0);
    IppMessage printer = printerAttributes(http_.get(), uri_);
    if (!printer) return false;
    status.printerState = integerOf(printer.get(), "printer-state", IPP_PSTATE_IDLE);
    status.printerReasons = stringsOf(printer.get(), "printer-state-reasons");
    return true;
  }

  // Follows the job until the printer has it, a fault, or the user stops waiting.
  JobEnd follow() {
    std::string activity = "Waiting for the printer . . .";
    // Since when the service has been trying to reach the printer, and since when the
    // printer has reported the fault in `lasting`; the epoch while it does not.
    SteadyClock::time_point connectingSince{};
    SteadyClock::time_point faultSince{};
    PrinterFailure lasting = PrinterFailure::Refused;
    for (;;) {
      wait_.before(activity);
      JobStatus status;
      if (!look(status)) {
        if (wait_.stopped()) return leave();
        const PrinterFailure otherwise =
            httpError(http_.get()) != 0 ? PrinterFailure::TransferBroken : PrinterFailure::Refused;
        fail(classify(wait_, http_.get(), otherwise));
      }
      const JobVerdict verdict = judgeJob(status, kind_);
      const auto now = SteadyClock::now();
      if (verdict.fault && !verdict.fromPrinter) fail(*verdict.fault);
      if (!verdict.fault) {
        faultSince = {};
      } else if (faultSince == SteadyClock::time_point{} || lasting != *verdict.fault) {
        faultSince = now;
        lasting = *verdict.fault;
      } else if (now - faultSince >= kPrinterFaultGrace) {
        fail(lasting);
      }
      if (verdict.completed) {
        ended_ = true;
        return JobEnd::Completed;
      }
      if (!verdict.connecting) {
        connectingSince = {};
      } else if (connectingSince == SteadyClock::time_point{}) {
        connectingSince = now;
      } else if (now - connectingSince > kConnectingGrace) {
        fail(PrinterFailure::PrinterOffline);
      }
      activity = verdict.activity;
      if (!wait_.pause(activity)) return leave();
    }
  }

  JobEnd leave() {
    ended_ = true;
    return JobEnd::LeftToService;
  }

  PrinterWatch& watch_;
  ServiceWait wait_;
  double connectSeconds_;
  Connection http_;
  Destination dest_;
  std::string name_;
  std::string uri_;
  DocumentKind kind_ = DocumentKind::Raw;
  std::string held_;
  int job_ = 0;
  bool ended_ = false;
};

bool hasReason(const std::vector<std::string>& reasons, std::string_view wanted) {
  return std::any_of(reasons.begin(), reasons.end(), [wanted](const std::string& reason) {
    std::string_view r = reason;
    // A printer's reasons come bare or with a severity; a warning does not stop a job.
    for (std::string_view suffix : {"-error", "-report"}) {
      if (r.ends_with(suffix)) r.remove_suffix(suffix.size());
    }
    return r == wanted;
  });
}

// The verdict on a job the service is done with; nothing while it waits or prints.
std::optional<JobVerdict> endedJobVerdict(const JobStatus& status, DocumentKind kind) {
  JobVerdict verdict;
  switch (status.jobState) {
    case IPP_JSTATE_COMPLETED: {
      const bool refused = hasReason(status.jobReasons, "document-format") ||
                           hasReason(status.jobReasons, "document-unprintable") ||
                           hasReason(status.jobReasons, "document-format-not-supported");
      // A raw queue counts no pages, so only a text queue can tell that none came out.
      const bool nothingPrinted =
          kind == DocumentKind::Text && status.impressions <= 0 && status.sheets <= 0;
      if (refused || nothingPrinted) {
        verdict.fault = PrinterFailure::DocumentRefused;
      } else {
        verdict.completed = true;
      }
      return verdict;
    }
    case IPP_JSTATE_CANCELED:
      verdict.fault = PrinterFailure::JobCancelled;
      return verdict;
    case IPP_JSTATE_HELD:
    case IPP_JSTATE_STOPPED:
    case IPP_JSTATE_ABORTED:
      verdict.fault = PrinterFailure::JobStopped;
      return verdict;
    default:
      return std::nullopt;
  }
}

// A stopped queue never gets to the job; the printer's own reasons speak of this job
// only while it prints, before that they may be left from an earlier one.
std::optional<PrinterFailure> printerFault(const JobStatus& status) {
  const auto& reasons = status.printerReasons;
  if (status.printerState == IPP_PSTATE_STOPPED || hasReason(reasons, "paused")) {
    return PrinterFailure::QueueStopped;
  }
  if (status.jobState != IPP_JSTATE_PROCESSING) return std::nullopt;  // waiting for its turn
  if (hasReason(reasons, "media-empty") || hasReason(reasons, "media-needed")) {
    return PrinterFailure::OutOfPaper;
  }
  if (hasReason(reasons, "media-jam")) return PrinterFailure::PaperJam;
  if (hasReason(reasons, "door-open") || hasReason(reasons, "cover-open")) {
    return PrinterFailure::DoorOpen;
  }
  if (hasReason(reasons, "offline")) return PrinterFailure::PrinterOffline;
  return std::nullopt;
}

}  // namespace

DocumentKind documentKindFor(std::string_view makeAndModel,
                             const std::vector<std::string>& formatsSupported) {
  if (makeAndModel == "Local Raw Printer") return DocumentKind::Raw;
  const bool takesText = std::any_of(
      formatsSupported.begin(), formatsSupported.end(),
      [](const std::string& f) { return f == "text/plain" || f.starts_with("text/plain;"); });
  return takesText ? DocumentKind::Text : DocumentKind::Raw;
}

JobVerdict judgeJob(const JobStatus& status, DocumentKind kind) {
  if (std::optional<JobVerdict> ended = endedJobVerdict(status, kind)) return *ended;
  JobVerdict verdict;
  verdict.fault = printerFault(status);
  if (verdict.fault) {
    verdict.fromPrinter = true;
    verdict.activity = "The printer reports a problem . . .";
    return verdict;
  }

  const auto& reasons = status.printerReasons;
  verdict.connecting = hasReason(reasons, "connecting-to-device");
  if (status.jobState == IPP_JSTATE_PROCESSING) {
    const int pages = std::max(status.impressions, status.sheets);
    verdict.activity = pages > 0 ? "Printing: " + std::to_string(pages) +
                                       (pages == 1 ? " page done . . ." : " pages done . . .")
                                 : "Printing . . .";
    if (verdict.connecting) verdict.activity = "Connecting to the printer . . .";
  } else {
    verdict.activity = "Waiting for the printer . . .";
  }
  return verdict;
}

std::string documentBytes(DocumentKind kind, std::string& held, std::string_view part) {
  std::string data = std::move(held);
  held.clear();
  if (kind == DocumentKind::Raw) {
    data.append(part);
    return data;
  }
  cp437::appendDocumentUtf8(data, part);
  // The last form feed waits with what follows it while that may still be its line end.
  const std::size_t formFeed = data.find_last_of('\f');
  if (formFeed != std::string::npos) {
    const std::string_view tail = std::string_view(data).substr(formFeed + 1);
    if (tail.empty() || tail == "\r" || tail == "\r\n") {
      held = data.substr(formFeed);
      data.resize(formFeed);
    }
  }
  return data;
}

std::string documentEnd(std::string& held) {
  std::string rest = std::move(held);
  held.clear();
  // Only the form feed stays; the line end after it would be an empty page.
  if (!rest.empty() && rest.front() == '\f') rest.resize(1);
  return rest;
}

CupsPrinter::CupsPrinter(double answerTimeoutSeconds, double connectTimeoutSeconds)
    : answerTimeoutSeconds_(answerTimeoutSeconds), connectTimeoutSeconds_(connectTimeoutSeconds) {
  cupsSetPasswordCB2(noPassword, nullptr);
}

std::unique_ptr<PrintJob> CupsPrinter::beginJob(PrinterWatch& watch) {
  auto job = std::make_unique<CupsJob>(watch, answerTimeoutSeconds_, connectTimeoutSeconds_);
  job->begin();
  return job;
}

}  // namespace korvanel::terminal
