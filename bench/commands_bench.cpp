// How long `korvanel export --archive` and `korvanel summary --archive` take over a large
// archive, beside reading the same file once: its bytes with read(2) (what `cat >
// /dev/null` does) and its records with the program's one reader (RecordFileReader). The
// verbs run in this process through runCommand, their output counted and dropped.
//
//   korvanel_commands_bench [--courses N] [--runs R] [--check]
//
// N defaults to 100000. Each figure is the best of R runs (default 5). --check exits with
// status 1 when the export does not hold N courses or the summary does not count N.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "platform/posix_files.hpp"
#include "records/record_file.hpp"

namespace {

using namespace korvanel;

// Builds a synthetic archive in a temporary directory, then times four jobs over it: a raw read, a
// pass of the record reader, and the export and summary commands. The commands write into this
// sink, which counts bytes and newlines and stores the text only on request. Each timed job resets
// its own counter or sink, so what remains afterwards describes the last run alone. The directory
// is removed before the figures are printed, and the optional check then works from the counts and
// text held in memory.
class CountingSink : public commands::TextSink {
 public:
  std::size_t bytes = 0;
  std::size_t lines = 0;
  std::string text;  // kept only when asked, for the summary's count
  bool keep = false;
  void write(std::string_view t) override {
    bytes += t.size();
    lines += static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n'));
    if (keep) text.append(t);
  }
};

// Takes the minimum, not the mean, so a run slowed by other load does not shift the figure. The
// huge starting value lets the first run replace it.
double bestMs(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void writeArchive(const std::string& path, int courses) {
  std::string bytes;
  for (int i = 0; i < courses; ++i) {
    // The fields vary with i but stay valid: i = 8 gives month "09" and i = 9 gives "10", days run
    // from 10 to 28 and so exist in every month, and years run from 1990 to 2029. Every fifth
    // remark holds a comma and a non-ASCII byte, so quoting and character handling are part of the
    // measured work.
    const CourseRecord r{i % 12 < 9 ? "0" + std::to_string(1 + i % 12) : std::to_string(1 + i % 12),
                         std::to_string(10 + i % 19),
                         std::to_string(1990 + i % 40),
                         "Course number " + std::to_string(i) + " on safety",
                         "1.5",
                         "15",
                         "45.00",
                         i % 3 == 0 ? "MC" : "E",
                         i % 5 == 0 ? "remark, with a comma and Caf\x82 in it" : "plain remark"};
    bytes += writeRecordLine(r);
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // The close is tested too, because stdio may hold back the last bytes until then and a full disk
  // would show up only there.
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
      std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int courses = 100000;
  int runs = 5;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A flag given last, without its value, fails this test and ends in the usage message.
    if (arg == "--courses" && i + 1 < argc) {
      courses = std::atoi(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--check") {
      check = true;
    } else {
      std::fprintf(stderr, "usage: korvanel_commands_bench [--courses N] [--runs R] [--check]\n");
      return 2;
    }
  }
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/korvanel-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::string dir = pattern;
  const std::string archive = dir + "/" + kArchiveFileName;
  writeArchive(archive, courses);
  // Zero courses produce an empty data file beside the archive.
  writeArchive(dir + "/" + kDataFileName, 0);

  const double rawMs = bestMs(runs, [&] {
    const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    static char buffer[1 << 17];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
  });
  int read = 0;
  const double onePassMs = bestMs(runs, [&] {
    PosixFiles files(dir);
    RecordFileReader reader(files, kArchiveFileName, 1);
    // Without this reset, five runs over 100000 courses would count 500000 and fail the check.
    read = 0;
    while (reader.next()) ++read;
  });
  CountingSink exported;
  CountingSink err;
  const double exportMs = bestMs(runs, [&] {
    exported = CountingSink{};
    commands::CommandIo io{exported, err, std::nullopt};
    const std::vector<std::string> args = {"--archive", dir};
    commands::runCommand("export", args, io);
  });
  CountingSink summary;
  const double summaryMs = bestMs(runs, [&] {
    summary = CountingSink{};
    // Must follow the assignment above, which sets keep back to false.
    summary.keep = true;
    commands::CommandIo io{summary, err, std::nullopt};
    // The range encloses every generated year, so the summary should count all the courses.
    const std::vector<std::string> args = {"--archive", "--from",     "1901-01-01",
                                           "--to",      "2099-12-31", dir};
    commands::runCommand("summary", args, io);
  });
  // Has to be read before the directory is removed.
  const auto archiveBytes = static_cast<double>(std::filesystem::file_size(archive));
  std::filesystem::remove_all(dir);

  std::printf("archive of %d courses, %.1f MB; best of %d runs\n", courses, archiveBytes / 1e6,
              runs);
  std::printf("  %-34s %8.1f ms\n", "read(2) of the file (cat)", rawMs);
  std::printf("  %-34s %8.1f ms\n", "one pass of the record reader", onePassMs);
  std::printf("  %-34s %8.1f ms   %5.2f x one pass   %6.1f x read(2)\n", "export --archive",
              exportMs, exportMs / onePassMs, exportMs / rawMs);
  std::printf("  %-34s %8.1f ms   %5.2f x one pass   %6.1f x read(2)\n", "summary --archive",
              summaryMs, summaryMs / onePassMs, summaryMs / rawMs);

  if (!check) return 0;
  bool ok = read == courses;
  // The export is expected to have one line more than there are courses: 100001 newlines for
  // 100000.
  ok = ok && exported.lines == static_cast<std::size_t>(courses) + 1;
  // The leading newline ties the match to the start of a line.
  const std::string all = "\nAll ";
  const std::size_t at = summary.text.find(all);
  // The npos test comes first, so the offset is used only after a match. atoi skips blanks and
  // stops at the first non-digit, so the count must be printed without separators.
  ok =
      ok && at != std::string::npos && std::atoi(summary.text.c_str() + at + all.size()) == courses;
  if (!ok) {
    std::fprintf(stderr, "check failed: %d read, %zu export lines, summary:\n%s%s", read,
                 exported.lines, summary.text.c_str(), err.text.c_str());
    return 1;
  }
  return 0;
}
