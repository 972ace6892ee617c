#include "platform/posix_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/testing/faulty_files.hpp"
#include "platform/testing/test_platform.hpp"

namespace korvanel {
namespace {

using testing::FaultyFiles;
using testing::TempDirectory;
using Names = std::vector<std::string>;

constexpr int kLocation = 4242;

// Runs `action` and returns the error number it threw (0 when it threw none).
template <typename F>
int errorOf(F&& action) {
  try {
    action();
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.location(), kLocation);
    return e.number();
  }
  return 0;
}

// `action` fails after its change reached the disk: with the device error (never "disk
// full", whose message says nothing was written), marked as in place.
void expectReportedInPlace(const std::function<void()>& action, const std::string& what) {
  try {
    action();
    ADD_FAILURE() << what << ": the failed sync was not reported";
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.number(), errnum::deviceIo) << what;
    EXPECT_EQ(e.location(), kLocation) << what;
    EXPECT_TRUE(e.changeInPlace()) << what;
  }
}

mode_t currentUmask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

mode_t permissionsOf(const std::filesystem::path& p) {
  struct stat info {};
  EXPECT_EQ(::stat(p.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// Runs `action` in a child process and gives the error number it threw (0 for none), or
// -1 when it was still running after five seconds, blocked: the alarm then ends it.
int errorInChild(const std::function<void()>& action) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(5);
    int number = 0;
    try {
      action();
    } catch (const KorvanelError& e) {
      number = e.number();
    } catch (...) {
      number = 254;
    }
    ::_exit(number);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct PosixFilesTest : ::testing::Test {
  TempDirectory dir;
  FaultyFiles files{dir.path().string()};
};

TEST_F(PosixFilesTest, FindMatchesWithoutRegardToCase) {
  struct Case {
    Names onDisk;
    std::string lookedUp;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {{"KORVANEL.DAT"}, "korvanel.dat", "KORVANEL.DAT"},
      {{"Korvanel.Dat"}, "KORVANEL.DAT", "Korvanel.Dat"},
      {{"korvanel.dat"}, "korvanel.dat", "korvanel.dat"},
      // An exact match wins over another case variant.
      {{"KORVANEL.DAT", "korvanel.dat"}, "korvanel.dat", "korvanel.dat"},
      {{"KORVANEL.DAT", "Korvanel.dat"}, "korvanel.DAT", "KORVANEL.DAT"},
      {{"KORVANEL.BAK"}, "korvanel.dat", std::nullopt},
      {{"KORVANEL.DAT"}, "korvanel.da", std::nullopt},
      {{".korvanel-tmp-abc"}, "korvanel.dat", std::nullopt},
      {{"x"}, "", std::nullopt},
      {{"x"}, "../x", std::nullopt},
  };
  for (const auto& c : cases) {
    TempDirectory d;
    for (const auto& n : c.onDisk) d.writeFile(n, "x");
    PosixFiles f(d.path().string());
    EXPECT_EQ(f.find(c.lookedUp), c.found) << c.lookedUp;
  }
}

// A name found neither as written nor in capitals needs the directory listing; what it
// found is used again only while the directory's modification time stays as it was.
TEST_F(PosixFilesTest, AListingIsReadAgainOnlyWhenTheDirectoryChanged) {
  auto setModified = [&](std::time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.path().c_str(), times, 0), 0);
  };
  const std::time_t longAgo = std::time(nullptr) - 3600;
  setModified(longAgo);
  EXPECT_EQ(files.find("korvanel.arc"), std::nullopt);

  dir.writeFile("Korvanel.Arc", "x");
  EXPECT_EQ(files.find("korvanel.arc"), "Korvanel.Arc") << "a file made from outside";
  files.replace("kORVANEL.txt", "y", kLocation);
  EXPECT_EQ(files.find("KORVANEL.TXT"), "kORVANEL.txt") << "a file made by the program";
  files.remove("korvanel.arc", kLocation);
  EXPECT_EQ(files.find("korvanel.arc"), std::nullopt);

  // The listing taken while the time stood still is what a look-up gives: it was kept.
  setModified(longAgo);
  EXPECT_EQ(files.find("korvanel.log"), std::nullopt);
  dir.writeFile("Korvanel.Log", "z");
  setModified(longAgo);
  EXPECT_EQ(files.find("korvanel.log"), std::nullopt);
  EXPECT_EQ(files.find("Korvanel.Log"), "Korvanel.Log") << "as written, asked of the disk";
}

TEST_F(PosixFilesTest, EveryOperationKeepsTheUpperCaseNameOfAnOldFile) {
  dir.writeFile("KORVANEL.DAT", "old\r\n");
  EXPECT_EQ(files.read("korvanel.dat", kLocation), "old\r\n");
  EXPECT_EQ(files.readAt("korvanel.dat", 1, 2, kLocation), "ld");

  files.append("korvanel.dat", "more\r\n", kLocation);
  EXPECT_EQ(dir.fileNames(), Names{"KORVANEL.DAT"});
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), "old\r\nmore\r\n");

  files.replace("korvanel.dat", "new\r\n", kLocation);
  EXPECT_EQ(dir.fileNames(), Names{"KORVANEL.DAT"});
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), "new\r\n");

  files.createIfMissing("korvanel.dat", kLocation);
  EXPECT_EQ(dir.fileNames(), Names{"KORVANEL.DAT"});
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), "new\r\n");

  files.remove("korvanel.dat", kLocation);
  EXPECT_EQ(dir.fileNames(), Names{});
}

