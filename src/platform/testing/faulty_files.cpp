/*
 * Each overridden call first counts itself and asks shouldFail whether it is the armed one; if so
 * it sets errno and returns -1 without touching the file, otherwise the PosixFiles version runs.
 * failAt restarts the counts, so arm it just before the step under test.
 */
#include "platform/testing/faulty_files.hpp"

#include <algorithm>
#include <cerrno>

namespace korvanel::testing {

void FaultyFiles::failAt(Call call, int nth, int err) {
  call_ = call;
  nth_ = nth;
  err_ = err;
  fired_ = false;
  writes_ = fsyncs_ = renames_ = truncates_ = 0;
}

// The counts and fired_ stay readable afterwards.
void FaultyFiles::disarm() {
  nth_ = 0;
  writeLimit_ = 0;
  interruptions_ = 0;
  truncateErr_ = 0;
}

bool FaultyFiles::shouldFail(Call call, int count) {
  if (nth_ > 0 && call == call_ && count == nth_) {
    fired_ = true;
    errno = err_;
    return true;
  }
  return false;
}

// Interrupted calls are not counted: after interruptWrites(2) and failAt(Call::write, 1, e), the
// third call fails with e.
long FaultyFiles::sysWrite(int fd, const char* data, std::size_t size) {
  if (interruptions_ > 0) {
    --interruptions_;
    errno = EINTR;
    return -1;
  }
  if (shouldFail(Call::write, ++writes_)) return -1;
  if (writeLimit_ > 0) size = std::min(size, writeLimit_);
  return PosixFiles::sysWrite(fd, data, size);
}

int FaultyFiles::sysFsync(int fd) {
  if (shouldFail(Call::fsync, ++fsyncs_)) return -1;
  return PosixFiles::sysFsync(fd);
}

int FaultyFiles::sysRename(const char* from, const char* to) {
  if (shouldFail(Call::rename, ++renames_)) return -1;
  return PosixFiles::sysRename(from, to);
}

}  // namespace korvanel::testing

namespace korvanel::testing {

int FaultyFiles::sysFtruncate(int fd, long long length) {
  if (shouldFail(Call::truncate, ++truncates_)) return -1;
  if (truncateErr_ != 0) {
    errno = truncateErr_;
    return -1;
  }
  return PosixFiles::sysFtruncate(fd, length);
}

}  // namespace korvanel::testing
