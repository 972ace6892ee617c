/*
 * Translates the errno of a failed system call into the program's own error numbers, several
 * causes often sharing one.
 */
#include "platform/error.hpp"

#include <cerrno>

namespace korvanel {

int errorNumberFromErrno(int err) {
  switch (err) {
    // PosixFiles::append creates the file when it catches this number, so no other errno may share
    // it.
    case ENOENT:
      return errnum::fileNotFound;
    case ENOTDIR:
      return errnum::pathNotFound;
    // A quota or size limit stops a write as a full disk does: all give 61.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return errnum::diskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return errnum::permissionDenied;
    case EIO:
      return errnum::deviceIo;
    case ENAMETOOLONG:
      return errnum::badFileName;
    case EMFILE:
    case ENFILE:
      return errnum::tooManyFiles;
    case EBADF:
      return errnum::badFileNumber;
    case ENOMEM:
      return errnum::outOfMemory;
    case EBUSY:
    case ETXTBSY:
      return errnum::fileAlreadyOpen;
    case ENXIO:
    case ENODEV:
      return errnum::deviceUnavailable;
    case EISDIR:
    case ELOOP:
      return errnum::pathFileAccess;
    case EINVAL:
      return errnum::invalidArgument;
    default:
      // Any errno without a case, 0 included, becomes 57.
      return errnum::deviceIo;
  }
}

}  // namespace korvanel
