/*
 * Drives the whole start-up through startProgram with scripted keys on a test screen and real
 * files in a temporary directory, then checks the screen, the program state and the bytes left on
 * disk. A test lays out the directory, queues keys, arms a fault where it needs one, and runs; the
 * run ends either when startProgram returns or when ScriptExhausted is thrown at a wait for a key
 * the script does not have. That exception leaves the screen as the user would see it, so a short
 * script is the way to look at a notice or question. Tests that loop over cases take a FreshStart
 * for a directory of their own, while a second ProgramState on the same platform stands for the
 * next start, with the files kept and the memory gone. Faults are counted by system call, so their
 * numbers depend on the order in which start-up writes its files.
 */
#include "shell/startup.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "core/options_file.hpp"
#include "platform/testing/faulty_files.hpp"
#include "records/archive_move.hpp"
#include "shell/main_menu.hpp"
#include "shell_fixture.hpp"

namespace korvanel::shelltest {
namespace {

using testing::ScriptExhausted;

// Adds ready-made directories and key sequences to ShellTest. Keys are queued before the run, in
// the order the screens will ask for them; a key too few stops the run one screen early, which
// many tests use on purpose.
class StartupTest : public ShellTest {
 protected:
  // A start with a readable options file: the title key, then whatever the test adds.
  void prepareReadyDirectory(int recordCount) {
    // With the companion files, a complete options file, a data file and an archive in place, a
    // start needs no set-up, asks nothing and creates neither record file, so the title key alone
    // leads to the menu as long as the records fit.
    copyCompanionFiles();
    writeOptionsFile();
    tp.dir.writeFile("korvanel.dat", records(recordCount));
    tp.dir.writeFile("korvanel.arc", "");
  }
  void dismissTitle() { keys().type("t"); }
  // The first key picks the way out of the main menu and the second confirms it, after which
  // startProgram returns instead of running out of keys.
  void leaveFromMenu() { keys().type("ey"); }
  // The text is searched row by row, so it must stand whole on one row, spaces between the letters
  // included.
  bool mainMenuShown() const { return screenShows(" M A I N   M E N U "); }
  // Runs the program until the script ends; true when it ended there (not by exiting).
  bool runUntilScriptEnds(ProgramState& s) {
    // Only ScriptExhausted is caught. An injected crash or another error goes on to the test, and
    // a normal return gives false, so ASSERT_TRUE on the result also proves that the program did
    // not end by itself.
    try {
      startProgram(s);
    } catch (const ScriptExhausted&) {
      return true;
    }
    return false;
  }
  void typeNameAndSave(std::string_view name) {
    // The form opens on the name field, so the typed text becomes the first line of the options
    // file when F10 saves it.
    keys().type(name);
    keys().pressExtended(key::f10);
  }
};

TEST_F(StartupTest, FirstRunWithOnlyTheCompanionFilesGoesThroughTheSetUpToTheMenu) {
  copyCompanionFiles();
  dismissTitle();
  keys().type("k");  // the set-up screen's pause
  typeNameAndSave("Ann Smith");
  ASSERT_TRUE(runUntilScriptEnds(state));
  EXPECT_TRUE(mainMenuShown()) << screenDump();

  // The expected file is built from fresh defaults and not from the state, so a value changed by
  // accident during the set-up would show as a difference.
  ProgramOptions expected;
  applyColourScheme(expected, SchemeChoice::Default);
  expected.fullName = "Ann Smith";
  EXPECT_EQ(tp.dir.readFile("korvanel.cfg"), formatOptionsFile(expected));
  const std::string cfg = tp.dir.readFile("korvanel.cfg");
  // The line count and the literal lines below pin the format itself. The comparison above uses
  // formatOptionsFile on both sides and would still agree if the format changed.
  EXPECT_EQ(std::count(cfg.begin(), cfg.end(), '\n'), 66);
  EXPECT_NE(cfg.find("\"X\"\r\n\" \"\r\n\" \"\r\n\"X\"\r\n\"X\"\r\n\" \"\r\n\"X\"\r\n\" \"\r\n\" "
                     "\"\r\n\" \"\r\n\" \"\r\n\"X\"\r\n\"CONTINUING EDUCATION COURSE "
                     "REPORT\"\r\n\"ON\"\r\n0\r\n"),
            std::string::npos)
      << cfg;
  EXPECT_TRUE(cfg.ends_with("\"NO\"\r\n"));

  // Neither file existed before the start, so reading them back as empty shows that both were
  // created once the set-up was done.
  EXPECT_EQ(tp.dir.readFile("korvanel.arc"), "");
  EXPECT_EQ(tp.dir.readFile("korvanel.dat"), "");
  EXPECT_TRUE(state.dataFileEmpty);
  EXPECT_TRUE(state.archiveFileEmpty);
  EXPECT_EQ(state.records.recordCount(), 0);
  EXPECT_EQ(state.setupMode, SetupMode::No);
}

// The start needs to know of the archive only whether it holds a record. The checks are that a
// missing file is created empty, that an existing one keeps its bytes, and that nothing after the
// first record is looked at.
TEST_F(StartupTest, ArchiveCheckCreatesOnlyAMissingFileAndReadsOneRecord) {
  struct Case {
    const char* name;
    // The optional keeps two cases apart that both count as empty: nullopt writes no file, while
    // an empty string writes one of zero bytes.
    std::optional<std::string> archive;  // nothing: no archive file
    bool empty;
  };
  // The last case has a sound first record followed by a line cut inside its second field. It must
  // pass as not empty without an error, which holds only while the check stops after one record.
  const Case cases[] = {
      {"missing", std::nullopt, true},
      {"empty", std::string(), true},
      {"one record", recordLine(1), false},
      {"many records", records(40), false},
      {"a damaged line after the first record", recordLine(1) + "\"01\",\"0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshStart start;
    testing::TestPlatform& fresh = start.tp;
    ProgramState& s = start.state;
    ProgramOptions o;
    o.fullName = "Ann";
    fresh.dir.writeFile("korvanel.cfg", formatOptionsFile(o));
    fresh.dir.writeFile("korvanel.dat", records(2));
    if (c.archive) fresh.dir.writeFile("korvanel.arc", *c.archive);
    fresh.keyboard.type("t");
    // No key follows the title key, so the script runs out at the next wait. The record count
    // checked below shows that the load was already done by then.
    EXPECT_THROW(startProgram(s), ScriptExhausted);

    EXPECT_EQ(s.archiveFileEmpty, c.empty);
    ASSERT_TRUE(fresh.dir.hasFile("korvanel.arc"));
    // For the missing archive value_or gives the empty string, so one comparison covers both the
    // created file and the untouched ones.
    EXPECT_EQ(fresh.dir.readFile("korvanel.arc"), c.archive.value_or(""));
    EXPECT_EQ(s.records.recordCount(), 2);
  }
}

TEST_F(StartupTest, AMissingHelpIndexShowsTheProblemScreenAndTouchesNoFile) {
  copyCompanionFiles("korvanel.idx");
  writeOptionsFile();
  tp.dir.writeFile("korvanel.dat", records(3));
  // The snapshot is taken after the test has written its own files, so any difference later comes
  // from the start.
  const auto before = snapshot();
  dismissTitle();
  keys().type("k");
  EXPECT_EQ(startProgram(state), 0);
  EXPECT_EQ(snapshot(), before) << "no archive, no backup, nothing rewritten";
  EXPECT_TRUE(screenClearedGreyOnBlack()) << screenDump();
  // Both keys are used up, so the problem screen did wait for its key before the program ended and
  // cleared the screen.
  EXPECT_EQ(keys().pending(), 0u);
}

// Exactly 300 is the largest count that still loads without a notice; the test with 305 records
// covers the other side of the limit.
TEST_F(StartupTest, ThreeHundredRecordsLoadCompletelyWithoutANotice) {
  prepareReadyDirectory(300);
  dismissTitle();
  ASSERT_TRUE(runUntilScriptEnds(state));
  EXPECT_TRUE(mainMenuShown()) << screenDump();
  EXPECT_EQ(state.records.recordCount(), 300);
  EXPECT_EQ(state.records.recordCapacity, 300);
  EXPECT_FALSE(state.dataWriteGuard.blocked());
  EXPECT_FALSE(state.dataFileEmpty);
  // The start makes the backup as a byte-for-byte copy of the data file.
  EXPECT_EQ(tp.dir.readFile("korvanel.bak"), records(300));
}

// When the data file is missing and the backup still holds courses, the user is asked
// before anything is written. Whatever fails or crashes afterwards, and whatever the next
// start does, the courses stay in the data file or the backup, unless the answer was No.
TEST_F(StartupTest, AMissingDataFileAsksBeforeAnythingIsWrittenAndNeverLosesTheCourses) {
  using Call = testing::FaultyFiles::Call;
  // Fail makes the system call return an error that the program can handle and report. Crash
  // throws out of the program, so nothing after that call runs, as if the process had died there.
  enum class Fault { None, Fail, Crash };
  struct Row {
    const char* name;
    std::vector<std::string> keys;  // after the title key
    Fault fault;
    Call call;
    // Counted from the moment the fault is armed, which is just before the start. The test lays
    // out its files directly in the directory and not through StartupFiles, so they do not use up
    // counts.
    int nth;
    // Turns the expectations round: after No the courses are given up, and both the data file and
    // the backup must end empty.
    bool answeredNo;
  };
  // Kept as a string so that it fits in the key lists beside ordinary letters, one entry for one
  // key press.
  const std::string esc = key::plain(key::escape);
  // Answer Y: the copy writes (write 1, fsync 1, rename 1, directory fsync 2), then the
  // load's backup (write 2, fsync 3, rename 2, fsync 4). Answer N: the creation's
  // directory fsync 1, then the backup (no write when empty, fsync 2, rename 1, fsync 3). A failure
  // before the trap asks "Try again"; one in the load shows the error box and the notice.
  const Row rows[] = {
      {"yes", {"y"}, Fault::None, Call::write, 0, false},
      {"no", {"n"}, Fault::None, Call::write, 0, true},
      {"lower-case answers only after refused keys",
       {"x", "\r", "Y"},
       Fault::None,
       Call::write,
       0,
       false},
      {"yes, copy write fails, tried again", {"y", "y"}, Fault::Fail, Call::write, 1, false},
      {"yes, copy write fails, given up", {"y", "n"}, Fault::Fail, Call::write, 1, false},
      {"yes, copy fsync fails, tried again", {"y", "y"}, Fault::Fail, Call::fsync, 1, false},
      {"yes, copy fsync fails, given up", {"y", "n"}, Fault::Fail, Call::fsync, 1, false},
      {"yes, copy rename fails, tried again", {"y", "y"}, Fault::Fail, Call::rename, 1, false},
      {"yes, copy rename fails, given up", {"y", "n"}, Fault::Fail, Call::rename, 1, false},
      {"yes, directory sync after the copy fails, tried again",
       {"y", "y"},
       Fault::Fail,
       Call::fsync,
       2,
       false},
      {"yes, directory sync after the copy fails, given up",
       {"y", "n"},
       Fault::Fail,
       Call::fsync,
       2,
       false},
      {"yes, backup write fails in the load", {"y", esc, "k"}, Fault::Fail, Call::write, 2, false},
      {"yes, backup rename fails in the load",
       {"y", esc, "k"},
       Fault::Fail,
       Call::rename,
       2,
       false},
      {"yes, backup directory sync fails", {"y", esc, "k"}, Fault::Fail, Call::fsync, 4, false},
      {"no, creation's directory sync fails, tried again",
       {"n", "y"},
       Fault::Fail,
       Call::fsync,
       1,
       true},
      {"no, creation's directory sync fails, given up",
       {"n", "n"},
       Fault::Fail,
       Call::fsync,
       1,
       true},
      {"no, backup fsync fails in the load", {"n", esc, "k"}, Fault::Fail, Call::fsync, 2, true},
      {"ESC at the question", {esc}, Fault::None, Call::write, 0, false},
      {"crash before the answer", {}, Fault::None, Call::write, 0, false},
      {"yes, crash in the copy's write", {"y"}, Fault::Crash, Call::write, 1, false},
      {"yes, crash at the copy's rename", {"y"}, Fault::Crash, Call::rename, 1, false},
      {"yes, crash after the copy's rename", {"y"}, Fault::Crash, Call::fsync, 2, false},
      {"yes, crash in the backup's write", {"y"}, Fault::Crash, Call::write, 2, false},
      {"no, crash after the creation", {"n"}, Fault::Crash, Call::fsync, 2, true},
  };
  const std::string courses = records(3);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FreshStart start;
    testing::TestPlatform& fresh = start.tp;
    StartupFiles& files = start.files;
    start.writeOptionsFile();
    fresh.dir.writeFile("korvanel.arc", "");
    // The backup is written and the data file is not. That combination is what brings up the
    // question.
    fresh.dir.writeFile("korvanel.bak", courses);
    // Rows without a fault arm nothing, so their call and nth are mere placeholders.
    if (row.fault == Fault::Fail) files.failAt(row.call, row.nth, ENOSPC);
    if (row.fault == Fault::Crash) files.crashAt(row.call, row.nth);

    fresh.keyboard.type("t");
    for (const std::string& k : row.keys) fresh.keyboard.press(k);
    bool asked = false;
    bool crashed = false;
    try {
      // A start may also return normally, for instance after the user gives up. Both ends are
      // accepted here because the checks that follow are about the files.
      startProgram(start.state);
    } catch (const ScriptExhausted&) {
    } catch (const StartupFiles::Crash&) {
      crashed = true;
    }
    // Fails too when a crash row ends without its crash, so a changed order of writes cannot turn
    // such a row into an ordinary run unnoticed.
    EXPECT_EQ(crashed, row.fault == Fault::Crash);
    // True for the one row without an answer, where the script stops at the question itself.
    if (row.keys.empty()) {
      asked = fresh.screen.dump().find("holds 3 courses that can be read.") != std::string::npos;
      EXPECT_TRUE(asked) << fresh.screen.dump();
      // The full list of names also rules out a new data file and a leftover temporary file, not
      // just changes to the known files.
      EXPECT_EQ(fresh.dir.fileNames(),
                (std::vector<std::string>{"korvanel.arc", "korvanel.bak", "korvanel.cfg",
                                          "korvanel.err", "korvanel.hlp", "korvanel.idx"}))
          << "nothing is written before the answer";
    }
    // A fault that never fires would let its row pass without testing anything, for example if nth
    // were larger than the number of such calls.
    if (row.fault == Fault::Fail) {
      EXPECT_TRUE(files.fired());
    }
    EXPECT_EQ(fresh.keyboard.pending(), 0u);
    // Compares all bytes, so a half-written copy does not count as holding the courses. The test
    // for existence comes first, so that a missing file gives false.
    const auto holds = [&](const char* name) {
      return fresh.dir.hasFile(name) && fresh.dir.readFile(name) == courses;
    };
    if (!row.answeredNo) {
      EXPECT_TRUE(holds("korvanel.dat") || holds("korvanel.bak")) << "after the first start";
      EXPECT_TRUE(holds("korvanel.bak")) << "the backup is replaced only by a copy of them";
    }

    // The next start, as a real one: temporaries of a crash are gone, nothing fails.
    files.disarm();
    // A crash between writing a temporary file and renaming it leaves that file behind. It is
    // cleared away here for the program's own file names before the next start.
    files.removeStaleTemporaries(kOwnFileNames);
    // Must be read before the next start, which creates or restores the file itself. A crash in
    // the copy's write leaves no data file, so the question comes again and needs a y; a crash
    // after the copy's rename leaves the restored file, and no question is asked.
    const bool dataThere = fresh.dir.hasFile("korvanel.dat");
    // A new state on the same platform: what the first start left on disk stays, and what it held
    // in memory is gone.
    ProgramState next(start.platform);
    fresh.keyboard.type("t");
    if (!dataThere) fresh.keyboard.type("y");
    EXPECT_THROW(startProgram(next), ScriptExhausted);
    EXPECT_NE(fresh.screen.dump().find("M A I N   M E N U"), std::string::npos)
        << fresh.screen.dump();
    // After No the first start created an empty data file, so the next one loads it without asking
    // and makes its backup from it. This is the point where the old courses finally leave the
    // disk.
    if (row.answeredNo) {
      EXPECT_EQ(fresh.dir.readFile("korvanel.dat"), "");
      EXPECT_EQ(fresh.dir.readFile("korvanel.bak"), "") << "the backup of the empty file";
      EXPECT_EQ(next.records.recordCount(), 0);
    } else {
      EXPECT_TRUE(holds("korvanel.dat")) << "after the next start";
      EXPECT_TRUE(holds("korvanel.bak")) << "after the next start";
      EXPECT_EQ(next.records.recordCount(), 3);
      EXPECT_FALSE(next.dataWriteGuard.blocked()) << next.dataWriteGuard.reason;
    }
  }
}

// What the question says, and when it is not asked at all: a data file that exists (also
// an empty one) is loaded as it is, and a backup with no course in it has none to keep.
// A data file that cannot be used (here a directory) which the user removes before
// trying again is then missing: the backup's courses are asked about, not replaced.
TEST_F(StartupTest, ADataFileRemovedBeforeTryingAgainAsksAboutTheBackup) {
  // Plays the user who clears the way while the question is on the screen. The first failed read
  // of the data file removes what stands in its place and still reports the error, so the program
  // asks whether to try again, and by then the file is missing.
  class RemovedWhileAsked : public StartupFiles {
   public:
    using StartupFiles::StartupFiles;
    std::filesystem::path dataFile;
    std::string readAt(std::string_view name, long long offset, std::size_t length,
                       int location) override {
      try {
        return StartupFiles::readAt(name, offset, length, location);
      } catch (const KorvanelError&) {
        // The name is checked because other files may fail to read as well, and remove_all is used
        // because the obstacle is a directory.
        if (name == "korvanel.dat") std::filesystem::remove_all(dataFile);
        // Rethrows the same error. Swallowing it would leave readAt without a result and the
        // program without its reason to ask.
        throw;
      }
    }
  };
  FreshStart start;
  testing::TestPlatform& fresh = start.tp;
  RemovedWhileAsked files{fresh.dir.path().string()};
  files.dataFile = fresh.dir / "korvanel.dat";
  // The start's own platform is tied to its plain StartupFiles, so a second one is built over the
  // same screen, keyboard and directory with the special file class in its place. The state must
  // be built on this platform for the override to be reached.
  Platform platform{fresh.screen, fresh.keyboard, fresh.speaker, fresh.clock, files, fresh.printer};
  ProgramState state{platform};
  start.writeOptionsFile();
  fresh.dir.writeFile("korvanel.arc", "");
  const std::string courses = records(3);
  fresh.dir.writeFile("korvanel.bak", courses);
  std::filesystem::create_directory(files.dataFile);

  fresh.keyboard.type("t");
  fresh.keyboard.press("y");  // try again, the directory gone
  fresh.keyboard.press("y");  // restore
  EXPECT_THROW(startProgram(state), ScriptExhausted);
  EXPECT_NE(fresh.screen.dump().find("M A I N   M E N U"), std::string::npos);
  // The restored data file and the backup are equal, so the retry took the way of a missing file
  // and did not create an empty one over the courses.
  EXPECT_EQ(fresh.dir.readFile("korvanel.dat"), courses);
  EXPECT_EQ(fresh.dir.readFile("korvanel.bak"), courses);
  EXPECT_EQ(state.records.recordCount(), 3);
}

// Checks the wording against what the backup really yields: the count covers the records before
// any damage, and the sentence about damage appears only when something unreadable follows them.
TEST_F(StartupTest, TheQuestionNamesTheCoursesReadAndIsAskedOnlyWhenABackupHoldsSome) {
  // A hand-edited backup: CR LF line ends turned into lone CRs.
  const auto lone = [](std::string bytes) {
    // Removing every LF turns each CR LF into a single CR, which the reader must also take as the
    // end of a line.
    std::erase(bytes, '\n');
    return bytes;
  };
  struct Case {
    const char* name;
    bool dataFileThere;
    std::string backup;
    bool asked;
    // Looked at only when the question is asked, like damagedLine, so the other rows leave both
    // without meaning.
    const char* countLine;
    bool damagedLine;
  };
  // In the second row one record comes before the junk and two whole ones after it, and the
  // expected count is 1: reading stops at the damage and does not pick up again behind it. That
  // row also covers the singular form "1 course".
  const Case cases[] = {
      {"three courses", false, records(3), true,
       "from an earlier run holds 3 courses that can be read.", false},
      {"one course and a damaged rest", false, records(1) + "\x01junk\r\n" + records(2), true,
       "from an earlier run holds 1 course that can be read.", true},
      {"a blank first line, then lines ended by a lone CR", false, "\r\n" + lone(records(2)), true,
       "from an earlier run holds 2 courses that can be read.", false},
      {"an empty data file", true, records(3), false, "", false},
      {"an empty backup", false, "", false, "", false},
      {"junk in the backup", false, std::string("\x01\x02\xff junk, more junk\r\n", 22), false, "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshStart start;
    testing::TestPlatform& fresh = start.tp;
    start.writeOptionsFile();
    fresh.dir.writeFile("korvanel.arc", "");
    if (c.dataFileThere) fresh.dir.writeFile("korvanel.dat", "");
    fresh.dir.writeFile("korvanel.bak", c.backup);
    fresh.keyboard.type("t");
    EXPECT_THROW(startProgram(start.state), ScriptExhausted);
    const std::string shown = fresh.screen.dump();
    // Compares found with expected in one step, so the question showing up where it should not
    // fails just as its absence does.
    EXPECT_EQ(shown.find("Restore the courses from the backup (Y/N)?") != std::string::npos,
              c.asked)
        << shown;
    if (c.asked) {
      EXPECT_NE(shown.find(c.countLine), std::string::npos) << shown;
      EXPECT_EQ(shown.find("The rest of the backup is damaged") != std::string::npos,
                c.damagedLine);
      EXPECT_NE(shown.find("the backup then becomes"), std::string::npos) << shown;
      // While the question is open the data file must not exist yet and the backup must keep its
      // bytes.
      EXPECT_FALSE(fresh.dir.hasFile("korvanel.dat"));
      EXPECT_EQ(fresh.dir.readFile("korvanel.bak"), c.backup);
    } else {
      // Without a question the start goes through to the menu and backs up the empty data file. In
      // the row with an existing empty data file this replaces a backup of three courses, because
      // an existing file is taken as it is.
      EXPECT_NE(shown.find("M A I N   M E N U"), std::string::npos) << shown;
      EXPECT_EQ(fresh.dir.readFile("korvanel.dat"), "");
      EXPECT_EQ(fresh.dir.readFile("korvanel.bak"), "");
    }
  }
}

// Restoring a backup whose rest is damaged loads the courses before the damage and leaves
// both files as they are for the run.
TEST_F(StartupTest, RestoringADamagedBackupLoadsTheCoursesBeforeTheDamage) {
  copyCompanionFiles();
  writeOptionsFile();
  tp.dir.writeFile("korvanel.arc", "");
  // Two whole records and a third that stops after its year, without a line end, so the load meets
  // the end of the file inside a record.
  const std::string backup = records(2) + "\"01\",\"02\",\"1994\"";
  tp.dir.writeFile("korvanel.bak", backup);
  dismissTitle();
  keys().type("y");
  keys().pressPlain(key::escape);  // the error box: the file ends inside a record
  keys().type("k");                // the notice
  ASSERT_TRUE(runUntilScriptEnds(state));
  EXPECT_TRUE(mainMenuShown()) << screenDump();
  EXPECT_EQ(state.errorReport.number, errnum::inputPastEnd);
  EXPECT_EQ(state.records.recordCount(), 2);
  // Two courses are in memory but the file holds more bytes than that. The guard blocks writing,
  // as a save would replace the damaged rest with the two loaded records.
  EXPECT_TRUE(state.dataWriteGuard.blocked());
  // The restore copies the backup whole, damaged end included, and not just the records that could
  // be read.
  EXPECT_EQ(tp.dir.readFile("korvanel.dat"), backup);
  EXPECT_EQ(tp.dir.readFile("korvanel.bak"), backup);
}

// A move to the archive left its journal (here: the data file could not be replaced and
// the archive not cut back). The next start finishes it before the backup is made, says
// what it did, and leaves each course in one file.
TEST_F(StartupTest, AnInterruptedMoveIsUndoneOrCompletedBeforeTheBackup) {
  struct Case {
    const char* what;
    bool dataReplaced;  // the data file was already the new one at the crash
    const char* notice;
    std::string data;  // afterwards, and so the backup
    std::string archive;
  };
  // The data file starts with records 1 to 3 and the archive with record 9. Moving record 2 should
  // leave 1 and 3 in the data file and 9 and 2 in the archive.
  const std::string moved = recordLine(2);
  const std::string kept = recordLine(1) + recordLine(3);
  // The data file decides the direction. If it still has record 2, the archive is cut back to
  // record 9; if it is already the new file, the archive keeps record 2 and the move counts as
  // done.
  const Case cases[] = {
      {"undone", false, "KORVANEL.ARC is back as it was before the move", records(3),
       recordLine(9)},
      {"completed", true, "The move is complete: these courses are in", kept,
       recordLine(9) + moved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases share the fixture's directory, so all the files are written again here to clear
    // what the case before left.
    prepareReadyDirectory(3);
    tp.dir.writeFile("korvanel.arc", recordLine(9));
    // An empty backup serves as a marker: as long as it is empty, the start has not made its
    // backup.
    tp.dir.writeFile("korvanel.bak", "");
    {
      // A file object of its own carries the faults and goes out of scope with the block, so the
      // starts below run on the fixture's files without them.
      testing::FaultyFiles faulty(tp.dir.path().string());
      // The second rename is the one that would put the new data file in place. As truncating
      // fails too, the archive cannot be cut back, and record 2 ends up in both files with the
      // journal left to tell of it.
      faulty.failAt(testing::FaultyFiles::Call::rename, 2, ENOSPC);
      faulty.failTruncates(EPERM);
      ArchiveMove move;
      move.movedLines = moved;
      move.keptLines = kept;
      EXPECT_THROW(moveToArchive(faulty, move), CoursesInBothFiles);
    }
    ASSERT_TRUE(tp.dir.hasFile(kJournalFileName));
    // Writing the shortened data file by hand turns the same leftovers into those of a crash just
    // after the replacement.
    if (c.dataReplaced) tp.dir.writeFile("korvanel.dat", kept);

    ProgramState run(platform);
    // With the title key alone the run stops at the notice, where its text can be read and the
    // order of the steps checked.
    dismissTitle();
    ASSERT_TRUE(runUntilScriptEnds(run));
    EXPECT_TRUE(screenShows("The last move to the archive was interrupted")) << screenDump();
    EXPECT_TRUE(screenShows(c.notice)) << screenDump();
    EXPECT_TRUE(screenShows("01/02/1994 Course 2"));
    // Nothing else was written yet: the backup comes after the notice.
    EXPECT_EQ(tp.dir.readFile("korvanel.bak"), "");
    // The two files are already put right while the notice is showing, so ending the program at
    // this point loses nothing.
    EXPECT_EQ(tp.dir.readFile("korvanel.dat"), c.data);
    EXPECT_EQ(tp.dir.readFile("korvanel.arc"), c.archive);

    // This start has one more key and must get through to the menu. Its backup then equals the
    // repaired data file, and the journal is gone, so the repair is not done again.
    ProgramState next(platform);
    dismissTitle();
    keys().type("k");
    ASSERT_TRUE(runUntilScriptEnds(next));
    EXPECT_TRUE(mainMenuShown()) << screenDump();
    EXPECT_EQ(tp.dir.readFile("korvanel.dat"), c.data);
    EXPECT_EQ(tp.dir.readFile("korvanel.bak"), c.data);
    EXPECT_EQ(tp.dir.readFile("korvanel.arc"), c.archive);
    EXPECT_FALSE(tp.dir.hasFile(kJournalFileName));
    EXPECT_FALSE(next.dataWriteGuard.blocked());
  }
}

// The last run refused a data file that another program had cut short: this start keeps
// the backup that holds the courses taken out, says so, and only the next start makes a
// new one.
TEST_F(StartupTest, AfterAnOutsideChangeTheNextStartKeepsTheBackupOnce) {
  prepareReadyDirectory(1);
  tp.dir.writeFile("korvanel.bak", records(4));
  // Here the journal file holds a one-line marker instead of a move; it tells the next start to
  // leave the backup alone.
  tp.dir.writeFile(kJournalFileName, "KORVANEL KEEP BACKUP\r\n");
  dismissTitle();
  keys().type("k");
  ASSERT_TRUE(runUntilScriptEnds(state));
  EXPECT_TRUE(mainMenuShown()) << screenDump();
  // The data file has one record and the backup four. An ordinary start would have copied the one
  // over the four and lost the other three.
  EXPECT_EQ(tp.dir.readFile("korvanel.bak"), records(4));
  EXPECT_EQ(tp.dir.readFile("korvanel.dat"), records(1));
  // Removing the marker is what limits the exception to a single start.
  EXPECT_FALSE(tp.dir.hasFile(kJournalFileName));
  EXPECT_FALSE(state.dataWriteGuard.blocked());

  // The first run went past the notice, so the marker is put back and the start repeated without
  // the extra key, to stop while the notice is on the screen.
  ProgramState shown(platform);
  tp.dir.writeFile(kJournalFileName, "KORVANEL KEEP BACKUP\r\n");
  dismissTitle();
  ASSERT_TRUE(runUntilScriptEnds(shown));
  EXPECT_TRUE(screenShows("In the last run another program changed or removed KORVANEL.DAT,"))
      << screenDump();
  EXPECT_TRUE(screenShows("are not lost: Undo brings them back."));

  // The marker is not written again before this start. Finding a one-record backup therefore means
  // that the run before had already used it up, although that run ended at its notice.
  ProgramState next(platform);
  dismissTitle();
  keys().type("k");
  ASSERT_TRUE(runUntilScriptEnds(next));
  EXPECT_EQ(tp.dir.readFile("korvanel.bak"), records(1));
}

TEST_F(StartupTest, MoreThanThreeHundredRecordsGiveANoticeAndTheFileStaysUnchanged) {
  prepareReadyDirectory(305);
  dismissTitle();
  // Stops at the notice, as there is no key to dismiss it.
  ASSERT_TRUE(runUntilScriptEnds(state));
  // How many the file holds, that all are kept and nothing changes until it holds 300 or
  // fewer, and the two ways to get there.
  for (const char* text :
       {"KORVANEL.DAT holds 305 courses; KORVANEL works with at most 300.",
        "All 305 are kept safe: KORVANEL changes nothing in the file",
        "until it holds 300 courses or fewer.", "korvanel archive --before MM/DD/YYYY",
        "or delete courses from KORVANEL.DAT with a text editor."}) {
    EXPECT_TRUE(screenShows(text)) << text << "\n" << screenDump();
  }
  EXPECT_FALSE(mainMenuShown());
  // Only the first 300 of the 305 fit in memory, which is why the file must not be written from
  // memory.
  EXPECT_EQ(state.records.recordCount(), 300);

  // After the notice the menu works as usual, and leaving changes nothing.
  ProgramState second(platform);
  dismissTitle();
  keys().type("k");
  leaveFromMenu();
  EXPECT_EQ(startProgram(second), 0);
  // Leaving by the menu is a moment when a save could happen. All 305 records still being there
  // shows that the 300 in memory were not written over them.
  EXPECT_EQ(tp.dir.readFile("korvanel.dat"), records(305));
}

// A backup that cannot be put in place must not end the start. The error box and a notice are
// shown, the remaining start-up steps still run, and the menu appears with the data file
// untouched.
TEST_F(StartupTest, AnErrorDuringTheLoadIsReportedAndStartUpGoesOn) {
  struct Case {
    const char* name;
    bool withSetUp;
  };
  for (Case c : {Case{"options file readable", false}, Case{"after an initial set-up", true}}) {
    SCOPED_TRACE(c.name);
    FreshStart start;
    testing::TestPlatform& fresh = start.tp;
    StartupFiles& faulty = start.files;
    ProgramState& s = start.state;
    applyColourScheme(s.options, SchemeChoice::Default);
    fresh.dir.writeFile("korvanel.dat", records(3));
    fresh.dir.writeFile("korvanel.arc", "");
    fresh.keyboard.type("t");
    if (c.withSetUp) {
      // The keys pass the set-up screen, fill in the name and save, before those for the error box
      // are queued further down.
      fresh.keyboard.type("k").type("Ann");
      fresh.keyboard.pressExtended(key::f10);
      // Saving the options file takes the first rename in this case, so the backup's is the
      // second. Without the set-up no options file is written and the backup's rename is the
      // first.
      faulty.failAt(testing::FaultyFiles::Call::rename, 2, ENOSPC);  // the backup's
    } else {
      start.writeOptionsFile();
      faulty.failAt(testing::FaultyFiles::Call::rename, 1, ENOSPC);
    }
    // State the rest of start-up must set.
    s.filters.dateFilterText = "stale";
    s.autoFill = true;
    s.helpKeyLine = "stale";
    s.printLayout.topMargin = 9;

    fresh.keyboard.pressPlain(key::escape);  // the error box
    fresh.keyboard.type("k");                // the notice about the incomplete load
    EXPECT_THROW(startProgram(s), ScriptExhausted);

    EXPECT_TRUE(faulty.fired());
    // The full disk injected as ENOSPC reaches the report as error 61.
    EXPECT_EQ(s.errorReport.number, 61);
    EXPECT_NE(fresh.screen.dump().find(" M A I N   M E N U "), std::string::npos)
        << fresh.screen.dump();
    EXPECT_EQ(fresh.keyboard.pending(), 0u);
    EXPECT_EQ(s.setupMode, SetupMode::No);
    EXPECT_FALSE(s.dataFileEmpty);
    // From here on the checks are that the stale values set above are gone, so the steps after the
    // failed load did run.
    EXPECT_EQ(s.filters.dateFilterText, "NONE");
    EXPECT_EQ(s.filters.beginYear, "1901");
    // Joins month, day and year, so "12", "31" and "2099" are compared at once as "12312099".
    EXPECT_EQ(s.filters.endMonth + s.filters.endDay + s.filters.endYear, "12312099");
    EXPECT_FALSE(s.autoFill);
    EXPECT_EQ(s.helpKeyLine, "");
    EXPECT_EQ(s.printLayout.topMargin, 3);
    EXPECT_EQ(s.monthNames[1], "January");
    EXPECT_EQ(s.monthNames[12], "December");
    EXPECT_EQ(fresh.dir.readFile("korvanel.dat"), records(3));
  }
}

// A read that fails this early does not go to the error box. The start names the file and the
// error and asks whether to try again; Yes carries on as if nothing had happened, and No ends with
// every file as it was.
TEST_F(StartupTest, AnUnreadableRecordFileBeforeTheTrapIsExplainedAndChangesNothing) {
  struct Case {
    const char* file;
    bool retry;
  };
  const Case cases[] = {{"korvanel.arc", false},
                        {"korvanel.arc", true},
                        {"korvanel.dat", false},
                        {"korvanel.dat", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.retry ? " retried" : " ended"));
    FreshStart start;
    testing::TestPlatform& fresh = start.tp;
    StartupFiles& faulty = start.files;
    ProgramState& s = start.state;
    start.writeOptionsFile();
    fresh.dir.writeFile("korvanel.dat", records(2));
    fresh.dir.writeFile("korvanel.arc", recordLine(9));
    std::map<std::string, std::string> before;
    // Reads through the directory and not through StartupFiles, so the snapshot cannot use up the
    // fault armed below.
    for (const std::string& name : fresh.dir.fileNames()) before[name] = fresh.dir.readFile(name);
    // One failing read is enough: the retry finds the file readable again, which is what lets the
    // answer y succeed.
    faulty.failReads(c.file, 1, errnum::permissionDenied);

    fresh.keyboard.type("t");
    if (c.retry) {
      fresh.keyboard.type("y");
      EXPECT_THROW(startProgram(s), ScriptExhausted);
      EXPECT_NE(fresh.screen.dump().find("M A I N   M E N U"), std::string::npos)
          << fresh.screen.dump();
      EXPECT_EQ(s.records.recordCount(), 2);
    } else {
      // The first start has no answer to give and stops with the question on the screen, so that
      // its text can be checked.
      EXPECT_THROW(startProgram(s), ScriptExhausted);
      const std::string shown = fresh.screen.dump();
      EXPECT_NE(shown.find(std::string("cannot use its file ") + c.file), std::string::npos)
          << shown;
      EXPECT_NE(shown.find("Error 70: permission to use the file was denied."), std::string::npos)
          << shown;
      EXPECT_NE(shown.find("Try again"), std::string::npos) << shown;
      ProgramState again(start.platform);
      // The first start used up the single fault, counting it from 1 down to 0, so it is armed
      // again for the start that answers n.
      faulty.failReads(c.file, 1, errnum::permissionDenied);
      fresh.keyboard.type("t").type("n");
      EXPECT_EQ(startProgram(again), 0);
      std::map<std::string, std::string> after;
      for (const std::string& name : fresh.dir.fileNames()) after[name] = fresh.dir.readFile(name);
      // Compares names as well as bytes after both starts, so a backup created on the way would
      // fail here too.
      EXPECT_EQ(after, before);
    }
  }
}

// A FIFO, a directory or a device in place of any file the program reads or replaces is
// named in a clear message before anything is written, and never blocks the start; junk
// in a file's place leads to the set-up, an error box or the main menu.
TEST_F(StartupTest, HostileFilesInPlaceOfEachFileStartIntoAClearMessage) {
  enum class Kind { Fifo, Directory, Device };
  const char* names[] = {"korvanel.cfg", "korvanel.err", "korvanel.hlp", "korvanel.idx",
                         "korvanel.bak", "korvanel.arc", "korvanel.dat"};
  // Three kinds in place of seven files make 21 directories, each started twice: once answering
  // no, to check the end and the files, and once without an answer, to read the notice.
  for (Kind kind : {Kind::Fifo, Kind::Directory, Kind::Device}) {
    for (const char* name : names) {
      SCOPED_TRACE(std::string(name) + " as kind " + std::to_string(static_cast<int>(kind)));
      FreshStart start;
      testing::TestPlatform& fresh = start.tp;
      start.writeOptionsFile();
      fresh.dir.writeFile("korvanel.dat", records(2));
      fresh.dir.writeFile("korvanel.bak", records(2));
      fresh.dir.writeFile("korvanel.arc", "");
      const auto path = fresh.dir / name;
      // The ordinary file has to go first, since none of the three can be created under a name
      // that is taken.
      std::filesystem::remove(path);
      switch (kind) {
        case Kind::Fifo:
          // Opening a FIFO for reading normally waits until someone opens it for writing, so a
          // start that simply opened the file would hang here.
          ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
          break;
        case Kind::Directory:
          std::filesystem::create_directory(path);
          break;
        case Kind::Device:
          // /dev/zero never reaches an end of file, so reading it until the end would not finish.
          // The link also shows that the target's kind counts, not just that of the name.
          std::filesystem::create_symlink("/dev/zero", path);
          break;
      }
      std::map<std::string, std::string> before;
      for (const std::string& n : fresh.dir.fileNames()) {
        // The special file is left out because the test would itself block on the FIFO, never
        // finish with the device or fail on the directory.
        if (n != name) before[n] = fresh.dir.readFile(n);
      }
      fresh.keyboard.type("t").type("n");  // "Try again": no
      EXPECT_EQ(startProgram(start.state), 0);
      // The screen is cleared at the end; the notice was the last thing drawn before, and
      // is looked at on the start below.
      EXPECT_EQ(fresh.screen.dump().find("cannot use its file"), std::string::npos)
          << fresh.screen.dump();
      // Both keys were taken, so the start did ask and did not end for some other reason.
      EXPECT_EQ(fresh.keyboard.pending(), 0u);
      std::map<std::string, std::string> after;
      for (const std::string& n : fresh.dir.fileNames()) {
        if (n != name) after[n] = fresh.dir.readFile(n);
      }
      EXPECT_EQ(after, before) << "nothing written";

      // The obstacle is still in place, so the same notice comes up again, this time without an
      // answer and therefore left on the screen.
      ProgramState again(start.platform);
      fresh.keyboard.type("t");
      EXPECT_THROW(startProgram(again), ScriptExhausted);
      const std::string notice = fresh.screen.dump();
      EXPECT_NE(notice.find(std::string("cannot use its file ") + name), std::string::npos)
          << notice;
      EXPECT_NE(notice.find("Error 75: not a plain file, too large to read, or out of reach."),
                std::string::npos)
          << notice;
      EXPECT_NE(notice.find("No existing file has been changed."), std::string::npos) << notice;
    }
  }
}

TEST_F(StartupTest, JunkInPlaceOfEachFileStartsIntoTheSetUpAMessageOrTheMenu) {
  std::string junk;
  // A long run of control and high bytes with no line end, comma or quote, so it cannot pass for a
  // record or an options line.
  for (int i = 0; i < 200; ++i) junk += "\x01\x02\xfe junk without separators \x7f";
  const std::string esc = key::plain(key::escape);
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // after the title key
    const char* shown;
  };
  // A bad options file leads to the set-up, and a bad archive stops the start with a message. A
  // bad data file needs two more keys, for the error box and the notice, while the other four do
  // not hold up the way to the menu.
  const Case cases[] = {
      {"korvanel.cfg", {}, "I N I T I A L   S E T U P"},
      {"korvanel.err", {}, "M A I N   M E N U"},
      {"korvanel.hlp", {}, "M A I N   M E N U"},
      {"korvanel.idx", {}, "M A I N   M E N U"},
      {"korvanel.bak", {}, "M A I N   M E N U"},
      {"korvanel.arc", {}, "cannot use its file korvanel.arc"},
      {"korvanel.dat", {esc, "k"}, "M A I N   M E N U"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshStart start;
    testing::TestPlatform& fresh = start.tp;
    start.writeOptionsFile();
    fresh.dir.writeFile("korvanel.dat", records(2));
    fresh.dir.writeFile("korvanel.arc", "");
    // Written last, so that it replaces the good file of the same name where there is one.
    fresh.dir.writeFile(c.name, junk);
    fresh.keyboard.type("t");
    for (const std::string& k : c.keys) fresh.keyboard.press(k);
    EXPECT_THROW(startProgram(start.state), ScriptExhausted);
    EXPECT_EQ(fresh.keyboard.pending(), 0u);
    EXPECT_NE(fresh.screen.dump().find(c.shown), std::string::npos) << fresh.screen.dump();
    // The backup is the exception, because the start makes a new one from the sound data file and
    // so replaces the junk.
    if (std::string_view(c.name) != "korvanel.bak") {
      EXPECT_EQ(fresh.dir.readFile(c.name), junk) << "the junk is never replaced";
    }
  }
}

// Later in the run the error trap says it, with the error file's text for 75.
TEST_F(StartupTest, AFifoInPlaceOfTheHelpIndexLaterGivesError75) {
  prepareReadyDirectory(2);
  dismissTitle();
  // The index is sound during the start, so the checks made there pass; it is exchanged only once
  // the menu is up.
  ASSERT_TRUE(runUntilScriptEnds(state));
  ASSERT_TRUE(mainMenuShown()) << screenDump();
  std::filesystem::remove(tp.dir / "korvanel.idx");
  ASSERT_EQ(::mkfifo((tp.dir / "korvanel.idx").c_str(), 0600), 0);
  // F1 makes the menu read the help index. The read must fail and not wait for a writer, or the
  // test would hang.
  keys().pressExtended(key::f1);
  EXPECT_THROW(runMainMenu(state), ScriptExhausted);
  EXPECT_EQ(state.errorReport.number, errnum::pathFileAccess);
  EXPECT_TRUE(
      screenShows("A file is not a plain file, is too large to read, or cannot be reached."))
      << screenDump();
}

// When the directory sync after a rename fails, the new file is in place: the messages
// say so instead of claiming that nothing was changed or saved.
TEST_F(StartupTest, AFailedSyncAfterTheRenameIsToldAsWrittenButNotConfirmed) {
  struct Case {
    const char* name;
    bool setUp;
    // Stands in the message for a write that was done but not confirmed, while never is the
    // sentence used when nothing was written. Showing both would contradict itself.
    const char* said;
    const char* never;
  };
  const Case cases[] = {
      {"the restored data file", false,
       "The file is written, but the disk did not confirm that it is kept.",
       "No existing file has been changed."},
      {"the options file of the set-up", true,
       "Your personal data are written, but the disk did not confirm it.",
       "Your personal data are not saved yet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshStart start;
    testing::TestPlatform& fresh = start.tp;
    fresh.dir.writeFile("korvanel.arc", "");
    fresh.keyboard.type("t");
    if (c.setUp) {
      fresh.keyboard.type("k").type("Ann");
      fresh.keyboard.pressExtended(key::f10);
    } else {
      start.writeOptionsFile();
      // There is no data file, so the start offers to restore this backup, and the y below makes
      // the restored file the first one written.
      fresh.dir.writeFile("korvanel.bak", records(2));
      fresh.keyboard.type("y");
    }
    // Replacing a file syncs the new file first and its directory after the rename. The second
    // sync is therefore the directory's, in both cases for the file under test, which already has
    // its final name by then.
    start.files.failAt(testing::FaultyFiles::Call::fsync, 2, EIO);
    EXPECT_THROW(startProgram(start.state), ScriptExhausted);
    const std::string shown = fresh.screen.dump();
    EXPECT_NE(shown.find(c.said), std::string::npos) << shown;
    EXPECT_EQ(shown.find(c.never), std::string::npos) << shown;
    EXPECT_NE(shown.find("Error 57"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Try again"), std::string::npos) << shown;
  }
}

// The same helpers under a suite name of their own. What these tests share is a start without a
// complete options file, which leads into the set-up.
class InitialSetupTest : public StartupTest {};

TEST_F(InitialSetupTest, TheScreenHighlightsItsWordsAndPausesAtRow21) {
  copyCompanionFiles();
  dismissTitle();
  // No key follows the title key, so the run stops at the set-up screen's pause with its text
  // still showing.
  ASSERT_TRUE(runUntilScriptEnds(state));
  EXPECT_EQ(testing::trimmedRow(tp.screen, 6), std::string(24, ' ') + "I N I T I A L   S E T U P");
  EXPECT_EQ(textAt(tp.screen, 10, 6, 54), "Before using KORVANEL, you must enter certain informa-");
  EXPECT_EQ(textAt(tp.screen, 16, 6, 38), "from Program Options on the MAIN MENU.");
  EXPECT_NE(testing::rowText(tp.screen, 22).find("Strike any key"), std::string::npos)
      << screenDump();
  const auto colours = [&](int row, int column) {
    return ColourPair{tp.screen.cell(row, column).foreground,
                      tp.screen.cell(row, column).background};
  };
  const ColourPair high = state.options.colours[ColourRole::TextHighlight];
  const ColourPair text = state.options.colours[ColourRole::Text];
  // The text of row 10 begins in column 6, so after "Before using " the word KORVANEL covers
  // columns 19 to 26. Its first and last letters are checked, and the comma in column 27 must be
  // back in the normal colour.
  EXPECT_EQ(colours(10, 19), high);
  EXPECT_EQ(colours(10, 26), high);
  EXPECT_EQ(colours(10, 27), text);
  // In row 16 "Program Options" runs from column 11 to 25 and "MAIN MENU" from 34 to 42. Checking
  // both ends of each catches a highlight that is shifted or of the wrong length.
  EXPECT_EQ(colours(16, 11), high);
  EXPECT_EQ(colours(16, 25), high);
  EXPECT_EQ(colours(16, 34), high);
  EXPECT_EQ(colours(16, 42), high);
  EXPECT_EQ(colours(16, 6), text);
  // The run stopped inside the set-up, so the mode is still Setup; a completed one leaves it at
  // No.
  EXPECT_EQ(state.setupMode, SetupMode::Setup);
}

TEST_F(InitialSetupTest, EscThenNoEndsTheProgramWithoutWritingAnything) {
  copyCompanionFiles();
  const auto before = snapshot();
  dismissTitle();
  keys().type("k");
  // ESC on the form does not end the program at once but brings up a question, which the n below
  // answers.
  keys().pressPlain(key::escape);
  keys().type("n");
  EXPECT_EQ(startProgram(state), 0);
  EXPECT_EQ(snapshot(), before) << "no options file, no archive, no data file";
  EXPECT_TRUE(screenClearedGreyOnBlack());
}

TEST_F(InitialSetupTest, ASixtyFiveLineOptionsFilePrefillsThePersonalDataOnly) {
  copyCompanionFiles();
  ProgramOptions old;
  // The settings other than the personal data are given values unlike the defaults, so that any of
  // them carried over would show in the file compared at the end.
  applyColourScheme(old, SchemeChoice::SecondAlternate);
  old.fullName = "Ann Smith";
  old.city = "Dayton";
  old.otherInfo = "Pager";
  old.printHours = "X";
  old.reportTitle = "MY OLD TITLE";
  old.soundSetting = "OFF";
  old.unitsToHoursFactor = 10;
  std::string cfg = formatOptionsFile(old);
  // rfind takes the last match, so the closing line goes and not an earlier one with the same
  // text. That leaves 65 of the 66 lines, and the file counts as incomplete.
  cfg.erase(cfg.rfind("\"NO\"\r\n"));  // the last line missing
  tp.dir.writeFile("korvanel.cfg", cfg);

  dismissTitle();
  keys().type("k");
  // Stops in the form, where the old personal data must already stand in their fields.
  ASSERT_TRUE(runUntilScriptEnds(state));
  EXPECT_EQ(textAt(tp.screen, 1, 33, 13), "PERSONAL DATA") << screenDump();
  EXPECT_EQ(textAt(tp.screen, 3, 44, 9), "Ann Smith");
  EXPECT_EQ(textAt(tp.screen, 14, 23, 6), "Dayton");
  EXPECT_EQ(textAt(tp.screen, 16, 49, 5), "Pager");

  // The first run saved nothing, so the short file is still there; this run accepts the prefilled
  // form as it is with F10.
  ProgramState second(platform);
  dismissTitle();
  keys().type("k");
  keys().pressExtended(key::f10);
  ASSERT_TRUE(runUntilScriptEnds(second));
  // Only the name, the city and the other information are carried over. The colours, report title,
  // sound, hours setting and factor of the old file must be back at their defaults.
  ProgramOptions expected;
  applyColourScheme(expected, SchemeChoice::Default);
  expected.fullName = "Ann Smith";
  expected.city = "Dayton";
  expected.otherInfo = "Pager";
  EXPECT_EQ(tp.dir.readFile("korvanel.cfg"), formatOptionsFile(expected));
}

TEST_F(InitialSetupTest, AFailedSaveIsExplainedAndCanBeTriedAgain) {
  struct Case {
    const char* name;
    bool retry;
  };
  for (Case c : {Case{"tried again", true}, Case{"given up", false}}) {
    SCOPED_TRACE(c.name);
    FreshStart start;
    testing::TestPlatform& fresh = start.tp;
    StartupFiles& faulty = start.files;
    ProgramState& s = start.state;
    // The set-up's options file is the first file put in place by a rename, so the first rename is
    // the one to fail.
    faulty.failAt(testing::FaultyFiles::Call::rename, 1, ENOSPC);
    fresh.keyboard.type("t").type("k").type("Ann");
    fresh.keyboard.pressExtended(key::f10);
    if (c.retry) {
      fresh.keyboard.type("y");
      EXPECT_THROW(startProgram(s), ScriptExhausted);
      EXPECT_NE(fresh.screen.dump().find("M A I N   M E N U"), std::string::npos)
          << fresh.screen.dump();
      // The quoted name and its CR LF make 5 + 2 = 7 bytes, the whole first line of the file.
      EXPECT_EQ(fresh.dir.readFile("korvanel.cfg").substr(0, 7), "\"Ann\"\r\n");
      EXPECT_TRUE(fresh.dir.hasFile("korvanel.dat"));
    } else {
      EXPECT_THROW(startProgram(s), ScriptExhausted);
      const std::string shown = fresh.screen.dump();
      EXPECT_NE(shown.find("could not write its options file"), std::string::npos) << shown;
      EXPECT_NE(shown.find("Error 61: the disk is full"), std::string::npos) << shown;
      ProgramState again(start.platform);
      // The fault was spent in the first start and has to be armed again for the one that gives
      // up.
      faulty.failAt(testing::FaultyFiles::Call::rename, 1, ENOSPC);
      fresh.keyboard.type("t").type("k").type("Ann");
      fresh.keyboard.pressExtended(key::f10);
      fresh.keyboard.type("n");
      EXPECT_EQ(startProgram(again), 0);
      // Giving up leaves no options file, and the start does not go on to create a data file
      // either.
      EXPECT_FALSE(fresh.dir.hasFile("korvanel.cfg"));
      EXPECT_FALSE(fresh.dir.hasFile("korvanel.dat"));
    }
  }
}

// No companion files are copied in. The set-up comes before the check for them, so the form can be
// filled in and saved, and the missing files end the program only afterwards.
TEST_F(InitialSetupTest, HelpWithoutTheHelpFilesIsExplainedAndTheFormGoesOn) {
  dismissTitle();
  keys().type("k");
  keys().pressExtended(key::f1);
  ASSERT_TRUE(runUntilScriptEnds(state));
  EXPECT_TRUE(screenShows("Help is not available yet")) << screenDump();

  ProgramState second(platform);
  dismissTitle();
  keys().type("k");
  keys().type("Bob");
  keys().pressExtended(key::f1);
  keys().type("k");  // the notice
  keys().pressExtended(key::f10);
  keys().type("k");  // the problem screen: the companion files are missing
  // The result 0 comes from the problem screen after the save: the options file is on disk, but no
  // data file has been created.
  EXPECT_EQ(startProgram(second), 0);
  EXPECT_EQ(second.options.fullName, "Bob") << "the typed name survived the notice";
  EXPECT_EQ(tp.dir.readFile("korvanel.cfg").substr(0, 7), "\"Bob\"\r\n");
  EXPECT_FALSE(tp.dir.hasFile("korvanel.dat"));
}

}  // namespace
}  // namespace korvanel::shelltest
