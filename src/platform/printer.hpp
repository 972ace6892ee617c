#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace korvanel {

// The program's side of every wait for the printing service. The printer shows what it
// does before each call to the service (so the screen tells what is going on before
// anything can block) and looks at the keyboard at least every quarter second while a
// call or the printer is slow.
class PrinterWatch {
 public:
  virtual ~PrinterWatch() = default;

  // Shows `activity` and presents the screen; keys are left where they are.
  virtual void show(std::string_view activity) = 0;

  // Shows `activity` (a short line saying what the printer or the service is doing),
  // presents the screen and looks at the keyboard, waiting up to `pause` for a key.
  // False when the user asked to stop waiting (ESC); other keys are dropped.
  virtual bool keepWaiting(std::string_view activity,
                           std::chrono::milliseconds pause = std::chrono::milliseconds{0}) = 0;
};

// How a finished job was left.
enum class JobEnd {
  Completed,      // the printer reports the whole job done
  LeftToService,  // the user stopped waiting; the service goes on with the job
};

// One job at the default destination, sent page by page. Its document format was chosen
// when it began: the bytes as they are for a queue that takes them raw, otherwise UTF-8
// text laid out by the service's text filter.
class PrintJob {
 public:
  // A job that is neither finished nor cancelled when it goes is cancelled then.
  virtual ~PrintJob() = default;

  // The next part of the document, as the report lays it out: code page 437, lines
  // ended by CR LF, pages by a form feed. Throws KorvanelError (the job is then
  // cancelled).
  virtual void writePage(std::string_view bytes) = 0;

  // Ends the document and follows the job until the printer has printed it. Throws
  // KorvanelError for any fault the printer or the service reports on the way (the job
  // is then cancelled, so that the printer is not left busy with it).
  virtual JobEnd finish() = 0;

  // Gives the job up at the service; never throws (a failure is already on its way).
  virtual void cancel() = 0;
};

// The system's printing service and its default destination.
class Printer {
 public:
  virtual ~Printer() = default;

  // Begins a job at the default destination, with the format that destination takes and
  // the user's own defaults for it. `watch` serves every wait of the job and must outlive
  // it. Throws KorvanelError (no default destination, a service out of reach, ...).
  virtual std::unique_ptr<PrintJob> beginJob(PrinterWatch& watch) = 0;
};

// What can go wrong on the way to the printer, each with the error number the error box
// shows and a location number of its own.
enum class PrinterFailure {
  NoDefaultPrinter,    // the service names no default destination
  ServiceUnavailable,  // the service is not running or cannot be reached
  NotAcceptingJobs,    // the destination's queue refuses jobs
  TimedOut,            // the service did not answer in time
  TransferBroken,      // the connection broke while the job's bytes were sent
  Refused,             // any other refusal (authentication, a bad request, ...)
  WaitStopped,         // the user stopped waiting for a service that did not answer
  OutOfPaper,          // the printer says media-empty or media-needed
  PaperJam,            // the printer says media-jam
  DoorOpen,            // the printer says door-open (or cover-open)
  PrinterOffline,      // the printer is off line or cannot be reached by the service
  QueueStopped,        // the destination's queue is stopped or paused
  JobStopped,          // the job was stopped, held or aborted
  JobCancelled,        // the job was cancelled at the printer or the service
  DocumentRefused,     // the printer took the job but printed nothing of it
};

// The error the trap shows for a failure; `detail` is kept for the exception's text.
KorvanelError printerError(PrinterFailure failure, const std::string& detail = {});

}  // namespace korvanel
