#include "platform/locale_encoding.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>

namespace korvanel {

bool currentLocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool environmentLocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  // A locale the system does not have leaves the character type as it was: not UTF-8.
  const bool utf8 = std::setlocale(LC_CTYPE, "") != nullptr && currentLocaleIsUtf8();
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

}  // namespace korvanel
