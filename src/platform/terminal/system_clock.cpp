/*
 * Reads the local wall clock afresh on each call and turns it into the date text or the seconds
 * value.
 */
#include "platform/terminal/system_clock.hpp"

#include <cstdio>

namespace korvanel::terminal {
namespace {

std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::string systemDateText(const std::tm& time) {
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 124 print as 01 and 2024.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", time.tm_mon + 1, time.tm_mday,
                time.tm_year + 1900);
  return text;
}

std::string SystemClock::date() {
  return systemDateText(localNow());
}

int SystemClock::seconds() {
  // A leap second (60) counts as 59, so callers always see 0-59.
  int s = localNow().tm_sec;
  return s > 59 ? 59 : s;
}

}  // namespace korvanel::terminal
