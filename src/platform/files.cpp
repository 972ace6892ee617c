/*
 * Fallback bodies for the file operations that an implementation of Files need not supply itself,
 * built on its find, readAt and replace. Reading goes through a stream that asks readAt for one
 * piece after another. Operations that change a file gather the whole new content in memory first
 * and hand it to replace in one call, so a failure before that call leaves the target as it was.
 */
#include "platform/files.hpp"

#include <cstring>

namespace korvanel {

namespace {

// Reads through readAt, so that any Files gives a stream; each piece opens the file anew.
class PiecewiseStream : public FileStream {
 public:
  // The stream keeps a reference to files, which must outlive it.
  PiecewiseStream(Files& files, std::string name, int location)
      : files_(files), name_(std::move(name)), location_(location) {
    // Opening fails at once for a missing file, as a real open would.
    files_.readAt(name_, 0, 0, location_);
  }

  std::size_t read(char* buffer, std::size_t size) override {
    const std::string piece = files_.readAt(name_, offset_, size, location_);
    std::memcpy(buffer, piece.data(), piece.size());
    // Advances by what came back, not by what was asked: a 70000-byte file read in 65536-byte
    // pieces gives 65536, then 4464, then 0 at offset 70000.
    offset_ += static_cast<long long>(piece.size());
    return piece.size();
  }

 private:
  Files& files_;
  std::string name_;
  int location_;
  long long offset_ = 0;
};

}  // namespace

std::unique_ptr<FileStream> Files::openStream(std::string_view name, int location) {
  return std::make_unique<PiecewiseStream>(*this, std::string(name), location);
}

std::optional<FileIdentity> Files::identify(std::string_view name, int location) {
  // A missing file is an answer here, whereas opening the stream would throw.
  if (!exists(name)) return std::nullopt;
  auto stream = openStream(name, location);
  FileIdentity identity;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  char buffer[65536];
  while (std::size_t n = stream->read(buffer, sizeof buffer)) {
    identity.size += static_cast<long long>(n);
    for (std::size_t i = 0; i < n; ++i) {
      hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
    }
  }
  // The hash takes the place of a time, so a rewrite of equal size still shows; device and inode
  // stay 0.
  identity.modified = static_cast<long long>(hash);
  return identity;
}

void Files::truncate(std::string_view name, long long length, int location) {
  auto stream = openStream(name, location);
  std::string content;
  char buffer[65536];
  while (std::size_t n = stream->read(buffer, sizeof buffer)) content.append(buffer, n);
  // With length 4, a 4-byte file returns here unwritten and a 10-byte one keeps its first 4 bytes.
  if (static_cast<long long>(content.size()) <= length) return;
  content.resize(static_cast<std::size_t>(length));
  replace(name, content, location);
}

void Files::requireWritable(std::string_view name, int location) {
  readAt(name, 0, 0, location);
}

namespace {

class StringSink : public FileSink {
 public:
  void write(std::string_view bytes) override { content.append(bytes); }
  void flush() override {}
  std::string content;
};

}  // namespace

void Files::replaceStreamed(std::string_view name, int location,
                            const std::function<void(FileSink&)>& produce) {
  StringSink sink;
  produce(sink);
  // Reached only when produce returns; its exception passes by this call.
  replace(name, sink.content, location);
}

void Files::copy(std::string_view source, std::string_view target, int location) {
  auto stream = openStream(source, location);
  std::string content;
  char buffer[65536];
  while (std::size_t n = stream->read(buffer, sizeof buffer)) content.append(buffer, n);
  replace(target, content, location);
}

}  // namespace korvanel
