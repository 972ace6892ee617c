#include "platform/posix_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/error.hpp"

namespace korvanel {

namespace {

// The whole-file read is for the small files (options, help index, error messages);
// anything beyond this is refused before it is read so a wrong or hostile file can never
// exhaust memory. Record files are streamed and have no cap.
constexpr std::size_t kReadCap = 16u * 1024u * 1024u;

// Starts with a dot, so the case-blind look-up of any of the program's names never
// matches a temporary and a listing hides it.
constexpr std::string_view kTemporaryPrefix = ".korvanel-tmp-";

constexpr char kEndOfFileMark = 26;
constexpr std::size_t kPieceSize = 65536;

[[noreturn]] void fail(int err, int location, const std::string& detail = {}) {
  throw KorvanelError(errorNumberFromErrno(err), location, detail);
}

// A file its owner made read-only stays as it is, as the read-only attribute of the
// system the files come from kept it: the rename of a replace passes over the file's own
// permissions (and root's open passes over them as well), so they are asked first.
void requirePermitsWriting(const std::string& path, mode_t mode, int location) {
  if ((mode & 0222) == 0) fail(EACCES, location, path);
  if (::access(path.c_str(), W_OK) != 0) fail(errno, location, path);
}

[[noreturn]] void failNotPlain(int location, const std::string& path) {
  throw KorvanelError(errnum::pathFileAccess, location, path + ": not a plain file");
}

[[noreturn]] void failTooLarge(int location, const std::string& path) {
  throw KorvanelError(errnum::pathFileAccess, location, path + ": too large to read");
}

bool validName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

void requireValidName(std::string_view name, int location) {
  if (!validName(name)) {
    throw KorvanelError(errnum::badFileName, location, std::string(name));
  }
}

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// A name's stem: up to its last dot, or the whole name without one.
std::string stemOf(std::string_view name) {
  return std::string(name.substr(0, std::min(name.rfind('.'), name.size())));
}

// Whether `name`'s stem is `stem` (in lower case), without building the stem: the
// listing asks this of every entry of a directory that may hold many thousands.
bool hasStem(std::string_view name, std::string_view stem) {
  const std::size_t dot = std::min(name.rfind('.'), name.size());
  return dot == stem.size() && equalIgnoringCase(name.substr(0, dot), stem);
}

// Two seconds cover the coarsest time step of the file systems in use (FAT's).
bool settled(const timespec& modified) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - modified.tv_sec > 2;
}

// Of the spellings of a name found in the directory: the one as written, else the lowest.
std::optional<std::string> pickSpelling(const std::map<std::string, std::set<std::string>>& found,
                                        const std::string& folded, std::string_view name) {
  const auto it = found.find(folded);
  if (it == found.end() || it->second.empty()) return std::nullopt;
  if (it->second.contains(std::string(name))) return std::string(name);
  return *it->second.begin();
}

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
  for (;;) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// Closes on every path out of a scope; explicit close() reports the error when it matters.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int close() {
    int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

// Opens without blocking (a FIFO or a device in place of a file would otherwise hold
// open() for good) and refuses anything but a plain file. `info` gets its status.
int openPlainFile(const std::string& path, int flags, int location, struct stat& info) {
  int fd = openRetrying(path, flags | O_NONBLOCK);
  if (fd < 0) {
    // A directory opened for writing says EISDIR, one opened for reading only fails here
    // on the type check below; both are the same refusal.
    if (errno == EISDIR) failNotPlain(location, path);
    fail(errno, location, path);
  }
  if (::fstat(fd, &info) != 0) {
    int err = errno;
    ::close(fd);
    fail(err, location, path);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    failNotPlain(location, path);
  }
  return fd;
}

bool isHarmlessAfterMark(char c) {
  return c == ' ' || c == '\r' || c == '\n' || c == kEndOfFileMark;
}

// Reads `want` bytes at `from`; false with errno set when a read fails or the file is
// shorter than it was.
bool preadAll(int fd, char* buffer, std::size_t want, off_t from) {
  std::size_t got = 0;
  while (got < want) {
    ssize_t n = ::pread(fd, buffer + got, want - got, from + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;  // the file shrank while we looked at it
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Where a record file's data end: at the first end-of-file mark (Ctrl-Z), which the
// record reader stops at, or at the file's end. `damaged` tells whether anything but
// blanks, line ends and further marks follows the mark; `last` is the last byte before
// the end of the data. False with errno set when a read fails.
struct DataEnd {
  off_t mark = -1;
  bool damaged = false;
  char last = 0;
};
bool scanForEndMark(int fd, off_t length, DataEnd& end) {
  std::vector<char> piece(kPieceSize);
  for (off_t from = 0; from < length;) {
    const auto want =
        static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(piece.size()), length - from));
    if (!preadAll(fd, piece.data(), want, from)) return false;
    for (std::size_t i = 0; i < want; ++i) {
      if (end.mark < 0) {
        if (piece[i] == kEndOfFileMark) {
          end.mark = from + static_cast<off_t>(i);
        } else {
          end.last = piece[i];
        }
      } else if (!isHarmlessAfterMark(piece[i])) {
        end.damaged = true;
        return true;
      }
    }
    from += static_cast<off_t>(want);
  }
  return true;
}

// What keeps an old last line whole: nothing after CR LF or a lone LF, LF after a lone
// CR, CR LF after anything else.
std::string separatorAfter(off_t dataLength, char last) {
  if (dataLength == 0 || last == '\n') return {};
  return last == '\r' ? "\n" : "\r\n";
}

class PosixFileStream : public FileStream {
 public:
  PosixFileStream(int fd, std::string path, int location)
      : fd_(fd), path_(std::move(path)), location_(location) {}

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t n = ::read(fd_.get(), buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) fail(errno, location_, path_);
    }
  }

