/*
 * Checks the File class against real files in a temporary folder: opening by disposition, access
 * and share mode, moving and cutting, and closing while another thread writes. Results are
 * compared as Windows-style codes, and in some cases also as the errno kept beside them. What the
 * object reports is often cross-checked by reading the file separately, so a call that returns the
 * right code but damages the content still fails. Operations need a successful Open first, and an
 * open object must be closed before it can be opened again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "FsTestSupport.h"
#include "plat/File.h"
#include "plat/FileSystem.h"
#include "plat/LastError.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "plat/Tick.h"
#include "support/TempHome.h"

using namespace plat;

namespace {

// One row of the disposition table: how to open, whether the file is there beforehand, and the
// code and content expected afterwards.
struct OpenCase {
  const char* name;
  FileAccess access;
  FileDisposition disposition;
  bool existsBefore;
  DWORD expected;
  const char* contentAfter;  // nullptr: no file afterwards
};

constexpr FileAccess R = FileAccess::Read;
constexpr FileAccess W = FileAccess::Write;
constexpr FileAccess RW = FileAccess::ReadWrite;

// The failing rows matter as much as the others: a refused open must leave "old" untouched and
// must not create a missing file. The last row shows that truncating needs write access.
const OpenCase kOpenCases[] = {
    {"CreateNew on missing", W, FileDisposition::CreateNew, false, ERROR_SUCCESS, ""},
    {"CreateNew on existing", W, FileDisposition::CreateNew, true, ERROR_FILE_EXISTS, "old"},
    {"CreateAlways on missing", W, FileDisposition::CreateAlways, false, ERROR_SUCCESS, ""},
    {"CreateAlways on existing", RW, FileDisposition::CreateAlways, true, ERROR_SUCCESS, ""},
    {"OpenExisting on missing", R, FileDisposition::OpenExisting, false, ERROR_FILE_NOT_FOUND, nullptr},
    {"OpenExisting on existing", R, FileDisposition::OpenExisting, true, ERROR_SUCCESS, "old"},
    {"OpenAlways on missing", RW, FileDisposition::OpenAlways, false, ERROR_SUCCESS, ""},
    {"OpenAlways on existing", W, FileDisposition::OpenAlways, true, ERROR_SUCCESS, "old"},
    {"TruncateExisting on missing", W, FileDisposition::TruncateExisting, false, ERROR_FILE_NOT_FOUND, nullptr},
    {"TruncateExisting on existing", W, FileDisposition::TruncateExisting, true, ERROR_SUCCESS, ""},
    {"TruncateExisting read-only", R, FileDisposition::TruncateExisting, true, ERROR_INVALID_PARAMETER, "old"},
};

// GoogleTest builds a new fixture for each test, so the tests can reuse names such as "f" without
// meeting each other's files.
class FileTest : public ::testing::Test {
 protected:
  support::TempHome home;
  support::TempDir dir;
};

}  // namespace

// Each disposition creates, keeps or truncates as Windows does, on missing and existing files.
TEST_F(FileTest, DispositionsTable) {
  for (const OpenCase& c : kOpenCases) {
    SCOPED_TRACE(c.name);
    // Rows share one path, so the file is removed first; the unlink result is ignored because the
    // file may not exist.
    std::string path = dir.File("f");
    ::unlink(path.c_str());
    if (c.existsBefore) support::WriteFile(path, "old");
    File file;
    EXPECT_EQ(file.Open(path, c.access, c.disposition), c.expected);
    EXPECT_EQ(file.IsOpen(), c.expected == ERROR_SUCCESS);
    file.Close();
    EXPECT_EQ(FileExists(path), c.contentAfter != nullptr);
    if (c.contentAfter) {
      EXPECT_EQ(support::ReadFile(path), c.contentAfter);
    }
  }
}

// A file opened for one direction refuses the other; a folder cannot be opened.
TEST_F(FileTest, AccessIsEnforced) {
  support::WriteFile(dir.File("f"), "abc");
  File reader;
  ASSERT_EQ(reader.Open(dir.File("f"), R, FileDisposition::OpenExisting), ERROR_SUCCESS);
  EXPECT_EQ(reader.Write("x", 1), ERROR_ACCESS_DENIED);
  File writer;
  ASSERT_EQ(writer.Open(dir.File("f"), W, FileDisposition::OpenExisting), ERROR_SUCCESS);
  char c;
  // Starts at a non-zero value so that the 0 below proves a refused Read resets the count.
  std::size_t done = 9;
  EXPECT_EQ(writer.Read(&c, 1, &done), ERROR_ACCESS_DENIED);
  EXPECT_EQ(done, 0u);
  File folder;
  // On Linux a plain read-only open of a folder succeeds, so this refusal does not come from the
  // open call by itself.
  EXPECT_EQ(folder.Open(dir.Path(), R, FileDisposition::OpenExisting), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(folder.IsOpen());
}

// Positions are 64-bit; SetEnd cuts at the position; reads stop at the end of the file.
TEST_F(FileTest, SeekSizePositionAndSetEnd) {
  File file;
  ASSERT_EQ(file.Open(dir.File("f"), RW, FileDisposition::CreateNew), ERROR_SUCCESS);
  ASSERT_EQ(file.Write("hello world", 11), ERROR_SUCCESS);
  INT64 pos = -1, size = -1;
  EXPECT_EQ(file.Position(&pos), ERROR_SUCCESS);
  EXPECT_EQ(pos, 11);
  // 5 * 2^32 has its low 32 bits all zero, so a position cut to 32 bits would come back as 0.
  const INT64 far = INT64{5} << 32;
  EXPECT_EQ(file.Seek(far, SeekOrigin::Begin, &pos), ERROR_SUCCESS);
  EXPECT_EQ(pos, far);
  // Writing one byte past the old end extends the file to far + 1 bytes; the gap is a hole that
  // reads as zeros.
  ASSERT_EQ(file.Write("!", 1), ERROR_SUCCESS);
  EXPECT_EQ(file.Size(&size), ERROR_SUCCESS);
  EXPECT_EQ(size, far + 1);
  // Counted from the end: (far + 1) - (far + 1) + 5 = 5, just after "hello".
  EXPECT_EQ(file.Seek(-(far + 1) + 5, SeekOrigin::End, &pos), ERROR_SUCCESS);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(file.SetEnd(), ERROR_SUCCESS);
  EXPECT_EQ(file.Size(&size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(file.Seek(-1, SeekOrigin::Begin), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(file.LastErrno(), EINVAL);
  ASSERT_EQ(file.Seek(1, SeekOrigin::Begin), ERROR_SUCCESS);
  char buf[16];
  std::size_t done = 0;
  // Asking for 16 bytes with 4 left is still a success; done gives the real count.
  EXPECT_EQ(file.Read(buf, sizeof buf, &done), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buf, done), "ello");
  // The end of the file is reported as success with zero bytes, so a reading loop must test done
  // rather than the code.
  EXPECT_EQ(file.Read(buf, sizeof buf, &done), ERROR_SUCCESS);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(file.Flush(), ERROR_SUCCESS);
}

// Shared opens coexist; an exclusive holder refuses every other open, and a refused
// CreateAlways does not truncate the holder's file.
TEST_F(FileTest, ShareModesTable) {
  struct Case {
    const char* name;
    FileShare first, second;
    DWORD expected;
  } cases[] = {
      {"shared, shared", FileShare::Shared, FileShare::Shared, ERROR_SUCCESS},
      {"shared, exclusive", FileShare::Shared, FileShare::Exclusive, ERROR_SHARING_VIOLATION},
      {"exclusive, shared", FileShare::Exclusive, FileShare::Shared, ERROR_SHARING_VIOLATION},
      {"exclusive, exclusive", FileShare::Exclusive, FileShare::Exclusive, ERROR_SHARING_VIOLATION},
  };
  std::string path = dir.File("f");
  support::WriteFile(path, "keep");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File holder, other;
    ASSERT_EQ(holder.Open(path, RW, FileDisposition::OpenExisting, c.first), ERROR_SUCCESS);
    // CreateAlways is the demanding choice here: the share check has to come before the
    // truncation, or a refused open would already have emptied the holder's file.
    EXPECT_EQ(other.Open(path, W, FileDisposition::CreateAlways, c.second), c.expected);
    if (c.expected != ERROR_SUCCESS) {
      EXPECT_EQ(other.LastErrno(), EWOULDBLOCK);
      EXPECT_EQ(support::ReadFile(path), "keep");
    }
    other.Close();
    holder.Close();
    // The row where both opens succeed has truncated the file, so the content is put back for the
    // next row.
    support::WriteFile(path, "keep");
  }
  // An exclusive open succeeds now, which shows that the closed objects left no lock behind.
  File again;
  EXPECT_EQ(again.Open(path, R, FileDisposition::OpenExisting, FileShare::Exclusive), ERROR_SUCCESS);
}

// After Close every operation fails with ERROR_INVALID_HANDLE, and Close can be repeated.
TEST_F(FileTest, OperationsAfterCloseFail) {
  File file;
  ASSERT_EQ(file.Open(dir.File("f"), RW, FileDisposition::CreateNew), ERROR_SUCCESS);
  file.Close();
  file.Close();
  char c = 0;
  std::size_t done = 0;
  INT64 v = 0;
  EXPECT_EQ(file.Write("x", 1), ERROR_INVALID_HANDLE);
  EXPECT_EQ(file.Read(&c, 1, &done), ERROR_INVALID_HANDLE);
  EXPECT_EQ(file.Seek(0, SeekOrigin::Begin), ERROR_INVALID_HANDLE);
  EXPECT_EQ(file.Size(&v), ERROR_INVALID_HANDLE);
  EXPECT_EQ(file.SetEnd(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(file.Flush(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A closed object can be opened again, but a second Open without a Close in between is refused.
  EXPECT_EQ(file.Open(dir.File("f"), R, FileDisposition::OpenExisting), ERROR_SUCCESS);
  EXPECT_EQ(file.Open(dir.File("f"), R, FileDisposition::OpenExisting), ERROR_INVALID_PARAMETER);
}

// A writer on another thread never writes after Close returned, not even into a file that
// was opened afterwards and got the same descriptor number.
TEST_F(FileTest, CloseWhileAnotherThreadWrites) {
  File file;
  ASSERT_EQ(file.Open(dir.File("first"), W, FileDisposition::CreateNew), ERROR_SUCCESS);
  std::atomic<int> writes{0};
  std::atomic<DWORD> lastResult{ERROR_SUCCESS};
  // Declared after the file and the counters its body uses by reference, so it is destroyed before
  // them if an assertion returns early.
  Thread writer("writer");
  ASSERT_TRUE(writer.Start([&](StopSignal& stop) {
    while (!stop.Requested()) {
      lastResult = file.Write("0123456789", 10);
      // Leaves at the first failure, so lastResult keeps the code that Close caused.
      if (lastResult != ERROR_SUCCESS) break;
      ++writes;
    }
  }));
  // Makes sure the writer is really busy before the Close; the wait ends after 10000 rounds of 1
  // ms sleeps, so a stuck writer fails the test instead of hanging it.
  for (int waited = 0; writes < 100 && waited < 10000; ++waited) Sleep(1);
  ASSERT_GE(writes.load(), 100);
  file.Close();
  UINT64 sizeAtClose = 0;
  // Taken after Close has returned, so growth beyond this size would be a late write.
  ASSERT_EQ(GetFileSize64(dir.File("first"), &sizeAtClose), ERROR_SUCCESS);
  // POSIX hands out the lowest free descriptor number, so this file can get the one just closed,
  // and a write through a stale number would land in it.
  int other = ::open(dir.File("second").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(other, 0);
  for (int waited = 0; lastResult == ERROR_SUCCESS && waited < 10000; ++waited) Sleep(1);
  writer.RequestStop();
  ASSERT_TRUE(writer.Join(10000));
  ::close(other);
  EXPECT_EQ(lastResult.load(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(support::ReadFile(dir.File("second")), "");
  UINT64 sizeAfter = 0;
  ASSERT_EQ(GetFileSize64(dir.File("first"), &sizeAfter), ERROR_SUCCESS);
  EXPECT_EQ(sizeAfter, sizeAtClose);
  // The writer adds 10 bytes at a time, so a remainder would mean that Close cut a write short.
  EXPECT_EQ(sizeAfter % 10, 0u);
}

// A full disk is ERROR_DISK_FULL with ENOSPC kept.
TEST_F(FileTest, FullDiskIsDiskFull) {
  File file;
  // /dev/full is a Linux device on which writes fail with ENOSPC; systems where it cannot be
  // opened skip the test.
  if (file.Open(std::string("/dev/full"), W, FileDisposition::OpenExisting) != ERROR_SUCCESS) {
    GTEST_SKIP() << "no /dev/full";
  }
  EXPECT_EQ(file.Write("x", 1), ERROR_DISK_FULL);
  EXPECT_EQ(file.LastErrno(), ENOSPC);
  EXPECT_EQ(GetLastErrno(), ENOSPC);
}

// Descriptors never leak into child programs.
TEST_F(FileTest, DescriptorIsCloseOnExec) {
  File file;
  ASSERT_EQ(file.Open(dir.File("f"), RW, FileDisposition::CreateNew), ERROR_SUCCESS);
  std::vector<int> flags = fstest::OpenFlagsOf(dir.File("f"));
  // One open file should show up as exactly one descriptor; the check also guards the flags[0]
  // access below.
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_NE(flags[0] & O_CLOEXEC, 0);
}

// The wide overload opens the same file as the UTF-8 spelling.
TEST_F(FileTest, WidePathOpensUtf8Name) {
  support::WriteFile(dir.File("下载.txt"), "data");
  File file;
  // The folder part is converted and the name is a wide literal, so both must turn back into the
  // same UTF-8 bytes for the file to be found.
  std::wstring wide = FromUtf8(dir.Path()) + L"/下载.txt";
  ASSERT_EQ(file.Open(wide, R, FileDisposition::OpenExisting), ERROR_SUCCESS);
  INT64 size = 0;
  EXPECT_EQ(file.Size(&size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4);
}