TEST_F(PosixFilesTest, MissingFilesAndBadNamesAreReportedWithTheirNumbers) {
  EXPECT_EQ(errorOf([&] { files.read("NONE.DAT", kLocation); }), errnum::fileNotFound);
  EXPECT_EQ(errorOf([&] { files.readAt("NONE.DAT", 0, 4, kLocation); }), errnum::fileNotFound);
  EXPECT_EQ(errorOf([&] { files.remove("NONE.DAT", kLocation); }), errnum::fileNotFound);
  for (const std::string& bad : Names{"", ".", "..", "a/b", std::string("a\0b", 3)}) {
    EXPECT_EQ(errorOf([&] { files.replace(bad, "x", kLocation); }), errnum::badFileName) << bad;
    EXPECT_EQ(errorOf([&] { files.append(bad, "x", kLocation); }), errnum::badFileName) << bad;
  }
  std::filesystem::create_directory(dir / "SUB");
  EXPECT_EQ(errorOf([&] { files.read("sub", kLocation); }), errnum::pathFileAccess);
  EXPECT_EQ(errorOf([&] { files.replace("sub", "x", kLocation); }), errnum::pathFileAccess);
}

// The error-message file is keyed by these numbers, so the mapping is part of the contract.
TEST(ErrorNumberFromErrno, MapsSystemFailuresToTheProgramsNumbers) {
  struct Case {
    int err;
    int number;
  };
  const Case cases[] = {
      {ENOENT, errnum::fileNotFound},      {ENOSPC, errnum::diskFull},
      {EDQUOT, errnum::diskFull},          {EACCES, errnum::permissionDenied},
      {EPERM, errnum::permissionDenied},   {EIO, errnum::deviceIo},
      {ENAMETOOLONG, errnum::badFileName}, {EMFILE, errnum::tooManyFiles},
      {ENFILE, errnum::tooManyFiles},      {ENOMEM, errnum::outOfMemory},
      {ENOTDIR, errnum::pathNotFound},     {EISDIR, errnum::pathFileAccess},
      {EPIPE, errnum::deviceIo},
  };
  for (const auto& c : cases) EXPECT_EQ(errorNumberFromErrno(c.err), c.number) << c.err;
}

