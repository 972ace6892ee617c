/*
 * Answers file calls from a map of names to bytes that the target fills before it runs the reader.
 * Both reads share one look-up that throws for an unknown name, and the calls that would change a
 * file all throw.
 */
#pragma once

// Files held in memory, for the fuzz targets whose readers take the Files service: the
// bytes under test stand in for one file, every write is refused.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "platform/error.hpp"
#include "platform/files.hpp"

namespace korvanel::fuzzing {

class MemoryFiles : public Files {
 public:
  // The transparent comparator lets a string_view be looked up without building a std::string.
  std::map<std::string, std::string, std::less<>> contents;

  // A missing name is an empty result here, not an error as in the reads.
  std::optional<std::string> find(std::string_view name) override {
    if (contents.find(name) == contents.end()) return std::nullopt;
    return std::string(name);
  }
  std::string read(std::string_view name, int location) override { return at(name, location); }
  std::string readAt(std::string_view name, long long offset, std::size_t length,
                     int location) override {
    const std::string& bytes = at(name, location);
    // Must precede the unsigned cast, which would turn -1 into a huge offset and yield an empty
    // string instead of the error.
    if (offset < 0) throw KorvanelError(errnum::badRecordNumber, location);
    // With 10 bytes, offset 8 and length 4 give the last 2; offset 10 gives none. Beyond the size,
    // substr itself would throw std::out_of_range.
    if (static_cast<unsigned long long>(offset) >= bytes.size()) return {};
    return bytes.substr(static_cast<std::size_t>(offset), length);
  }
  void replace(std::string_view, std::string_view, int location) override { refuse(location); }
  void append(std::string_view, std::string_view, int location) override { refuse(location); }
  void createIfMissing(std::string_view, int location) override { refuse(location); }
  void remove(std::string_view, int location) override { refuse(location); }
  std::string directoryPath() override { return "/memory"; }

 private:
  const std::string& at(std::string_view name, int location) {
    const auto it = contents.find(name);
    if (it == contents.end()) throw KorvanelError(errnum::fileNotFound, location);
    return it->second;
  }
  [[noreturn]] static void refuse(int location) {
    throw KorvanelError(errnum::permissionDenied, location);
  }
};

}  // namespace korvanel::fuzzing
