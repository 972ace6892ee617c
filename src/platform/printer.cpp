/*
 * Turns each way a print job can fail into an error number plus a location of its own, so failures
 * that share a number can still be told apart.
 */
#include "platform/printer.hpp"

#include "platform/error_locations.hpp"

namespace korvanel {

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
      return {errnum::deviceIo, loc::printerTransferBroken, detail};
    // Leaves the switch for the return below, which also catches a value outside the enumeration.
    case PrinterFailure::Refused:
      break;
  }
  return {errnum::deviceFault, loc::printerRefused, detail};
}

}  // namespace korvanel
