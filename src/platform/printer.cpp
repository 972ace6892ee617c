/*
 * Maps a failure met on the way to the printer to a KorvanelError, which is returned rather than
 * thrown, so the caller has to throw it. Several failures share an error number, and the location
 * tells them apart.
 */
#include "platform/printer.hpp"

#include "platform/error_locations.hpp"

namespace korvanel {

// The switch has no default, so a compiler that warns about unhandled enumerators points at a new
// PrinterFailure left out here.
KorvanelError printerError(PrinterFailure failure, const std::string& detail) {
  switch (failure) {
    case PrinterFailure::NoDefaultPrinter:
      return {errnum::deviceUnavailable, loc::printerNoDefault, detail};
    case PrinterFailure::ServiceUnavailable:
      return {errnum::deviceUnavailable, loc::printerServiceUnavailable, detail};
    case PrinterFailure::NotAcceptingJobs:
      return {errnum::deviceUnavailable, loc::printerNotAccepting, detail};
    case PrinterFailure::TimedOut:
      return {errnum::deviceTimeout, loc::printerTimedOut, detail};
    case PrinterFailure::TransferBroken:
      // The type is spelled out because withAdvice needs an object to be called on, which a braced
      // list is not.
      return KorvanelError(errnum::deviceIo, loc::printerTransferBroken, detail)
          .withAdvice("Check the printer's cable or network connection, then print again.");
    // Same number as TimedOut: a handler that looks at the number alone cannot tell the user's
    // stop from a silent service.
    case PrinterFailure::WaitStopped:
      return {errnum::deviceTimeout, loc::printerWaitStopped, detail};
    case PrinterFailure::OutOfPaper:
      return {errnum::outOfPaper, loc::printerOutOfPaper, detail};
    case PrinterFailure::PaperJam:
      return {errnum::deviceFault, loc::printerPaperJam, detail};
    case PrinterFailure::DoorOpen:
      return {errnum::deviceFault, loc::printerDoorOpen, detail};
    case PrinterFailure::PrinterOffline:
      return {errnum::deviceUnavailable, loc::printerOffline, detail};
    case PrinterFailure::QueueStopped:
      return {errnum::deviceUnavailable, loc::printerQueueStopped, detail};
    case PrinterFailure::JobStopped:
      return {errnum::deviceFault, loc::printerJobStopped, detail};
    case PrinterFailure::JobCancelled:
      return {errnum::deviceFault, loc::printerJobCancelled, detail};
    case PrinterFailure::DocumentRefused:
      return {errnum::deviceFault, loc::printerDocumentRefused, detail};
    // Leaves the switch so that the return below serves both this case and a value outside the
    // enumeration.
    case PrinterFailure::Refused:
      break;
  }
  return {errnum::deviceFault, loc::printerRefused, detail};
}

}  // namespace korvanel