// Too large to read whole is a file access error, not memory running out; a stream reads
// the same file to its end.
TEST_F(PosixFilesTest, ReadRefusesAFileBeyondTheCapButAStreamReadsIt) {
  dir.writeFile("BIG.DAT", "");
  std::filesystem::resize_file(dir / "BIG.DAT", 16u * 1024u * 1024u + 1u);
  EXPECT_EQ(errorOf([&] { files.read("big.dat", kLocation); }), errnum::pathFileAccess);
  EXPECT_EQ(errorOf([&] { files.readAt("big.dat", 0, 16u * 1024u * 1024u + 1u, kLocation); }),
            errnum::pathFileAccess);
  auto stream = files.openStream("big.dat", kLocation);
  std::vector<char> buffer(1 << 20);
  std::size_t total = 0;
  while (std::size_t n = stream->read(buffer.data(), buffer.size())) total += n;
  EXPECT_EQ(total, 16u * 1024u * 1024u + 1u);
  std::filesystem::resize_file(dir / "BIG.DAT", 16u * 1024u * 1024u);
  EXPECT_EQ(files.read("big.dat", kLocation).size(), 16u * 1024u * 1024u);
}

TEST_F(PosixFilesTest, ReadAtStopsAtTheEndOfTheFile) {
  dir.writeFile("F", "0123456789");
  EXPECT_EQ(files.readAt("F", 0, 3, kLocation), "012");
  EXPECT_EQ(files.readAt("F", 8, 5, kLocation), "89");
  EXPECT_EQ(files.readAt("F", 20, 5, kLocation), "");
}

