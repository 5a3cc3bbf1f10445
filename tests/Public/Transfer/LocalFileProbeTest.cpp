#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A child process that opens the file for writing (O_WRONLY, or a loop of opens and closes)
// once the parent writes to its pipe, and ends when the parent closes it.
class ChildWriter {
 public:
  ChildWriter(const std::string& path, bool loop) {
    if (pipe(go_) != 0) return;
    pid_ = fork();
    if (pid_ != 0) {
      close(go_[0]);
      return;
    }
    close(go_[1]);
    int fd = open(path.c_str(), O_WRONLY);
    char byte = 0;
    if (!loop) {
      while (read(go_[0], &byte, 1) > 0) {
      }
    }
    for (int i = 0; loop && i < 5000; ++i) {
      close(fd);
      fd = open(path.c_str(), O_WRONLY);
    }
    _exit(fd >= 0 ? 0 : 1);
  }
  ~ChildWriter() { Stop(); }

  // Waits for the child's end; true when it wrote as told.
  bool Stop() {
    if (pid_ <= 0) return false;
    close(go_[1]);
    int status = 0;
    const bool ok = waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = 0;
    return ok;
  }
  bool Started() const { return pid_ > 0; }

 private:
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// The lease and the scan of processes agree on a file another process holds open for
// writing, and again once it has closed it.
TEST_F(LocalFileProbeTest, LeaseAndScanAgree) {
  ChildWriter child(File(), false);
  ASSERT_TRUE(child.Started());
  const int fd = open(File().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  struct stat info {};
  ASSERT_EQ(fstat(fd, &info), 0);
  // The child's open is seen by both once it happened.
  for (int tries = 0; tries < 1000 && !HasLocalWriter(info.st_dev, info.st_ino, fd); ++tries) usleep(10000);
  if (HasWriterByLease(fd) < 0) GTEST_SKIP() << "no lease can be taken on this file system";
  EXPECT_EQ(HasWriterByLease(fd), 1);
  EXPECT_TRUE(HasLocalWriter(info.st_dev, info.st_ino, fd));
  EXPECT_EQ(ProbeLocalFile(FileW()), LOCAL_FILE_IN_USE);
  ASSERT_TRUE(child.Stop());
  EXPECT_EQ(HasWriterByLease(fd), 0);
  EXPECT_FALSE(HasLocalWriter(info.st_dev, info.st_ino, fd));
  EXPECT_EQ(ProbeLocalFile(FileW()), LOCAL_FILE_OK);
  close(fd);
}

// A writer that opens the file while the probe holds its lease delays its open for a moment
// and sends the break signal, which leaves this process running.
TEST_F(LocalFileProbeTest, WriterDuringTheLeaseEndsNothing) {
  const int fd = open(File().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  if (HasWriterByLease(fd) < 0) GTEST_SKIP() << "no lease can be taken on this file system";
  ChildWriter child(File(), true);
  ASSERT_TRUE(child.Started());
  for (int i = 0; i < 5000; ++i) HasWriterByLease(fd);
  EXPECT_TRUE(child.Stop());
  EXPECT_EQ(HasWriterByLease(fd), 0);
  close(fd);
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
