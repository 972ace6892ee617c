#pragma once

namespace korvanel {

// True when the character type of the current C locale is UTF-8.
bool currentLocaleIsUtf8();

// True when the locale the user's environment names (LC_ALL, LC_CTYPE, LANG) is UTF-8.
// Asked once at start-up; the program's own locale is left as it was.
bool environmentLocaleIsUtf8();

}  // namespace korvanel
