#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace korvanel {

// Error numbers shown in the error box; the error-message file is keyed by them.
namespace errnum {
inline constexpr int invalidArgument = 5;
inline constexpr int overflow = 6;
inline constexpr int outOfMemory = 7;
inline constexpr int indexOutOfRange = 9;
inline constexpr int divisionByZero = 11;
inline constexpr int outOfTextSpace = 14;
inline constexpr int deviceTimeout = 24;
inline constexpr int deviceFault = 25;
inline constexpr int outOfPaper = 27;
inline constexpr int badFileNumber = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int badFileMode = 54;
inline constexpr int fileAlreadyOpen = 55;
inline constexpr int deviceIo = 57;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEnd = 62;
inline constexpr int badRecordNumber = 63;
inline constexpr int badFileName = 64;
inline constexpr int tooManyFiles = 67;
inline constexpr int deviceUnavailable = 68;
inline constexpr int permissionDenied = 70;
inline constexpr int diskNotReady = 71;
inline constexpr int diskMedia = 72;
inline constexpr int pathFileAccess = 75;
inline constexpr int pathNotFound = 76;
}  // namespace errnum

// The one failure type of the program: an error number and the fixed location number
// of the place where it arose (see error_locations.hpp). Thrown where the failure
// happens and caught only by the error trap or by code that expects that failure.
class KorvanelError : public std::runtime_error {
 public:
  KorvanelError(int number, int location, const std::string& detail = {})
      : std::runtime_error("error " + std::to_string(number) + " at " + std::to_string(location) +
                           (detail.empty() ? "" : ": " + detail)),
        number_(number),
        location_(location) {}

  int number() const { return number_; }
  int location() const { return location_; }

  // The change the failed call was making is on disk all the same: a rename, a new file
  // or a removal went through but the directory sync after it failed (so it may not
  // survive a power cut), or an append was synced but its close failed. A message must
  // then not say that the file was left as it was.
  bool changeInPlace() const { return changeInPlace_; }
  // False takes the mark back, for a change that has been undone since.
  KorvanelError& markChangeInPlace(bool inPlace = true) {
    changeInPlace_ = inPlace;
    return *this;
  }

  // What to do, when the error-message file's second line for the number would point
  // elsewhere (error 57 speaks of disks; on the printer's connection it must not).
  const std::string& advice() const { return advice_; }
  KorvanelError& withAdvice(std::string advice) {
    advice_ = std::move(advice);
    return *this;
  }

  // The program's name of the file the failure concerns ("korvanel.arc"; any case), where
  // the thrower knows it, so that the error box can say which file to see to.
  const std::string& file() const { return file_; }
  KorvanelError& inFile(std::string name) {
    file_ = std::move(name);
    return *this;
  }

  // A failed append could not be cut back to the file's old length either: part of what
  // was to be appended is left at the file's end.
  bool endDamaged() const { return endDamaged_; }
  KorvanelError& markEndDamaged() {
    endDamaged_ = true;
    return *this;
  }

 private:
  int number_;
  int location_;
  bool changeInPlace_ = false;
  std::string advice_;
  std::string file_;
  bool endDamaged_ = false;
};

// Maps an errno value to the program's error number.
int errorNumberFromErrno(int err);

}  // namespace korvanel
