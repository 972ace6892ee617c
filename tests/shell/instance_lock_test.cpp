/*
 * Checks that a directory admits one InstanceLock at a time, and that the lock tells refusal by
 * another holder from failure to use the directory.
 */
#include "shell/instance_lock.hpp"

#include <gtest/gtest.h>

#include "platform/testing/test_platform.hpp"

namespace korvanel {
namespace {

TEST(InstanceLock, ASecondLockOnTheSameDirectoryIsRefusedUntilTheFirstEnds) {
  testing::TempDirectory dir;
  const std::string path = dir.path().string();
  {
    InstanceLock first(path);
    ASSERT_EQ(first.status(), InstanceLock::Status::Acquired);
    // The first lock is still in scope, so a second one must be refused even within the same
    // process.
    InstanceLock second(path);
    EXPECT_EQ(second.status(), InstanceLock::Status::Held);
    EXPECT_NE(second.message(path).find("already running in " + path), std::string::npos);
    // Another directory is not affected.
    testing::TempDirectory other;
    InstanceLock elsewhere(other.path().string());
    EXPECT_EQ(elsewhere.status(), InstanceLock::Status::Acquired);
  }
  // The locks of the block above have ended, which must free the directory.
  InstanceLock again(path);
  EXPECT_EQ(again.status(), InstanceLock::Status::Acquired);
  EXPECT_TRUE(dir.fileNames().empty()) << "the lock creates no file";
}

TEST(InstanceLock, AMissingDirectoryFailsWithItsReason) {
  testing::TempDirectory dir;
  const std::string path = (dir / "gone").string();
  // The directory "gone" was never created, so this is Failed and not Held.
  InstanceLock lock(path);
  EXPECT_EQ(lock.status(), InstanceLock::Status::Failed);
  EXPECT_NE(lock.message(path).find("cannot use the data directory"), std::string::npos);
  EXPECT_NE(lock.error(), 0);
}

}  // namespace
}  // namespace korvanel
