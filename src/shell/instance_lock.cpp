/*
 * Takes an exclusive flock on a directory, keeps the open descriptor as the lock for the object's
 * lifetime, and turns the outcome into a message for the user.
 */
#include "shell/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace korvanel {

InstanceLock::InstanceLock(const std::string& directory) {
  fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  int rc;
  // A signal can interrupt the call, so EINTR alone repeats it; any other failure ends the loop.
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    status_ = Status::Acquired;
    return;
  }
  // Saved before the close, which may change errno.
  error_ = errno;
  status_ = (error_ == EWOULDBLOCK) ? Status::Held : Status::Failed;
  ::close(fd_);
  fd_ = -1;
}

InstanceLock::~InstanceLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

std::string InstanceLock::message(const std::string& directory) const {
  switch (status_) {
    case Status::Acquired:
      return {};
    case Status::Held:
      return "KORVANEL is already running in " + directory +
             "; only one copy may use a data directory at a time.";
    case Status::Failed:
      break;
  }
  return "KORVANEL cannot use the data directory " + directory + ": " + std::strerror(error_);
}

}  // namespace korvanel
