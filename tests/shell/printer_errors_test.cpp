#include <string>

#include "platform/error_locations.hpp"
#include "platform/printer.hpp"
#include "shell/help.hpp"
#include "shell/main_menu.hpp"
#include "shell/startup.hpp"
#include "shell_fixture.hpp"

namespace korvanel::shelltest {
namespace {

using testing::ScriptExhausted;

// A printed report from the main menu whose printer fails: the error box names the
// failure, nothing reaches the printer, and ESC leads to the main menu, not the reports
// menu.
class PrinterErrorsTest : public ShellTest {
 protected:
  PrinterErrorsTest() {
    copyCompanionFiles();
    state.options.fullName = "Ann Smith";
    finishStartup(state);
    state.showHelp = [](ProgramState& s) { showHelp(s); };
    tp.dir.writeFile("korvanel.dat", records(3));
    // No load runs here to find the three records just written, so the flag is cleared by hand.
    state.dataFileEmpty = false;
  }
};

TEST_F(PrinterErrorsTest, EachPrinterFailureReachesTheErrorBoxWithNothingSent) {
  struct Case {
    const char* name;
    void (*arrange)(testing::RecordingPrinter&);
    const char* reportLine;
    const char* text;  // a line of the box
  };
  const Case cases[] = {
      {"no default printer", [](testing::RecordingPrinter& p) { p.defaultPrinter = false; },
       "(Report Error  68  at  700 )", "The printer or device is not available."},
      {"service not running",
       [](testing::RecordingPrinter& p) {
         p.beginFailure = printerError(PrinterFailure::ServiceUnavailable);
       },
       "(Report Error  68  at  701 )", "The printer or device is not available."},
      {"queue refuses jobs",
       [](testing::RecordingPrinter& p) {
         p.beginFailure = printerError(PrinterFailure::NotAcceptingJobs);
       },
       "(Report Error  68  at  702 )", "The printer or device is not available."},
      {"time-out",
       [](testing::RecordingPrinter& p) {
         p.writeFailure = printerError(PrinterFailure::TimedOut);
       },
       "(Report Error  24  at  703 )", "The printer did not answer in time."},
      {"transfer broken",
       [](testing::RecordingPrinter& p) {
         p.writeFailure = printerError(PrinterFailure::TransferBroken);
       },
       "(Report Error  57  at  704 )",
       "Check the printer's cable or network connection, then print again."},
      {"refused",
       [](testing::RecordingPrinter& p) {
         p.finishFailure = printerError(PrinterFailure::Refused);
       },
       "(Report Error  25  at  705 )",
       "The printer reported a fault and did not print the report."},
      {"out of paper",
       [](testing::RecordingPrinter& p) {
         p.finishFailure = printerError(PrinterFailure::OutOfPaper);
       },
       "(Report Error  27  at  707 )", "Put paper in the printer, then print the report again."},
      {"paused queue",
       [](testing::RecordingPrinter& p) {
         p.finishFailure = printerError(PrinterFailure::QueueStopped);
       },
       "(Report Error  68  at  711 )", "its queue not paused."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tp.printer = testing::RecordingPrinter{};
    c.arrange(tp.printer);
    keys().type("4").type("2").pressPlain(key::enter);
    EXPECT_THROW(runMainMenu(state), ScriptExhausted);
    EXPECT_TRUE(screenShows(" !!!  E R R O R  !!! ")) << screenDump();
    EXPECT_TRUE(screenShows(c.reportLine)) << screenDump();
    EXPECT_TRUE(screenShows(c.text)) << screenDump();
    EXPECT_TRUE(tp.printer.jobs.empty());

    // Once more to the end: ESC leaves the box for a main menu drawn afresh.
    tp.printer = testing::RecordingPrinter{};
    c.arrange(tp.printer);
    // The printing pass polls once per record; keys typed before the box shows are
    // dropped, so the ESC comes after one more moment without a key.
    keys().type("4").type("2").pressPlain(key::enter).idle(4).pressPlain(key::escape);
    EXPECT_THROW(runMainMenu(state), ScriptExhausted);
    EXPECT_TRUE(screenShows(" M A I N   M E N U ")) << screenDump();
    EXPECT_FALSE(screenShows("E R R O R"));
    EXPECT_FALSE(screenShows(" R E P O R T S   M E N U "));
  }
}

}  // namespace
}  // namespace korvanel::shelltest