 private:
  FileDescriptor fd_;
  std::string path_;
  int location_;
};

// One temporary per target, named after it: the single-instance lock leaves one writer
// per directory, and a fixed name lets a test or an administrator tell which file a
// leftover belonged to. Cut to the longest name a directory entry may have.
std::string temporaryNameFor(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  std::string name = std::string(kTemporaryPrefix) +
                     (slash == std::string::npos ? target : target.substr(slash + 1));
  if (name.size() > NAME_MAX) name.resize(NAME_MAX);
  return name;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a write of `path` must go: the file itself, or the file a symbolic link in its
// place leads to, so that the link (a user's data kept in another folder) stays a link.
std::string resolveLinks(const std::string& path, int location) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) fail(errno, location, path);
  std::string target(resolved);
  std::free(resolved);
  return target;
}

}  // namespace

PosixFiles::PosixFiles(std::string directory) : directory_(std::move(directory)) {
  if (directory_.empty()) directory_ = ".";
}

std::string PosixFiles::pathOf(std::string_view diskName) const {
  return directory_ + "/" + std::string(diskName);
}

std::optional<PosixFiles::DirectoryStamp> PosixFiles::stampNow() const {
  struct stat info {};
  if (::stat(directory_.c_str(), &info) != 0) return std::nullopt;
  return DirectoryStamp{info.st_mtim, info.st_ino};
}

std::optional<std::string> PosixFiles::findByListing(std::string_view name) {
  const std::string folded = lowerCase(name);
  const std::string stem = stemOf(folded);
  const auto stamp = stampNow();
  if (!stamp || stamp != namesStamp_) {
    variantsByStem_.clear();
    namesStamp_.reset();
  }
  if (const auto known = variantsByStem_.find(stem); known != variantsByStem_.end()) {
    return pickSpelling(known->second, folded, name);
  }
  DIR* dir = ::opendir(directory_.c_str());
  if (dir == nullptr) return std::nullopt;
  Variants found;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view entryName(entry->d_name);
    if (hasStem(entryName, stem)) found[lowerCase(entryName)].emplace(entryName);
  }
  ::closedir(dir);
  std::optional<std::string> spelling = pickSpelling(found, folded, name);
  // A change within the file system's time step keeps the modification time, so the
  // listing is kept only once that time is well in the past; taken before the listing,
  // a change while it runs makes it stale, never wrong.
  if (stamp && settled(stamp->modified)) {
    namesStamp_ = stamp;
    variantsByStem_.emplace(stem, std::move(found));
  }
  return spelling;
}

