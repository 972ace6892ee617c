#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.hpp"

namespace korvanel::terminal {

// The printer service through the system's printing service (libcups): the server that
// CUPS_SERVER or the client configuration names, and its default destination.
class CupsPrinter : public Printer {
 public:
  // Installs a password callback that gives no password, so a server that asks for
  // authentication fails the job instead of prompting on the terminal under the screen.
  // One call to the service that goes `answerTimeoutSeconds` without an answer is given
  // up; a connection that never sets up is given up after `connectTimeoutSeconds`.
  explicit CupsPrinter(double answerTimeoutSeconds = 30.0, double connectTimeoutSeconds = 30.0);

  std::unique_ptr<PrintJob> beginJob(PrinterWatch& watch) override;

 private:
  double answerTimeoutSeconds_;
  double connectTimeoutSeconds_;
};

// How a destination wants the report.
enum class DocumentKind {
  Raw,   // the bytes as the report lays them out, for a queue without a driver
  Text,  // UTF-8 text for the service's text filter, laid out on the page by options
};

// Decides from what the destination says about itself: the scheduler names a queue
// without a driver "Local Raw Printer"; a queue that does not list text among the formats
// it takes gets the bytes as they are too, since nothing there would lay out text.
DocumentKind documentKindFor(std::string_view makeAndModel,
                             const std::vector<std::string>& formatsSupported);

// What the service says about a job and its printer at one look.
struct JobStatus {
  int jobState = 0;  // IPP job-state: 3 pending, 4 held, 5 processing, 6 stopped,
                     // 7 cancelled, 8 aborted, 9 completed
  std::vector<std::string> jobReasons;
  int impressions = 0;   // job-impressions-completed
  int sheets = 0;        // job-media-sheets-completed
  int printerState = 3;  // 3 idle, 4 processing, 5 stopped
  std::vector<std::string> printerReasons;
};

// What one look at a job means for the wait.
struct JobVerdict {
  bool completed = false;
  std::optional<PrinterFailure> fault;
  // The fault is read off the printer's state, which a backend may have left from an
  // earlier job until its next job clears it: it counts once it lasts.
  bool fromPrinter = false;
  bool connecting = false;  // the service is still trying to reach the printer
  std::string activity;     // what the printer is doing, for the progress box
};

// The job's state first (a completed job is a success unless the printer refused it, which
// a raw queue cannot tell), then, while the job prints, the printer's faults, then a
// stopped queue.
JobVerdict judgeJob(const JobStatus& status, DocumentKind kind);

// The part of the document that can go now: `held` (the bytes kept back from the last
// part) and `part` mapped for `kind`. For a text queue the last form feed so far and the
// line end that may follow it stay in `held`: a text queue must not get the line end
// after the document's last form feed, it would cost a blank sheet.
std::string documentBytes(DocumentKind kind, std::string& held, std::string_view part);

// What is left to send at the document's end: what `held` keeps, without that line end.
std::string documentEnd(std::string& held);

}  // namespace korvanel::terminal