// A FIFO, a directory or a device in place of a file is refused as a file access error,
// and no call waits on it: a FIFO without a writer would hold a blocking open for good.
TEST_F(PosixFilesTest, AnythingButAPlainFileIsRefusedWithoutBlocking) {
  dir.writeFile("PLAIN", "A\r\n");
  const std::vector<std::pair<const char*, std::function<void()>>> actions = {
      {"read", [&] { files.read("korvanel.dat", kLocation); }},
      {"readAt", [&] { files.readAt("korvanel.dat", 0, 1, kLocation); }},
      {"openStream", [&] { files.openStream("korvanel.dat", kLocation); }},
      {"replace", [&] { files.replace("korvanel.dat", "x", kLocation); }},
      {"append", [&] { files.append("korvanel.dat", "x\r\n", kLocation); }},
      {"copy from", [&] { files.copy("korvanel.dat", "PLAIN", kLocation); }},
      {"copy to", [&] { files.copy("PLAIN", "korvanel.dat", kLocation); }},
  };
  const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>>
      kinds = {
          {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
          {"directory",
           [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
          {"device",
           [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); }},
      };
  for (const auto& [kind, make] : kinds) {
    make(dir / "KORVANEL.DAT");
    for (const auto& [what, action] : actions) {
      EXPECT_EQ(errorInChild(action), errnum::pathFileAccess) << kind << ", " << what;
    }
    EXPECT_EQ(dir.readFile("PLAIN"), "A\r\n") << kind;
    std::filesystem::remove(dir / "KORVANEL.DAT");
  }
}

TEST_F(PosixFilesTest, ReplaceCreatesWithTheUmaskAndKeepsOldPermissions) {
  files.replace("NEW.DAT", "a", kLocation);
  EXPECT_EQ(permissionsOf(dir / "NEW.DAT"), 0666 & ~currentUmask());

  dir.writeFile("OLD.DAT", "a");
  std::filesystem::permissions(dir / "OLD.DAT", std::filesystem::perms(0640));
  files.replace("old.dat", "b", kLocation);
  EXPECT_EQ(permissionsOf(dir / "OLD.DAT"), 0640u);
  EXPECT_EQ(dir.readFile("OLD.DAT"), "b");
}

TEST_F(PosixFilesTest, AReadOnlyFileIsNeverWrittenOver) {
  struct Case {
    const char* what;
    std::string old;
    std::function<void()> action;
  };
  dir.writeFile("SOURCE", "copied");
  const Case cases[] = {
      {"replace", "A\r\n", [&] { files.replace("KORVANEL.DAT", "new", kLocation); }},
      {"copy", "A\r\n", [&] { files.copy("SOURCE", "KORVANEL.DAT", kLocation); }},
      {"append", "A\r\n", [&] { files.append("KORVANEL.DAT", "B\r\n", kLocation); }},
      // Behind an end mark the append writes the file anew.
      {"append with a mark", "A\r\n\x1a",
       [&] { files.append("KORVANEL.DAT", "B\r\n", kLocation); }},
  };
  const auto readOnly = std::filesystem::perms(0444);
  for (const auto& c : cases) {
    dir.writeFile("KORVANEL.DAT", c.old);
    std::filesystem::permissions(dir.path() / "KORVANEL.DAT", readOnly);
    EXPECT_EQ(errorOf(c.action), errnum::permissionDenied) << c.what;
    EXPECT_EQ(dir.readFile("KORVANEL.DAT"), c.old) << c.what;
    EXPECT_EQ(dir.fileNames(), (Names{"KORVANEL.DAT", "SOURCE"})) << c.what;
    std::filesystem::permissions(dir.path() / "KORVANEL.DAT", std::filesystem::perms(0644));
  }
}

TEST_F(PosixFilesTest, ShortAndInterruptedWritesStillWriteEverything) {
  std::string content(10000, 'q');
  // Every byte but the end-of-file mark, which would end the data.
  for (std::size_t i = 0; i < content.size(); i += 7) {
    content[i] = static_cast<char>(i % 256 == 26 ? 27 : i % 256);
  }
  files.limitWrites(333);
  files.interruptWrites(3);
  files.replace("A.DAT", content, kLocation);
  EXPECT_EQ(dir.readFile("A.DAT"), content);
  files.interruptWrites(2);
  files.append("A.DAT", "tail\r\n", kLocation);
  EXPECT_EQ(dir.readFile("A.DAT"), content + "\r\ntail\r\n");
}

// A replace that fails at any write, at the file's fsync or at the rename leaves the old
// file exactly as it was and no temporary behind.
TEST_F(PosixFilesTest, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
  const std::string old = "OLD LINE 1\r\nOLD LINE 2\r\n";
  const std::string replacement(1000, 'n');
  files.limitWrites(100);  // ten writes, so each one can be the one that fails

  struct Case {
    FaultyFiles::Call call;
    int nth;
    int err;
    int expected;
  };
  std::vector<Case> cases;
  for (int n = 1; n <= 10; ++n) cases.push_back({FaultyFiles::Call::write, n, ENOSPC, 61});
  cases.push_back({FaultyFiles::Call::write, 4, EIO, errnum::deviceIo});
  cases.push_back({FaultyFiles::Call::fsync, 1, EIO, errnum::deviceIo});
  cases.push_back({FaultyFiles::Call::rename, 1, EACCES, errnum::permissionDenied});

  for (const auto& c : cases) {
    dir.writeFile("KORVANEL.DAT", old);
    files.failAt(c.call, c.nth, c.err);
    EXPECT_EQ(errorOf([&] { files.replace("korvanel.dat", replacement, kLocation); }), c.expected)
        << static_cast<int>(c.call) << " #" << c.nth;
    EXPECT_TRUE(files.fired());
    EXPECT_EQ(dir.readFile("KORVANEL.DAT"), old);
    EXPECT_EQ(dir.fileNames(), Names{"KORVANEL.DAT"});
  }
}

// After a rename the new file is in place: the failure says so, and never claims a full
// disk, whose message says nothing was written.
TEST_F(PosixFilesTest, AFailedDirectorySyncIsReportedAsInPlace) {
  struct Case {
    const char* what;
    std::function<void()> action;
    int fsyncToFail;
    std::string expected;  // KORVANEL.DAT afterwards
  };
  dir.writeFile("SOURCE", "copied");
  const Case cases[] = {
      {"replace", [&] { files.replace("KORVANEL.DAT", "new", kLocation); }, 2, "new"},
      {"copy", [&] { files.copy("SOURCE", "KORVANEL.DAT", kLocation); }, 2, "copied"},
      {"append with a mark", [&] { files.append("KORVANEL.DAT", "B\r\n", kLocation); }, 2,
       "A\r\nB\r\n"},
  };
  for (const auto& c : cases) {
    for (int err : {EIO, ENOSPC}) {
      dir.writeFile("KORVANEL.DAT", "A\r\n\x1a");
      files.failAt(FaultyFiles::Call::fsync, c.fsyncToFail, err);
      expectReportedInPlace(c.action, c.what);
      EXPECT_EQ(dir.readFile("KORVANEL.DAT"), c.expected) << c.what;
      EXPECT_EQ(dir.fileNames(), (Names{"KORVANEL.DAT", "SOURCE"})) << c.what;
    }
  }
  // A failure before the rename is not in place.
  files.failAt(FaultyFiles::Call::fsync, 1, EIO);
  try {
    files.replace("KORVANEL.DAT", "newer", kLocation);
    ADD_FAILURE() << "the failed fsync was not reported";
  } catch (const KorvanelError& e) {
    EXPECT_FALSE(e.changeInPlace());
  }
}

// A new file or a removal is in the directory before the directory's sync; when that
// sync fails the change stays made and is reported as in place.
TEST_F(PosixFilesTest, ANewOrRemovedFileWhoseDirectorySyncFailsIsInPlace) {
  struct Case {
    const char* what;
    std::function<void()> action;
    int fsyncToFail;
    bool fileAfterwards;  // whether KORVANEL.ARC is there afterwards
  };
  const Case cases[] = {
      {"create", [&] { files.createIfMissing("KORVANEL.ARC", kLocation); }, 1, true},
      {"remove", [&] { files.remove("KORVANEL.ARC", kLocation); }, 1, false},
  };
  for (const auto& c : cases) {
    if (!c.fileAfterwards) dir.writeFile("KORVANEL.ARC", "A\r\n");
    files.failAt(FaultyFiles::Call::fsync, c.fsyncToFail, EIO);
    expectReportedInPlace(c.action, c.what);
    EXPECT_TRUE(files.fired()) << c.what;
    EXPECT_EQ(dir.hasFile("KORVANEL.ARC"), c.fileAfterwards) << c.what;
    std::filesystem::remove(dir / "KORVANEL.ARC");
  }
}

TEST_F(PosixFilesTest, AppendCompletesAnUnfinishedLastLineFirst) {
  struct Case {
    std::string old;
    std::string expected;
  };
  const Case cases[] = {
      {"", "C\r\n"},
      {"A\r\n", "A\r\nC\r\n"},
      {"A", "A\r\nC\r\n"},
      {"A\r", "A\r\nC\r\n"},
      {"A\n", "A\nC\r\n"},
      // Records after an end-of-file mark would never be read back.
      {"A\r\n\x1a", "A\r\nC\r\n"},
      {"A\x1a\x1a", "A\r\nC\r\n"},
      {"\x1a", "C\r\n"},
      // The mark ends the data also when blanks and line ends follow it, as DOS editors
      // leave them; a record behind it would be read as garbage.
      {"A\r\n\x1a\r\n", "A\r\nC\r\n"},
      {"A\r\n\x1a \r\n\x1a\n", "A\r\nC\r\n"},
      {"A \x1a\r\n", "A \r\nC\r\n"},
      // Trailing runs longer than one read of the tail.
      {"A\r\n\x1a" + std::string(9000, ' '), "A\r\nC\r\n"},
      {"A" + std::string(9000, ' '), "A" + std::string(9000, ' ') + "\r\nC\r\n"},
  };
  for (const auto& c : cases) {
    dir.writeFile("KORVANEL.DAT", c.old);
    files.append("korvanel.dat", "C\r\n", kLocation);
    EXPECT_EQ(dir.readFile("KORVANEL.DAT"), c.expected) << c.old;
    EXPECT_EQ(dir.fileNames(), Names{"KORVANEL.DAT"});
  }
}

// The data end at the first end-of-file mark; a record appended behind anything else that
// follows it would never be read, so the append is refused and the file left alone.
TEST_F(PosixFilesTest, AppendRefusesAFileDamagedAfterItsEndMark) {
  for (std::string old : {std::string("A\x1a") + "B\r\n", std::string("\x1a") + "B",
                          "A\r\n\x1a\r\n" + std::string(70000, ' ') + "x\r\n\x1a"}) {
    dir.writeFile("KORVANEL.DAT", old);
    EXPECT_EQ(errorOf([&] { files.append("korvanel.dat", "C\r\n", kLocation); }),
              errnum::inputPastEnd);
    EXPECT_EQ(dir.readFile("KORVANEL.DAT"), old);
    EXPECT_EQ(dir.fileNames(), Names{"KORVANEL.DAT"});
  }
}

TEST_F(PosixFilesTest, CopyReplacesTheTargetByteForByteAndAFailureKeepsTheOldOne) {
  std::string content;
  for (int i = 0; i < 200000; ++i) content += static_cast<char>(i % 251);
  dir.writeFile("KORVANEL.BAK", content);
  dir.writeFile("KORVANEL.DAT", "old");
  std::filesystem::permissions(dir / "KORVANEL.DAT", std::filesystem::perms(0640));
  files.copy("korvanel.bak", "korvanel.dat", kLocation);
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), content);
  EXPECT_EQ(permissionsOf(dir / "KORVANEL.DAT"), 0640u);

  for (auto call :
       {FaultyFiles::Call::write, FaultyFiles::Call::fsync, FaultyFiles::Call::rename}) {
    dir.writeFile("KORVANEL.DAT", "old");
    files.failAt(call, 1, ENOSPC);
    EXPECT_EQ(errorOf([&] { files.copy("korvanel.bak", "korvanel.dat", kLocation); }),
              errnum::diskFull);
    EXPECT_EQ(dir.readFile("KORVANEL.DAT"), "old");
    EXPECT_EQ(dir.fileNames(), (Names{"KORVANEL.BAK", "KORVANEL.DAT"}));
  }
  EXPECT_EQ(errorOf([&] { files.copy("none", "korvanel.dat", kLocation); }), errnum::fileNotFound);
}

