#include "platform/posix_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/error.hpp"

namespace korvanel {

namespace {

// Every file of the program is small; anything beyond this is refused before it is read
// so a wrong or hostile file can never exhaust memory.
constexpr std::size_t kReadCap = 16u * 1024u * 1024u;

// Starts with a dot, so the case-blind look-up of any of the program's names never
// matches a temporary and a listing hides it.
constexpr std::string_view kTemporaryPrefix = ".korvanel-tmp-";

constexpr char kEndOfFileMark = 26;

[[noreturn]] void fail(int err, int location, const std::string& detail = {}) {
  throw KorvanelError(errorNumberFromErrno(err), location, detail);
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

bool isBlankOrLineEnd(char c) {
  return c == ' ' || c == '\r' || c == '\n';
}

// Reads the run of end-of-file marks, blanks and line ends the file ends with, backwards.
// `mark` is where the earliest mark in that run stands (-1 when there is none): the
// record reader stops there, so nothing may be appended behind it. `last` is the file's
// last byte. False with errno set when a read fails.
bool scanTail(int fd, off_t length, off_t& mark, char& last) {
  mark = -1;
  char chunk[4096];
  off_t end = length;
  while (end > 0) {
    const off_t from =
        end > static_cast<off_t>(sizeof chunk) ? end - static_cast<off_t>(sizeof chunk) : 0;
    const auto want = static_cast<std::size_t>(end - from);
    std::size_t got = 0;
    while (got < want) {
      ssize_t n = ::pread(fd, chunk + got, want - got, from + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) {
        errno = EIO;  // the file shrank while we looked at it
        return false;
      }
      got += static_cast<std::size_t>(n);
    }
    if (end == length) last = chunk[want - 1];
    for (std::size_t i = want; i-- > 0;) {
      if (chunk[i] == kEndOfFileMark) {
        mark = from + static_cast<off_t>(i);
      } else if (!isBlankOrLineEnd(chunk[i])) {
        return true;
      }
    }
    end = from;
  }
  return true;
}

std::string randomSuffix() {
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  auto seed =
      static_cast<unsigned long long>(device()) ^
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<unsigned long long>(::getpid()) << 20) ^ counter++;
  std::mt19937_64 generator(seed);
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += kAlphabet[generator() % (sizeof kAlphabet - 1)];
  return suffix;
}

}  // namespace

PosixFiles::PosixFiles(std::string directory) : directory_(std::move(directory)) {
  if (directory_.empty()) directory_ = ".";
}

std::string PosixFiles::pathOf(std::string_view diskName) const {
  return directory_ + "/" + std::string(diskName);
}

std::optional<std::string> PosixFiles::find(std::string_view name) {
  if (!validName(name)) return std::nullopt;
  DIR* dir = ::opendir(directory_.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view entryName(entry->d_name);
    if (entryName == name) {
      best = std::string(entryName);
      break;
    }
    // Lowest of several case variants, so the choice does not depend on directory order.
    if (equalIgnoringCase(entryName, name) && (!best || entryName < *best)) {
      best = std::string(entryName);
    }
  }
  ::closedir(dir);
  return best;
}

std::string PosixFiles::diskNameFor(std::string_view name, int location) {
  requireValidName(name, location);
  return find(name).value_or(std::string(name));
}

std::string PosixFiles::read(std::string_view name, int location) {
  std::string path = pathOf(diskNameFor(name, location));
  FileDescriptor fd(openRetrying(path, O_RDONLY));
  if (fd.get() < 0) fail(errno, location, path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail(errno, location, path);
  if (S_ISDIR(info.st_mode)) fail(EISDIR, location, path);
  if (info.st_size > static_cast<off_t>(kReadCap)) {
    throw KorvanelError(errnum::outOfMemory, location, path);
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, location, path);
    }
    if (n == 0) break;
    // The file may grow while it is read; the cap holds all the same.
    if (content.size() + static_cast<std::size_t>(n) > kReadCap) {
      throw KorvanelError(errnum::outOfMemory, location, path);
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

std::string PosixFiles::readAt(std::string_view name, long long offset, std::size_t length,
                               int location) {
  std::string path = pathOf(diskNameFor(name, location));
  if (offset < 0) throw KorvanelError(errnum::badRecordNumber, location, path);
  if (length > kReadCap) throw KorvanelError(errnum::outOfMemory, location, path);
  FileDescriptor fd(openRetrying(path, O_RDONLY));
  if (fd.get() < 0) fail(errno, location, path);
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

void PosixFiles::syncDirectory(int location) {
  FileDescriptor dir(openRetrying(directory_, O_RDONLY | O_DIRECTORY));
  if (dir.get() < 0) fail(errno, location, directory_);
  if (!fsyncRetrying(dir.get())) {
    // Some file systems cannot sync a directory at all; that is no failure of ours.
    if (errno == EINVAL || errno == ENOTSUP) return;
    fail(errno, location, directory_);
  }
}

void PosixFiles::replace(std::string_view name, std::string_view content, int location) {
  std::string target = pathOf(diskNameFor(name, location));

  struct stat old {};
  bool hadOld = ::stat(target.c_str(), &old) == 0;
  if (hadOld && S_ISDIR(old.st_mode)) fail(EISDIR, location, target);

  std::string temporary;
  int rawFd = -1;
  for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
    temporary = pathOf(std::string(kTemporaryPrefix) + randomSuffix());
    // 0666 here lets the kernel apply the umask to a new file.
    rawFd = openRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (rawFd < 0 && errno != EEXIST) fail(errno, location, temporary);
  }
  if (rawFd < 0) fail(EEXIST, location, temporary);
  FileDescriptor fd(rawFd);

  auto abandon = [&](int err) {
    fd.close();
    ::unlink(temporary.c_str());
    fail(err, location, target);
  };

  if (hadOld && ::fchmod(fd.get(), old.st_mode & 07777) != 0) abandon(errno);
  if (!writeAll(fd.get(), content)) abandon(errno);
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
  syncDirectory(location);
}

void PosixFiles::append(std::string_view name, std::string_view content, int location) {
  std::string diskName = diskNameFor(name, location);
  std::string path = pathOf(diskName);

  bool created = false;
  int rawFd = openRetrying(path, O_RDWR);
  if (rawFd < 0 && errno == ENOENT) {
    rawFd = openRetrying(path, O_RDWR | O_CREAT | O_EXCL, 0666);
    created = rawFd >= 0;
  }
  if (rawFd < 0) fail(errno, location, path);
  FileDescriptor fd(rawFd);

  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail(errno, location, path);
  off_t oldLength = info.st_size;

  std::string separator;
  if (oldLength > 0) {
    off_t mark = -1;
    char last = 0;
    if (!scanTail(fd.get(), oldLength, mark, last)) fail(errno, location, path);
    if (mark >= 0) {
      // Anything written after an end-of-file mark would never be read back; rewrite the
      // whole file without the mark and what follows it, which is all or nothing as well.
      fd.close();
      std::string old = read(diskName, location);
      old.resize(std::min(old.size(), static_cast<std::size_t>(mark)));
      if (!old.empty() && old.back() != '\n') old += old.back() == '\r' ? "\n" : "\r\n";
      old.append(content);
      replace(diskName, old, location);
      return;
    }
    if (last == '\r') {
      separator = "\n";
    } else if (last != '\n') {
      separator = "\r\n";
    }
  }

  auto undo = [&](int err) {
    // Cut back to the old length so no half record is left behind.
    if (created) {
      ::unlink(path.c_str());
    } else if (::ftruncate(fd.get(), oldLength) == 0) {
      fsyncRetrying(fd.get());
    }
    fail(err, location, path);
  };

  if (::lseek(fd.get(), oldLength, SEEK_SET) < 0) undo(errno);
  std::string data = separator;
  data.append(content);
  if (!writeAll(fd.get(), data)) undo(errno);
  if (!fsyncRetrying(fd.get())) undo(errno);
  if (fd.close() != 0) fail(errno, location, path);
  if (created) syncDirectory(location);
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
  syncDirectory(location);
}

void PosixFiles::remove(std::string_view name, int location) {
  std::string path = pathOf(diskNameFor(name, location));
  if (::unlink(path.c_str()) != 0) fail(errno, location, path);
  syncDirectory(location);
}

std::string PosixFiles::directoryPath() {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(directory_, ec);
  if (ec) return directory_;
  return absolute.lexically_normal().string();
}

void PosixFiles::removeStaleTemporaries() {
  DIR* dir = ::opendir(directory_.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view entryName(entry->d_name);
    if (entryName.starts_with(kTemporaryPrefix)) stale.emplace_back(entryName);
  }
  ::closedir(dir);
  for (const auto& n : stale) {
    std::string path = pathOf(n);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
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

}  // namespace korvanel
