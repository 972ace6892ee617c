/*
 * Checks that fitPath returns a path that fits as it is, and otherwise three dots followed by its
 * end.
 */
#include "ui/fit_path.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvanel {
namespace {

TEST(FitPath, ALongPathKeepsItsEndBehindDots) {
  struct Case {
    std::string path;
    int width;
    std::string shown;
  };
  // The path is 23 characters long, so width 23 still fits; at 20 the dots leave room for its last
  // 17.
  const Case cases[] = {
      {"/home/ann/korvanel-data", 70, "/home/ann/korvanel-data"},
      {"/home/ann/korvanel-data", 23, "/home/ann/korvanel-data"},
      {"/home/ann/korvanel-data", 20, "...ann/korvanel-data"},  // exactly 20 cells
      {"/srv/é", 10, "/srv/\x82"},                              // CP437 on the screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitPath(c.path, c.width), c.shown) << c.path << " in " << c.width;
  }
}

}  // namespace
}  // namespace korvanel
