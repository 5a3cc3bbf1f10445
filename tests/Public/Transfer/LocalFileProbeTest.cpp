#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Transfer/LocalFileProbe.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

class LocalFileProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::WriteFile(File(), "content");
    std::filesystem::create_directories(dir_.File("folder"));
  }
  std::string File() const { return dir_.File("file.txt"); }
  std::wstring FileW() const { return plat::FromUtf8(File()); }

  support::TempDir dir_;
};

// Another descriptor open for writing, of this process too, makes the file busy; readers
// do not, nor does a descriptor closed again.
TEST_F(LocalFileProbeTest, WritersMakeTheFileBusy) {
  struct Case {
    const char* name;
    int flags;
    int expected;
  };
  for (const Case& c : {Case{"reader", O_RDONLY, LOCAL_FILE_OK}, Case{"writer", O_WRONLY, LOCAL_FILE_IN_USE},
                        Case{"reader and writer", O_RDWR, LOCAL_FILE_IN_USE},
                        Case{"appender", O_WRONLY | O_APPEND, LOCAL_FILE_IN_USE}}) {
    const int fd = open(File().c_str(), c.flags);
    ASSERT_GE(fd, 0) << c.name;
    EXPECT_EQ(ProbeLocalFile(FileW()), c.expected) << c.name;
    close(fd);
    EXPECT_EQ(ProbeLocalFile(FileW()), LOCAL_FILE_OK) << c.name;
  }
}

// A write lock on an open file description is seen even when its holder opened the file
// for reading only.
TEST_F(LocalFileProbeTest, WriteLockMakesTheFileBusy) {
  const int fd = open(File().c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 2;
  lock.l_len = 1;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_EQ(ProbeLocalFile(FileW()), LOCAL_FILE_IN_USE);
  lock.l_type = F_UNLCK;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  close(fd);
  EXPECT_EQ(ProbeLocalFile(FileW()), LOCAL_FILE_OK);
}

TEST_F(LocalFileProbeTest, MissingAndFolderPaths) {
  EXPECT_EQ(CheckLocalPath(FileW()), LOCAL_FILE_OK);
  EXPECT_EQ(CheckLocalPath(plat::FromUtf8(dir_.File("gone.txt"))), LOCAL_FILE_MISSING);
  EXPECT_EQ(CheckLocalPath(plat::FromUtf8(dir_.File("file.txt/below"))), LOCAL_FILE_MISSING);
  EXPECT_EQ(ProbeLocalFile(plat::FromUtf8(dir_.File("gone.txt"))), LOCAL_FILE_MISSING);
  EXPECT_EQ(ProbeLocalFile(plat::FromUtf8(dir_.File("folder"))), LOCAL_FILE_OK);
}

TEST_F(LocalFileProbeTest, UnreadableFileIsDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::filesystem::permissions(File(), std::filesystem::perms::none);
  EXPECT_EQ(ProbeLocalFile(FileW()), LOCAL_FILE_DENIED);
}

}  // namespace
