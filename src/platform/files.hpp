#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvanel {

// What tells one version of a file from another without reading it: the device and
// inode it lives on, its size and its modification time. Another program that deletes,
// rewrites, appends to or cuts the file changes at least one of them.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  long long size = 0;
  long long modified = 0;  // nanoseconds
  bool operator==(const FileIdentity&) const = default;
};

// An open file read from its start, piece by piece, so that a file of any size can be
// read without holding it in memory. Closed with the object.
class FileStream {
 public:
  virtual ~FileStream() = default;
  // Up to `size` bytes into `buffer`; 0 only at the end of the file. A failure throws a
  // KorvanelError at the location the stream was opened with.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Where the content of a file being replaced goes as it is produced. A failure throws a
// KorvanelError at the replacement's location.
class FileSink {
 public:
  virtual ~FileSink() = default;
  // Takes bytes; they reach the disk in large pieces.
  virtual void write(std::string_view bytes) = 0;
  // Sends the bytes held to the disk now, so that a full disk is told at once.
  virtual void flush() = 0;
};

// The one place that touches the file system. Names are looked up in the data directory
// without regard to case: an existing KORVANEL.DAT is read, replaced, appended to and
// deleted under its own name, never beside a lower-case twin. Every failure is thrown as
// a KorvanelError carrying the caller's location number. Only plain files are read or
// written: a directory, FIFO or device in that place is refused with error 75, and no
// call ever blocks on one.
class Files {
 public:
  virtual ~Files() = default;

  // The name the file has on disk, when a file matches `name` without regard to case.
  virtual std::optional<std::string> find(std::string_view name) = 0;
  bool exists(std::string_view name) { return find(name).has_value(); }

  // The whole content, for the small files (options, help index, error messages): a file
  // larger than a generous cap is refused with error 75 rather than read. Record files,
  // which may be of any size, are read with openStream.
  virtual std::string read(std::string_view name, int location) = 0;

  // Up to `length` bytes from `offset` (fewer at the end of the file).
  virtual std::string readAt(std::string_view name, long long offset, std::size_t length,
                             int location) = 0;

  // The file opened for reading from its start. This default reads through readAt, one
  // piece at a time; the real file system keeps the file open instead.
  virtual std::unique_ptr<FileStream> openStream(std::string_view name, int location);

  // Creates or replaces the file atomically: the whole old or the whole new content
  // survives any failure. A new file gets 0666 less the umask, a replaced one keeps its
  // permissions.
  virtual void replace(std::string_view name, std::string_view content, int location) = 0;

  // Creates or replaces the file atomically, as replace does, with what `produce` writes
  // into the sink while it runs: the checks and the temporary file come first (a failure
  // there is thrown before `produce` starts), the file takes its place when `produce`
  // returns. When `produce` or a write throws, the old file (or no file) stays as it was
  // and the exception goes on. This default holds the content in memory; the real file
  // system writes it into the temporary file as it comes.
  virtual void replaceStreamed(std::string_view name, int location,
                               const std::function<void(FileSink&)>& produce);

  // Replaces `target` with a copy of `source`, byte for byte, as atomically as replace.
  // This default holds the copy in memory; the real file system streams it.
  virtual void copy(std::string_view source, std::string_view target, int location);

  // Appends all or nothing to an existing file (a missing one is never created: 53). A
  // file that does not end with CR LF gets one first, so the old last line stays whole.
  // When a failed append cannot be cut back either, the error is marked endDamaged.
  virtual void append(std::string_view name, std::string_view content, int location) = 0;

  // The file's identity (a link's target's), or nothing when no file has the name. This
  // default, for files that live elsewhere than on a disk, stands for the content by its
  // size and a hash of it.
  virtual std::optional<FileIdentity> identify(std::string_view name, int location);

  // Cuts the file back to `length` bytes, synced; a file no longer than that is left alone.
  // This default rewrites it through replace.
  virtual void truncate(std::string_view name, long long length, int location);

  // Throws, as a write would, when the file could not be written: missing, not a plain
  // file, read-only, or (for a replace) in a directory where no file can be created. Lets
  // a change of two files refuse before it writes either.
  virtual void requireWritable(std::string_view name, int location);

  // Creates an empty file when none exists; an existing file is never touched.
  virtual void createIfMissing(std::string_view name, int location) = 0;

  virtual void remove(std::string_view name, int location) = 0;

  // The data directory's full path, for display.
  virtual std::string directoryPath() = 0;
};

}  // namespace korvanel