// A file another program removed must not come back holding only what was appended.
TEST_F(PosixFilesTest, AppendNeverCreatesAMissingFile) {
  EXPECT_EQ(errorOf([&] { files.append("NEW.DAT", "x\r\n", kLocation); }), errnum::fileNotFound);
  EXPECT_FALSE(dir.hasFile("NEW.DAT"));
}

TEST_F(PosixFilesTest, AFailedAppendLeavesTheFileAtItsOldLength) {
  struct Case {
    std::string old;
    FaultyFiles::Call call;
    int nth;
  };
  std::vector<Case> cases;
  for (std::string old : {"A,1\r\n", "A,1"}) {
    for (int n = 1; n <= 5; ++n) cases.push_back({old, FaultyFiles::Call::write, n});
    cases.push_back({old, FaultyFiles::Call::fsync, 1});
  }
  files.limitWrites(10);
  const std::string added(45, 'z');
  for (const auto& c : cases) {
    dir.writeFile("KORVANEL.DAT", c.old);
    files.failAt(c.call, c.nth, ENOSPC);
    EXPECT_EQ(errorOf([&] { files.append("korvanel.dat", added, kLocation); }), errnum::diskFull);
    EXPECT_TRUE(files.fired());
    EXPECT_EQ(dir.readFile("KORVANEL.DAT"), c.old) << c.nth;
  }
}

