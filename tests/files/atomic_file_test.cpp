// Files written to the side: the name holds the old file or the whole new
// one, never a part, whatever fails on the way.
#include "files/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "support/test_support.h"

namespace umbrarium::files {
namespace {

namespace fs = std::filesystem;
using umbrarium::testing::readBytes;

class AtomicFileTest : public ::testing::Test {
 protected:
  // The names in the folder, to see that no temporary is left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  umbrarium::testing::WorkFolder folder{"umbrarium-atomic"};
};

TEST_F(AtomicFileTest, CommitPutsTheWholeFileInPlaceWithTheUsualPermissions) {
  std::ofstream("LIST.TXT") << "older list, longer than the new one";
  const mode_t mask = ::umask(022);
  {
    AtomicFile file("LIST.TXT");
    EXPECT_EQ(file.temporary().parent_path(), fs::path());
    file.write("line 1\r\n");
    file.write(std::string(200000, 'x'));  // more than the buffer holds
    EXPECT_EQ(readBytes("LIST.TXT"), "older list, longer than the new one");
    file.commit();
    EXPECT_TRUE(file.temporary().empty());
  }
  ::umask(mask);
  EXPECT_EQ(readBytes("LIST.TXT"), "line 1\r\n" + std::string(200000, 'x'));
  EXPECT_EQ(fs::status("LIST.TXT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(names(), std::vector<std::string>{"LIST.TXT"});
}

// A symbolic link, a FIFO (which would block an open for writing) and a link
// to a device of that name are replaced by the new file; what they point to
// is left alone.
TEST_F(AtomicFileTest, WhatStandsAtTheNameIsReplacedNotWrittenThrough) {
  std::ofstream("elsewhere.txt") << "someone else's file";
  fs::create_symlink("elsewhere.txt", "LINK.TXT");
  ASSERT_EQ(::mkfifo("FIFO.TXT", 0644), 0);
  fs::create_symlink("/dev/full", "FULL.TXT");
  for (const char* name : {"LINK.TXT", "FIFO.TXT", "FULL.TXT"}) {
    AtomicFile file(name);
    file.write(name);
    file.commit();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
    EXPECT_EQ(readBytes(name), name);
  }
  EXPECT_EQ(readBytes("elsewhere.txt"), "someone else's file");
}

TEST_F(AtomicFileTest, AFileNotCommittedLeavesTheOlderOneAndNoTemporary) {
  std::ofstream("LIST.TXT") << "older";
  {
    AtomicFile file("LIST.TXT");
    file.write("new");
    EXPECT_TRUE(fs::exists(file.temporary()));
  }
  EXPECT_EQ(readBytes("LIST.TXT"), "older");
  AtomicFile file("NEW.TXT");
  file.write("new");
  file.abandon();
  EXPECT_EQ(names(), std::vector<std::string>{"LIST.TXT"});
}

TEST_F(AtomicFileTest, TheSignalHandlersCleanUpRemovesEveryPendingTemporary) {
  AtomicFile first("A.TXT");
  AtomicFile second("B.TXT");
  EXPECT_EQ(names().size(), 2u);
  removePendingTemporaryFiles();
  EXPECT_TRUE(names().empty());
}

// A write that fails, here on the file size limit (EFBIG, the way a full
// disk fails), removes the temporary and keeps the older file.
TEST_F(AtomicFileTest, AFailedWriteKeepsTheOlderFileAndTellsTheReason) {
  std::ofstream("LIST.TXT") << "older";
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  try {
    AtomicFile file("LIST.TXT");
    file.write(std::string(5000, 'x'));
    file.commit();  // the buffered bytes go out here
    ADD_FAILURE() << "the write did not fail";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EFBIG);
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(readBytes("LIST.TXT"), "older");
  EXPECT_EQ(names(), std::vector<std::string>{"LIST.TXT"});
}

// A real full disk: a small tmpfs, where only root may mount one.
TEST_F(AtomicFileTest, AFullDiskKeepsTheOlderFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  fs::create_directory("disk");
  if (::mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount tmpfs";
  std::ofstream("disk/LIST.TXT") << "older";
  try {
    AtomicFile file("disk/LIST.TXT");
    for (int i = 0; i < 100; ++i) file.write(std::string(1000, 'x'));
    file.commit();
    ADD_FAILURE() << "the disk did not fill";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOSPC);
  }
  EXPECT_EQ(readBytes("disk/LIST.TXT"), "older");
  EXPECT_EQ(std::distance(fs::directory_iterator("disk"), fs::directory_iterator()), 1);
  ::umount("disk");
}

}  // namespace
}  // namespace umbrarium::files
