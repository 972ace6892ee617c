#pragma once

#include "platform/printer.hpp"

namespace korvanel::terminal {

// The printer service through the system's printing service (libcups): the server that
// CUPS_SERVER or the client configuration names, its default destination, one raw job.
class CupsPrinter : public Printer {
 public:
  // Installs a password callback that gives no password, so a server that asks for
  // authentication fails the job instead of prompting on the terminal under the screen.
  // A server that stops answering is given up after `answerTimeoutSeconds`.
  explicit CupsPrinter(double answerTimeoutSeconds = 30.0);

  bool hasDefaultPrinter() override;
  void printJob(std::string_view bytes) override;

 private:
  double answerTimeoutSeconds_;
};

}  // namespace korvanel::terminal