// Part of the append reached the file and cutting it off failed too: the caller is told
// that the file's end is damaged, with the failure's own number.
TEST_F(PosixFilesTest, AFailedCutBackMarksTheFilesEndAsDamaged) {
  dir.writeFile("KORVANEL.DAT", "A\r\n");
  files.limitWrites(10);
  files.failAt(FaultyFiles::Call::write, 2, ENOSPC);
  files.failTruncates(EPERM);
  try {
    files.append("korvanel.dat", std::string(45, 'z'), kLocation);
    ADD_FAILURE() << "the failed append was not reported";
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.number(), errnum::diskFull);
    EXPECT_TRUE(e.endDamaged());
    EXPECT_FALSE(e.changeInPlace());
  }
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), "A\r\n" + std::string(10, 'z'));

  // Nothing reached the file: there is nothing to cut, and the end is whole.
  dir.writeFile("KORVANEL.DAT", "A\r\n");
  files.failAt(FaultyFiles::Call::write, 1, ENOSPC);
  files.failTruncates(EPERM);
  try {
    files.append("korvanel.dat", "B\r\n", kLocation);
    ADD_FAILURE() << "the failed append was not reported";
  } catch (const KorvanelError& e) {
    EXPECT_FALSE(e.endDamaged());
  }
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), "A\r\n");
}

