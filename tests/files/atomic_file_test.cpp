// Files written to the side: the name holds the old file or the whole new
// one, never a part, whatever fails on the way.
#include "files/atomic_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/program_run.h"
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
  const mode_t mask = ::umask(022);  // the older file's mode, which the new one keeps
  std::ofstream("LIST.TXT") << "older list, longer than the new one";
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

// Runs `body` in a child process and gives back the text it returned. When
// the tests run as root the child first becomes the unprivileged user 65534
// (nobody): root may write a file whatever its mode, so a read-only file
// would prove nothing. Empty when the child could not give up root.
std::optional<std::string> runAsAnOrdinaryUser(const std::function<std::string()>& body) {
  testing::Command child;
  child.inChild = [&] {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(2);
    }
    ::umask(022);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& error) {
      result = std::string("exception: ") + error.what();
    }
    const bool sent =
        ::write(STDOUT_FILENO, result.data(), result.size()) == static_cast<ssize_t>(result.size());
    ::_exit(sent ? 0 : 3);  // no destructors: the folder belongs to the parent
  };
  const testing::ProgramRun run = testing::run(child);
  if (run.status != 0) return std::nullopt;
  return run.out;
}

// What the older file of a list's name was is kept: its permission bits,
// its hard links, and a read-only file, which is refused with the reason an
// open for writing would give.
TEST_F(AtomicFileTest, TheOlderFilesModeLinksAndProtectionAreKept) {
  const struct {
    const char* what;
    int olderMode;  // -1: no older file
    bool hardLink;  // the older file also has the name OTHER.TXT
    int error;      // 0: the new content is in place
    mode_t mode;    // of LIST.TXT afterwards
  } cases[] = {
      {"a new name gets 0666 less the umask", -1, false, 0, 0644},
      {"a private file stays private", 0600, false, 0, 0600},
      {"a file the group writes stays so", 0664, false, 0, 0664},
      {"an executable stays one", 0750, false, 0, 0750},
      {"a read-only file is refused", 0444, false, EACCES, 0444},
      {"a hard link stays shared", 0600, true, 0, 0600},
      {"a read-only hard link is refused", 0444, true, EACCES, 0444},
  };
  fs::permissions(folder.path(), fs::perms::all);  // the ordinary user works here
  int index = 0;
  for (const auto& c : cases) {
    const std::string dir = "case" + std::to_string(index++);
    const std::optional<std::string> error = runAsAnOrdinaryUser([&] {
      fs::create_directory(dir);
      if (c.olderMode >= 0) {
        std::ofstream(dir + "/LIST.TXT") << "older";
        fs::permissions(dir + "/LIST.TXT", static_cast<fs::perms>(c.olderMode));
        if (c.hardLink) fs::create_hard_link(dir + "/LIST.TXT", dir + "/OTHER.TXT");
      }
      try {
        AtomicFile file(dir + "/LIST.TXT");
        file.write("new list");
        file.commit();
        return std::string("0");
      } catch (const std::system_error& failure) {
        return std::to_string(failure.code().value());
      }
    });
    if (!error) GTEST_SKIP() << "cannot run as the unprivileged user 65534";
    EXPECT_EQ(*error, std::to_string(c.error)) << c.what;
    const std::string list = dir + "/LIST.TXT";
    EXPECT_EQ(readBytes(list), c.error == 0 ? "new list" : "older") << c.what;
    struct stat listStatus {};
    ASSERT_EQ(::stat(list.c_str(), &listStatus), 0) << c.what;
    EXPECT_EQ(listStatus.st_mode & 07777, c.mode) << c.what;
    std::vector<std::string> expectedNames = {"LIST.TXT"};
    if (c.hardLink) {
      struct stat otherStatus {};
      ASSERT_EQ(::stat((dir + "/OTHER.TXT").c_str(), &otherStatus), 0) << c.what;
      EXPECT_EQ(otherStatus.st_ino, listStatus.st_ino) << c.what;
      EXPECT_EQ(listStatus.st_nlink, 2u) << c.what;
      EXPECT_EQ(readBytes(dir + "/OTHER.TXT"), readBytes(list)) << c.what;
      expectedNames.push_back("OTHER.TXT");
    }
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expectedNames) << c.what;
  }
}

// The temporary's name is the target's between a dot and 7 more characters;
// a target's name near the longest the file system takes still works, the
// temporary's name cut short (at a whole UTF-8 character), and a longer one
// fails as creating it would.
TEST_F(AtomicFileTest, ANameNearTheLongestTheFileSystemTakesWorks) {
  const long longest = ::pathconf(".", _PC_NAME_MAX);
  ASSERT_GT(longest, 16);
  const auto most = static_cast<std::size_t>(longest);
  std::string eAcute;  // é repeated, two bytes each, up to the longest name
  while (eAcute.size() + 2 <= most) eAcute += "\xC3\xA9";
  const struct {
    std::string name;
    int error;
  } cases[] = {
      {std::string(most - 8, 'A'), 0},  // the longest with a whole temporary's name
      {std::string(most - 7, 'A'), 0},
      {std::string(most - 4, 'A'), 0},
      {std::string(most, 'A'), 0},
      {eAcute + "X", 0},
      {std::string(most + 1, 'A'), ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    try {
      AtomicFile file(c.name);
      const std::string temporary = file.temporary().filename().string();
      EXPECT_LE(temporary.size(), most);
      // What stands between the dot and the suffix is a whole start of the name.
      const std::string kept = temporary.substr(1, temporary.size() - 8);
      EXPECT_EQ(c.name.substr(0, kept.size()), kept);
      EXPECT_TRUE(kept.size() == c.name.size() ||
                  (static_cast<unsigned char>(c.name[kept.size()]) & 0xC0) != 0x80);
      file.write("list");
      file.commit();
      EXPECT_EQ(c.error, 0) << c.name.size() << " bytes";
      EXPECT_EQ(readBytes(c.name), "list");
      fs::remove(c.name);
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), c.error) << c.name.size() << " bytes";
    }
  }
  EXPECT_TRUE(names().empty());
}

// The signal handler's cleanup knows a fixed number of temporaries; a file
// beyond them is refused rather than left out of the cleanup.
TEST_F(AtomicFileTest, EveryPendingTemporaryIsCleanedUpOrTheFileRefused) {
  std::vector<std::unique_ptr<AtomicFile>> files;
  for (int i = 0; i < kMostPendingFiles; ++i) {
    files.push_back(std::make_unique<AtomicFile>(std::to_string(i) + ".TXT"));
  }
  try {
    AtomicFile oneMore("MORE.TXT");
    ADD_FAILURE() << "a temporary that the cleanup does not know";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EMFILE);
  }
  EXPECT_EQ(names().size(), static_cast<std::size_t>(kMostPendingFiles));
  removePendingTemporaryFiles();
  EXPECT_TRUE(names().empty());
  files.pop_back();  // a place freed is taken again
  AtomicFile again("AGAIN.TXT");
  again.commit();
  EXPECT_EQ(names(), std::vector<std::string>{"AGAIN.TXT"});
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
