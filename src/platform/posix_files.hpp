#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/files.hpp"

namespace korvanel {

// Files in one directory of the real file system. Every open is non-blocking and checked
// to be a plain file. Replacing writes a temporary file in the same directory (a name the
// case-blind look-up can never match), fsyncs it, renames it over the old file and fsyncs
// the directory; a file that is a symbolic link has its target replaced, in the target's
// directory, and the link stays. Appending opens with O_APPEND (so a file the system
// keeps append-only takes it) and cuts the file back to its old length when a write or
// the fsync fails; a last line ended by a lone LF counts as ended. Appending to a file whose
// data end at an end-of-file mark (Ctrl-Z) with only blanks and line ends after it
// rewrites it whole without the mark, since nothing behind it would ever be read; when
// anything else follows the mark the append is refused with error 62.
class PosixFiles : public Files {
 public:
  explicit PosixFiles(std::string directory);

  std::optional<std::string> find(std::string_view name) override;
  std::string read(std::string_view name, int location) override;
  std::string readAt(std::string_view name, long long offset, std::size_t length,
                     int location) override;
  std::unique_ptr<FileStream> openStream(std::string_view name, int location) override;
  void replace(std::string_view name, std::string_view content, int location) override;
  void replaceStreamed(std::string_view name, int location,
                       const std::function<void(FileSink&)>& produce) override;
  void copy(std::string_view source, std::string_view target, int location) override;
  void append(std::string_view name, std::string_view content, int location) override;
  std::optional<FileIdentity> identify(std::string_view name, int location) override;
  void truncate(std::string_view name, long long length, int location) override;
  void requireWritable(std::string_view name, int location) override;
  void createIfMissing(std::string_view name, int location) override;
  void remove(std::string_view name, int location) override;
  std::string directoryPath() override;

  // Removes the temporary files a crashed run left behind for the files `names` (each
  // as written and in capitals), without reading the directory: the temporary of any
  // other name goes when that file is written next.
  void removeStaleTemporaries(std::span<const std::string_view> names);

  const std::string& directory() const { return directory_; }

 protected:
  // The system calls that can fail part-way, so a test double can inject failures.
  virtual long sysWrite(int fd, const char* data, std::size_t size);
  virtual int sysFsync(int fd);
  virtual int sysRename(const char* from, const char* to);
  virtual int sysFtruncate(int fd, long long length);

 private:
  std::string pathOf(std::string_view diskName) const;
  // The on-disk name of an existing case variant, else the name as given.
  std::string diskNameFor(std::string_view name, int location);
  // Writes everything, retrying short writes and EINTR; false with errno set on failure.
  bool writeAll(int fd, std::string_view data);
  bool fsyncRetrying(int fd);
  // After a change is in `directory`; a failure throws 57 marked as in place.
  void syncDirectory(const std::string& directory, int location);
  // The atomic replace of the file at `target` with what `writeContent` writes to the
  // temporary's descriptor (false with errno set on failure).
  void replaceWith(const std::string& target, int location,
                   const std::function<bool(int)>& writeContent);

  // A name is asked for as written and in capitals (the lowest of its case variants)
  // first; only a name found neither way needs the directory listing. What a listing
  // found is kept, so a directory with many other files is read again only when it
  // changed: per name stem (the name up to its last dot, in lower case), the names found
  // in lower case with their spellings, valid while the directory's modification time is
  // the one seen before the listing.
  struct DirectoryStamp {
    timespec modified{};
    ino_t inode = 0;
    friend bool operator==(const DirectoryStamp& a, const DirectoryStamp& b) {
      return a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
             a.inode == b.inode;
    }
  };
  using Variants = std::map<std::string, std::set<std::string>>;
  std::optional<DirectoryStamp> stampNow() const;
  std::optional<std::string> findByListing(std::string_view name);

  std::string directory_;
  std::optional<DirectoryStamp> namesStamp_;
  std::unordered_map<std::string, Variants> variantsByStem_;
};

}  // namespace korvanel