TEST_F(PosixFilesTest, IdentifyTellsEveryChangeOfTheFileAndTruncateCutsItBack) {
  EXPECT_FALSE(files.identify("KORVANEL.DAT", kLocation).has_value());
  dir.writeFile("KORVANEL.DAT", "A\r\nB\r\n");
  const auto first = files.identify("korvanel.dat", kLocation);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 6);
  EXPECT_EQ(files.identify("KORVANEL.DAT", kLocation), first);

  files.truncate("korvanel.dat", 3, kLocation);
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), "A\r\n");
  const auto cut = files.identify("KORVANEL.DAT", kLocation);
  EXPECT_NE(cut, first);
  // A file no longer than the length is left alone.
  files.truncate("korvanel.dat", 10, kLocation);
  EXPECT_EQ(files.identify("KORVANEL.DAT", kLocation), cut);

  // Rewritten whole with the same size: another inode.
  dir.writeFile("NEW", "A\r\nX\r\n");
  std::filesystem::rename(dir / "NEW", dir / "KORVANEL.DAT");
  EXPECT_NE(files.identify("KORVANEL.DAT", kLocation), cut);
}

TEST_F(PosixFilesTest, RequireWritableRefusesWhatAWriteWouldRefuse) {
  EXPECT_EQ(errorOf([&] { files.requireWritable("KORVANEL.DAT", kLocation); }),
            errnum::fileNotFound);
  dir.writeFile("KORVANEL.DAT", "A\r\n");
  EXPECT_EQ(errorOf([&] { files.requireWritable("korvanel.dat", kLocation); }), 0);
  std::filesystem::permissions(dir / "KORVANEL.DAT", std::filesystem::perms(0444));
  EXPECT_EQ(errorOf([&] { files.requireWritable("korvanel.dat", kLocation); }),
            errnum::permissionDenied);
  std::filesystem::create_directory(dir / "KORVANEL.ARC");
  EXPECT_EQ(errorOf([&] { files.requireWritable("korvanel.arc", kLocation); }),
            errnum::pathFileAccess);
}

// Data kept in another folder through a link: every write goes to the link's target, in
// the target's directory, and the link stays a link.
TEST_F(PosixFilesTest, WritesThroughASymbolicLinkReplaceItsTarget) {
  TempDirectory elsewhere;
  elsewhere.writeFile("courses.dat", "A\r\n");
  std::filesystem::create_symlink(elsewhere / "courses.dat", dir / "korvanel.dat");
  const auto targetIdentity = [&] { return files.identify("korvanel.dat", kLocation); };

  files.append("korvanel.dat", "B\r\n", kLocation);
  files.replace("korvanel.dat", "C\r\n", kLocation);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "korvanel.dat"));
  EXPECT_EQ(elsewhere.readFile("courses.dat"), "C\r\n");
  files.copy("korvanel.dat", "korvanel.bak", kLocation);
  dir.writeFile("korvanel.bak", "D\r\n");
  files.copy("korvanel.bak", "korvanel.dat", kLocation);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "korvanel.dat"));
  EXPECT_EQ(elsewhere.readFile("courses.dat"), "D\r\n");
  EXPECT_EQ(elsewhere.fileNames(), Names{"courses.dat"});
  EXPECT_EQ(dir.fileNames(), (Names{"korvanel.bak", "korvanel.dat"}));
  EXPECT_EQ(targetIdentity()->size, 3);

  // A link whose target is gone is no file, and is never replaced by one.
  std::filesystem::remove(elsewhere / "courses.dat");
  EXPECT_FALSE(targetIdentity().has_value());
  EXPECT_EQ(errorOf([&] { files.replace("korvanel.dat", "E\r\n", kLocation); }),
            errnum::fileNotFound);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "korvanel.dat"));
}

