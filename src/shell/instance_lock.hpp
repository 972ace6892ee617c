#pragma once

#include <string>

namespace korvanel {

// Keeps a second copy of the program out of a data directory, so that two copies never
// overwrite each other's changes. The lock is an advisory lock on the directory itself:
// no file is created, and the kernel drops it when the process ends, even after a crash.
class InstanceLock {
 public:
  enum class Status {
    Acquired,  // this process now owns the directory
    Held,      // another copy runs in the directory
    Failed,    // the directory could not be opened or locked (see error())
  };

  // Tries once and does not wait.
  explicit InstanceLock(const std::string& directory);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  Status status() const { return status_; }
  // The errno of a failure (0 otherwise).
  int error() const { return error_; }

  // A one-line explanation for the user when the lock was not acquired.
  std::string message(const std::string& directory) const;

 private:
  int fd_ = -1;
  Status status_ = Status::Failed;
  int error_ = 0;
};

}  // namespace korvanel