std::optional<std::string> PosixFiles::find(std::string_view name) {
  if (!validName(name)) return std::nullopt;
  // Capitals sort before small letters, so the name in capitals is the lowest variant.
  const std::string capitals = upperCase(name);
  const std::string other = capitals != name ? capitals : lowerCase(name);
  struct stat asWritten {};
  struct stat otherWay {};
  const bool writtenFound = ::lstat(pathOf(name).c_str(), &asWritten) == 0;
  const bool otherFound = other != name && ::lstat(pathOf(other).c_str(), &otherWay) == 0;
  // The same file under both spellings: a file system blind to case, which answers any
  // spelling; only the listing tells the name the file really has.
  const bool caseBlind = writtenFound && otherFound && asWritten.st_ino == otherWay.st_ino &&
                         asWritten.st_dev == otherWay.st_dev;
  if (!caseBlind) {
    if (writtenFound) return std::string(name);
    if (otherFound && other == capitals) return capitals;
  }
  return findByListing(name);
}

std::string PosixFiles::diskNameFor(std::string_view name, int location) {
  requireValidName(name, location);
  return find(name).value_or(std::string(name));
}

std::string PosixFiles::read(std::string_view name, int location) {
  std::string path = pathOf(diskNameFor(name, location));
  struct stat info {};
  FileDescriptor fd(openPlainFile(path, O_RDONLY, location, info));
  if (info.st_size > static_cast<off_t>(kReadCap)) failTooLarge(location, path);
  std::string content;
  content.reserve(static_cast<std::size_t>(info.st_size));
  std::vector<char> buffer(kPieceSize);
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, location, path);
    }
    if (n == 0) break;
    // The file may grow while it is read; the cap holds all the same.
    if (content.size() + static_cast<std::size_t>(n) > kReadCap) failTooLarge(location, path);
    content.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return content;
}