TEST_F(PosixFilesTest, CreateIfMissingNeverTruncates) {
  files.createIfMissing("KORVANEL.ARC", kLocation);
  EXPECT_EQ(dir.readFile("KORVANEL.ARC"), "");
  dir.writeFile("KORVANEL.ARC", "kept");
  files.createIfMissing("KORVANEL.ARC", kLocation);
  files.createIfMissing("korvanel.arc", kLocation);
  EXPECT_EQ(dir.readFile("KORVANEL.ARC"), "kept");
  EXPECT_EQ(dir.fileNames(), Names{"KORVANEL.ARC"});
}

TEST_F(PosixFilesTest, RemoveStaleTemporariesTouchesNothingElse) {
  dir.writeFile(".korvanel-tmp-korvanel.dat", "half");
  dir.writeFile(".korvanel-tmp-KORVANEL.CFG", "half");
  dir.writeFile(".korvanel-tmp-zzz", "someone else's");
  dir.writeFile("KORVANEL.DAT", "data");
  dir.writeFile(".other", "x");
  ASSERT_EQ(::mkdir((dir / ".korvanel-tmp-korvanel.arc").c_str(), 0755), 0);
  const std::string_view names[] = {"korvanel.dat", "korvanel.cfg", "korvanel.arc"};
  files.removeStaleTemporaries(names);
  EXPECT_EQ(dir.fileNames(),
            (Names{".korvanel-tmp-korvanel.arc", ".korvanel-tmp-zzz", ".other", "KORVANEL.DAT"}));
}

// The temporary is named after its target. A leftover of that name (from a killed run)
// is replaced, a directory in its place refuses the write, and neither changes the target.
TEST_F(PosixFilesTest, TheTemporaryIsNamedAfterTheTargetAndALeftoverIsReplaced) {
  dir.writeFile("KORVANEL.DAT", "old");
  dir.writeFile(".korvanel-tmp-KORVANEL.DAT", "half of an earlier write");
  files.replace("korvanel.dat", "new", kLocation);
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), "new");
  EXPECT_EQ(dir.fileNames(), Names{"KORVANEL.DAT"});

  files.failAt(FaultyFiles::Call::write, 1, ENOSPC);
  EXPECT_EQ(errorOf([&] { files.replace("korvanel.dat", "newer", kLocation); }), errnum::diskFull);
  EXPECT_TRUE(files.fired());
  EXPECT_EQ(dir.fileNames(), Names{"KORVANEL.DAT"});

  std::filesystem::create_directory(dir.path() / ".korvanel-tmp-KORVANEL.DAT");
  EXPECT_NE(errorOf([&] { files.replace("korvanel.dat", "newer", kLocation); }), 0);
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), "new");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / ".korvanel-tmp-KORVANEL.DAT"));
}

TEST_F(PosixFilesTest, DirectoryPathIsAbsolute) {
  EXPECT_EQ(std::filesystem::path(files.directoryPath()), dir.path());
  PosixFiles relative(".");
  EXPECT_TRUE(std::filesystem::path(relative.directoryPath()).is_absolute());
}

}  // namespace
}  // namespace korvanel
