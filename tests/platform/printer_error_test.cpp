#include <gtest/gtest.h>

#include <set>

#include "platform/printer.hpp"

namespace korvanel {
namespace {

// The error box tells the user what to check: the numbers are the ones the error-message
// file explains for a printer, and each failure has a location of its own to quote.
TEST(PrinterError, EachFailureHasItsNumberAndItsOwnLocation) {
  struct Case {
    PrinterFailure failure;
    int number;
  };
  const Case cases[] = {
      {PrinterFailure::NoDefaultPrinter, 68}, {PrinterFailure::ServiceUnavailable, 68},
      {PrinterFailure::NotAcceptingJobs, 68}, {PrinterFailure::TimedOut, 24},
      {PrinterFailure::TransferBroken, 57},   {PrinterFailure::Refused, 25},
      {PrinterFailure::WaitStopped, 24},      {PrinterFailure::OutOfPaper, 27},
      {PrinterFailure::PaperJam, 25},         {PrinterFailure::DoorOpen, 25},
      {PrinterFailure::PrinterOffline, 68},   {PrinterFailure::QueueStopped, 68},
      {PrinterFailure::JobStopped, 25},       {PrinterFailure::JobCancelled, 25},
      {PrinterFailure::DocumentRefused, 25},
  };
  std::set<int> locations;
  for (const Case& c : cases) {
    const KorvanelError e = printerError(c.failure, "why");
    EXPECT_EQ(e.number(), c.number) << static_cast<int>(c.failure);
    EXPECT_GE(e.location(), 700);
    EXPECT_LE(e.location(), 799);
    locations.insert(e.location());
  }
  EXPECT_EQ(locations.size(), std::size(cases));
  // Error 57's own second line speaks of disks; on the printer it must not.
  EXPECT_NE(printerError(PrinterFailure::TransferBroken).advice().find("printer"),
            std::string::npos);
}

}  // namespace
}  // namespace korvanel