std::string PosixFiles::readAt(std::string_view name, long long offset, std::size_t length,
                               int location) {
  std::string path = pathOf(diskNameFor(name, location));
  if (offset < 0) throw KorvanelError(errnum::badRecordNumber, location, path);
  if (length > kReadCap) failTooLarge(location, path);
  struct stat info {};
  FileDescriptor fd(openPlainFile(path, O_RDONLY, location, info));
  std::string content(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(fd.get(), content.data() + got, length - got,
                        static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, location, path);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  content.resize(got);
  return content;
}

std::unique_ptr<FileStream> PosixFiles::openStream(std::string_view name, int location) {
  std::string path = pathOf(diskNameFor(name, location));
  struct stat info {};
  int fd = openPlainFile(path, O_RDONLY, location, info);
  return std::make_unique<PosixFileStream>(fd, std::move(path), location);
}

bool PosixFiles::writeAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    long n = sysWrite(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A write that makes no progress would loop for ever; treat it as a full disk.
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool PosixFiles::fsyncRetrying(int fd) {
  for (;;) {
    if (sysFsync(fd) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void PosixFiles::syncDirectory(const std::string& directory, int location) {
  // Called only once a change is in the directory: whatever fails here, the change is in
  // place and only its surviving a power cut is in doubt. The number is the device error
  // whatever errno says, since "disk full" would claim that nothing was written.
  auto inPlace = [&]() {
    throw KorvanelError(errnum::deviceIo, location, directory + ": not synced").markChangeInPlace();
  };
  FileDescriptor dir(openRetrying(directory, O_RDONLY | O_DIRECTORY));
  if (dir.get() < 0) inPlace();
  if (!fsyncRetrying(dir.get())) {
    // Some file systems cannot sync a directory at all; that is no failure of ours.
    if (errno == EINVAL || errno == ENOTSUP) return;
    inPlace();
  }
}

void PosixFiles::replaceWith(const std::string& givenTarget, int location,
                             const std::function<bool(int)>& writeContent) {
  const std::string target = resolveLinks(givenTarget, location);
  const std::string directory = directoryOf(target);
  struct stat old {};
  bool hadOld = ::stat(target.c_str(), &old) == 0;
  if (hadOld && !S_ISREG(old.st_mode)) failNotPlain(location, target);
  if (hadOld) requirePermitsWriting(target, old.st_mode, location);

  const std::string temporary = directory + "/" + temporaryNameFor(target);
  // 0666 here lets the kernel apply the umask to a new file. A leftover of the same name
  // is from a run that was killed: it is removed (unlink never follows a link, and
  // refuses a directory) and the exclusive create tried once more.
  int rawFd = openRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (rawFd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) {
    rawFd = openRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
  }
  if (rawFd < 0) fail(errno, location, temporary);
  FileDescriptor fd(rawFd);

  auto abandon = [&](int err) {
    fd.close();
    ::unlink(temporary.c_str());
    fail(err, location, target);
  };

  if (hadOld && ::fchmod(fd.get(), old.st_mode & 07777) != 0) abandon(errno);
  if (!writeContent(fd.get())) abandon(errno);
  if (!fsyncRetrying(fd.get())) abandon(errno);
  if (fd.close() != 0) {
    int err = errno;
    ::unlink(temporary.c_str());
    fail(err, location, target);
  }
  if (sysRename(temporary.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temporary.c_str());
    fail(err, location, target);
  }
  // The new content is in place; a failure here is still reported, because the rename
  // might not survive a power cut.
  syncDirectory(directory, location);
}

void PosixFiles::replace(std::string_view name, std::string_view content, int location) {
  replaceWith(pathOf(diskNameFor(name, location)), location,
              [&](int fd) { return writeAll(fd, content); });
}

namespace {

// Holds the produced bytes and writes them to the temporary's descriptor a large piece at
// a time; a failed write throws, and the replace then removes the temporary.
class DescriptorSink : public FileSink {
 public:
  DescriptorSink(int fd, int location, std::function<bool(int, std::string_view)> writeAll)
      : fd_(fd), location_(location), writeAll_(std::move(writeAll)) {
    held_.reserve(kPieceSize);
  }

  void write(std::string_view bytes) override {
    if (held_.size() + bytes.size() > kPieceSize) flush();
    if (bytes.size() >= kPieceSize) {
      send(bytes);
    } else {
      held_.append(bytes);
    }
  }
  void flush() override {
    send(held_);
    held_.clear();
  }

 private:
  void send(std::string_view bytes) {
    if (!bytes.empty() && !writeAll_(fd_, bytes)) fail(errno, location_);
  }

  int fd_;
  int location_;
  std::function<bool(int, std::string_view)> writeAll_;
  std::string held_;
};

}  // namespace

void PosixFiles::replaceStreamed(std::string_view name, int location,
                                 const std::function<void(FileSink&)>& produce) {
  // What `produce` threw, kept while the replace removes its temporary, then thrown on.
  std::exception_ptr thrown;
  try {
    replaceWith(pathOf(diskNameFor(name, location)), location, [&](int fd) {
      try {
        DescriptorSink sink(fd, location,
                            [this](int to, std::string_view bytes) { return writeAll(to, bytes); });
        produce(sink);
        sink.flush();
        return true;
      } catch (...) {
        thrown = std::current_exception();
        return false;
      }
    });
  } catch (const KorvanelError&) {
    if (thrown) std::rethrow_exception(thrown);
    throw;
  }
}

void PosixFiles::copy(std::string_view source, std::string_view target, int location) {
  const std::string from = pathOf(diskNameFor(source, location));
  struct stat info {};
  FileDescriptor in(openPlainFile(from, O_RDONLY, location, info));
  std::vector<char> buffer(kPieceSize);
  replaceWith(pathOf(diskNameFor(target, location)), location, [&](int fd) {
    for (;;) {
      ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      if (!writeAll(fd, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return false;
    }
  });
}

void PosixFiles::append(std::string_view name, std::string_view content, int location) {
  const std::string diskName = diskNameFor(name, location);
  const std::string path = pathOf(diskName);
  // Never O_CREAT: a data file that another program removed must not come back holding
  // only the new record, to be taken for the whole file at the next start.
  struct stat info {};
  FileDescriptor fd(openPlainFile(path, O_RDWR | O_APPEND, location, info));
  const off_t oldLength = info.st_size;
  requirePermitsWriting(path, info.st_mode, location);

  DataEnd end;
  if (oldLength > 0 && !scanForEndMark(fd.get(), oldLength, end)) fail(errno, location, path);
  if (end.damaged) {
    // A record behind data that are never read would be lost without a word.
    throw KorvanelError(errnum::inputPastEnd, location, path + ": damaged after its end mark")
        .inFile(diskName);
  }
  if (end.mark >= 0) {
    // Anything written after an end-of-file mark would never be read back; the file is
    // written anew without the mark and what follows it, all or nothing as well.
    const std::string separator = separatorAfter(end.mark, end.last);
    std::vector<char> buffer(kPieceSize);
    replaceWith(path, location, [&](int out) {
      for (off_t from = 0; from < end.mark;) {
        const auto want = static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(buffer.size()), end.mark - from));
        if (!preadAll(fd.get(), buffer.data(), want, from)) return false;
        if (!writeAll(out, std::string_view(buffer.data(), want))) return false;
        from += static_cast<off_t>(want);
      }
      return writeAll(out, separator) && writeAll(out, content);
    });
    return;
  }

  auto undo = [&](int err) {
    // Cut back to the old length so no half record is left behind. When even that fails,
    // the caller must know that the file's end holds a fragment.
    struct stat now {};
    const bool grew = ::fstat(fd.get(), &now) != 0 || now.st_size != oldLength;
    if (grew && sysFtruncate(fd.get(), oldLength) != 0) {
      throw KorvanelError(errorNumberFromErrno(err), location, path + ": end damaged")
          .markEndDamaged();
    }
    if (grew) fsyncRetrying(fd.get());
    fail(err, location, path);
  };

  std::string data = separatorAfter(oldLength, end.last);
  data.append(content);
  if (!writeAll(fd.get(), data)) undo(errno);
  if (!fsyncRetrying(fd.get())) undo(errno);
  if (fd.close() != 0) {
    // The data were synced before the close; they are in the file. As after a failed
    // directory sync, the device error: "disk full" would say nothing was written.
    throw KorvanelError(errnum::deviceIo, location, path + ": not closed").markChangeInPlace();
  }
}

std::optional<FileIdentity> PosixFiles::identify(std::string_view name, int location) {
  requireValidName(name, location);
  const auto diskName = find(name);
  if (!diskName) return std::nullopt;
  const std::string path = pathOf(*diskName);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // A link whose target is gone leaves no file to read.
    if (errno == ENOENT) return std::nullopt;
    fail(errno, location, path);
  }
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino), static_cast<long long>(info.st_size),
                      static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                          static_cast<long long>(info.st_mtim.tv_nsec)};
}

void PosixFiles::truncate(std::string_view name, long long length, int location) {
  const std::string path = pathOf(diskNameFor(name, location));
  struct stat info {};
  FileDescriptor fd(openPlainFile(path, O_WRONLY | O_APPEND, location, info));
  if (info.st_size <= static_cast<off_t>(length)) return;
  if (sysFtruncate(fd.get(), length) != 0) fail(errno, location, path);
  if (!fsyncRetrying(fd.get())) fail(errno, location, path);
  if (fd.close() != 0) fail(errno, location, path);
}

void PosixFiles::requireWritable(std::string_view name, int location) {
  const std::string path = resolveLinks(pathOf(diskNameFor(name, location)), location);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) fail(errno, location, path);
  if (!S_ISREG(info.st_mode)) failNotPlain(location, path);
  requirePermitsWriting(path, info.st_mode, location);
  // A replace creates its temporary beside the file.
  const std::string directory = directoryOf(path);
  if (::access(directory.c_str(), W_OK) != 0) fail(errno, location, directory);
}

void PosixFiles::createIfMissing(std::string_view name, int location) {
  requireValidName(name, location);
  if (find(name)) return;
  std::string path = pathOf(name);
  FileDescriptor fd(openRetrying(path, O_WRONLY | O_CREAT | O_EXCL, 0666));
  if (fd.get() < 0) {
    if (errno == EEXIST) return;  // someone made it meanwhile; it is never truncated
    fail(errno, location, path);
  }
  if (fd.close() != 0) fail(errno, location, path);
  syncDirectory(directory_, location);
}

void PosixFiles::remove(std::string_view name, int location) {
  std::string path = pathOf(diskNameFor(name, location));
  if (::unlink(path.c_str()) != 0) fail(errno, location, path);
  syncDirectory(directory_, location);
}

std::string PosixFiles::directoryPath() {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(directory_, ec);
  if (ec) return directory_;
  return absolute.lexically_normal().string();
}

void PosixFiles::removeStaleTemporaries(std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (!validName(name)) continue;
    for (const std::string& spelling : {std::string(name), upperCase(name)}) {
      const std::string path = pathOf(temporaryNameFor(spelling));
      struct stat info {};
      if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
  }
}

long PosixFiles::sysWrite(int fd, const char* data, std::size_t size) {
  return static_cast<long>(::write(fd, data, size));
}

int PosixFiles::sysFsync(int fd) {
  return ::fsync(fd);
}

int PosixFiles::sysRename(const char* from, const char* to) {
  return ::rename(from, to);
}

int PosixFiles::sysFtruncate(int fd, long long length) {
  return ::ftruncate(fd, static_cast<off_t>(length));
}

}  // namespace korvanel
