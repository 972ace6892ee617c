#pragma once

#include <string>

#include "platform/posix_files.hpp"

namespace korvanel::testing {

// Real files that fail on cue: the Nth write, fsync, rename or ftruncate (counted from 1 since the
// last arm) fails with the chosen errno, so tests can prove a failure part-way through a
// write loses nothing.
class FaultyFiles : public PosixFiles {
 public:
  enum class Call { write, fsync, rename, truncate };

  using PosixFiles::PosixFiles;

  // Fails the `nth` call of the kind from now on with `err`; other calls pass through.
  void failAt(Call call, int nth, int err);
  // Makes every write accept at most `bytes` bytes (short writes that still succeed).
  void limitWrites(std::size_t bytes) { writeLimit_ = bytes; }
  // Lets the next `count` writes fail with EINTR before they go through.
  void interruptWrites(int count) { interruptions_ = count; }
  void disarm();

  int writes() const { return writes_; }
  int fsyncs() const { return fsyncs_; }
  int renames() const { return renames_; }
  int truncates() const { return truncates_; }
  // Fails every ftruncate from now on with `err` (0: none), beside the one armed failure,
  // so that a failure and the cut-back after it can both fail.
  void failTruncates(int err) { truncateErr_ = err; }
  bool fired() const { return fired_; }

 protected:
  long sysWrite(int fd, const char* data, std::size_t size) override;
  int sysFsync(int fd) override;
  int sysRename(const char* from, const char* to) override;
  int sysFtruncate(int fd, long long length) override;

 private:
  bool shouldFail(Call call, int count);

  Call call_ = Call::write;
  int nth_ = 0;
  int err_ = 0;
  bool fired_ = false;
  int writes_ = 0;
  int fsyncs_ = 0;
  int renames_ = 0;
  int truncates_ = 0;
  int truncateErr_ = 0;
  std::size_t writeLimit_ = 0;
  int interruptions_ = 0;
};

}  // namespace korvanel::testing
