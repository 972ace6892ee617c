#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvanel {

// The one place that touches the file system. Names are looked up in the data directory
// without regard to case: an existing KORVANEL.DAT is read, replaced, appended to and
// deleted under its own name, never beside a lower-case twin. Every failure is thrown as
// a KorvanelError carrying the caller's location number.
class Files {
 public:
  virtual ~Files() = default;

  // The name the file has on disk, when a file matches `name` without regard to case.
  virtual std::optional<std::string> find(std::string_view name) = 0;
  bool exists(std::string_view name) { return find(name).has_value(); }

  // The whole content (files of this program are small; a file larger than a generous
  // cap is refused as out of memory rather than read).
  virtual std::string read(std::string_view name, int location) = 0;

  // Up to `length` bytes from `offset` (fewer at the end of the file).
  virtual std::string readAt(std::string_view name, long long offset, std::size_t length,
                             int location) = 0;

  // Creates or replaces the file atomically: the whole old or the whole new content
  // survives any failure. A new file gets 0666 less the umask, a replaced one keeps its
  // permissions.
  virtual void replace(std::string_view name, std::string_view content, int location) = 0;

  // Appends all or nothing. A file that does not end with CR LF gets one first, so the
  // old last line stays whole.
  virtual void append(std::string_view name, std::string_view content, int location) = 0;

  // Creates an empty file when none exists; an existing file is never touched.
  virtual void createIfMissing(std::string_view name, int location) = 0;

  virtual void remove(std::string_view name, int location) = 0;

  // The data directory's full path, for display.
  virtual std::string directoryPath() = 0;
};

}  // namespace korvanel
