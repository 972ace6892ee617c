#pragma once

#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace korvanel {

// The system's printing service: the report goes to its default destination as one job
// of raw bytes, exactly as the program lays them out (CR LF, form feeds included).
class Printer {
 public:
  virtual ~Printer() = default;

  // True when the service names a default destination. Nothing is asked about the
  // destination's state, so a paused queue still takes the job. Throws KorvanelError
  // when the service cannot be asked at all.
  virtual bool hasDefaultPrinter() = 0;

  // Sends the bytes unfiltered as one job to the default destination. Throws
  // KorvanelError; a job the service had already created is cancelled first, so a
  // failed report never stays pending in the queue.
  virtual void printJob(std::string_view bytes) = 0;
};

// What can go wrong on the way to the printing service, each with the error number the
// error box shows and a location number of its own.
enum class PrinterFailure {
  NoDefaultPrinter,    // the service names no default destination
  ServiceUnavailable,  // the service is not running or cannot be reached
  NotAcceptingJobs,    // the destination's queue refuses jobs
  TimedOut,            // the service did not answer in time
  TransferBroken,      // the connection broke while the job's bytes were sent
  Refused,             // any other refusal (authentication, a bad request, ...)
};

// The error the trap shows for a failure; `detail` is kept for the exception's text.
KorvanelError printerError(PrinterFailure failure, const std::string& detail = {});

}  // namespace korvanel
