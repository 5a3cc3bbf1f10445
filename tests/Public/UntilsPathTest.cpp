#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "Untils/Untils.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/ProcessClockScope.h"
#include "support/TempHome.h"

namespace untils_path {

std::wstring W(const std::string& s) { return plat::FromUtf8(s); }

struct SplitCase {
  const wchar_t* path;
  const wchar_t* name;
  const wchar_t* nameWithExt;
  const wchar_t* ext;
  const wchar_t* dir;
};

// The name, extension and folder parts of a path: the extension starts at the name's last
// dot, the folder part keeps its '/', a bare dot is an extension of its own.
TEST(UntilsPathParts, SplitTable) {
  const SplitCase cases[] = {
      {L"/a/b/report.final.txt", L"report.final", L"report.final.txt", L".txt", L"/a/b/"},
      {L"/a/b/noext", L"noext", L"noext", L"", L"/a/b/"},
      {L"/a.d/noext", L"noext", L"noext", L"", L"/a.d/"},
      {L"file.", L"file", L"file.", L".", L""},
      {L"/x/.hidden", L"", L".hidden", L".hidden", L"/x/"},
      {L"/a/b/", L"", L"", L"", L"/a/b/"},
      {L"", L"", L"", L"", L""},
      {L"plain.jpg", L"plain", L"plain.jpg", L".jpg", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.path));
    EXPECT_EQ(Untils::GetFileName(c.path, false), c.name);
    EXPECT_EQ(Untils::GetFileName(c.path, true), c.nameWithExt);
    EXPECT_EQ(Untils::GetFileExt(c.path), c.ext);
    EXPECT_EQ(Untils::GetFileDir(c.path), c.dir);
  }
}

// Up to 32 characters a path stays whole; a longer one keeps at most 32 characters after
// its last '/' (even when a '\' follows it), else after its last '\', else stays whole.
TEST(UntilsPathParts, LastPathPart) {
  const std::wstring longName(40, L'n');
  const std::wstring pad(30, L'p');
  const struct {
    std::wstring path;
    std::wstring part;
  } cases[] = {
      {L"/short/name", L"/short/name"},          {std::wstring(32, L'x'), std::wstring(32, L'x')},
      {pad + L"/tail\\more", L"tail\\more"},     {pad + L"\\tail", L"tail"},
      {L"/" + longName, std::wstring(32, L'n')}, {std::wstring(33, L'z'), std::wstring(33, L'z')},
  };
  for (const auto& c : cases) EXPECT_EQ(Untils::GetLastPathPart(c.path), c.part) << plat::ToUtf8(c.path);
}

// Sets an environment variable for its scope and puts the previous value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv(name, value.c_str(), 1);
    ::tzset();
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
    ::tzset();
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

class UntilsFilesTest : public ::testing::Test {
 protected:
  std::string Abs(const std::string& relative) const { return dir.File(relative); }
  support::TempDir dir;
};

// CreateFileDir makes one missing level only; CreateDirRecursive makes parents but answers
// 0 for a folder that exists, where CreateDirPath answers success.
TEST_F(UntilsFilesTest, FolderMakers) {
  EXPECT_EQ(Untils::CreateFileDir(W(Abs("one/file.txt"))), 0);
  EXPECT_TRUE(plat::DirExists(Abs("one")));
  EXPECT_EQ(Untils::CreateFileDir(W(Abs("one/file.txt"))), 0);
  EXPECT_EQ(Untils::CreateFileDir(W(Abs("two/three/file.txt"))), -1);
  EXPECT_FALSE(plat::DirExists(Abs("two")));
  EXPECT_EQ(Untils::CreateFileDir(L"file-without-folder.txt"), -1);

  EXPECT_EQ(Untils::CreateDirRecursive(W(Abs("r/s/t"))), 1);
  EXPECT_TRUE(plat::DirExists(Abs("r/s/t")));
  EXPECT_EQ(Untils::CreateDirRecursive(W(Abs("r/s/t"))), 0);
  EXPECT_TRUE(Untils::CreateDirPath(W(Abs("r/s/t"))));
  EXPECT_EQ(Untils::CreateDirRecursive(L""), 0);
  support::WriteFile(Abs("blocker"), "x");
  EXPECT_EQ(Untils::CreateDirRecursive(W(Abs("blocker/sub"))), 0);
  EXPECT_FALSE(Untils::CreateDirPath(L"relative/path"));
  EXPECT_FALSE(plat::DirExists("relative"));
}

// Attribute data of a file and a folder; a missing path gives 0 and a cleared record.
TEST_F(UntilsFilesTest, AttributeDataAndSize) {
  support::WriteFile(Abs("f.bin"), std::string(1234, 'a'));
  Untils::FileAttributeData data;
  ASSERT_EQ(Untils::GetFileAttributeData(W(Abs("f.bin")), data), 1);
  EXPECT_FALSE(data.isDirectory);
  EXPECT_EQ(data.size, 1234u);
  EXPECT_GT(data.lastWriteTime, 0);
  EXPECT_EQ(Untils::GetFileSize(W(Abs("f.bin"))), 1234u);
  ASSERT_EQ(Untils::GetFileAttributeData(W(dir.Path()), data), 1);
  EXPECT_TRUE(data.isDirectory);
  EXPECT_EQ(Untils::GetFileAttributeData(W(Abs("missing")), data), 0);
  EXPECT_EQ(data.size, 0u);
  EXPECT_EQ(data.lastWriteTime, 0);
  EXPECT_EQ(Untils::GetFileSize(W(Abs("missing"))), 0u);
}

// DeleteFolder removes a tree given with a trailing '/', and a link inside it is removed
// without touching what it points to.
TEST_F(UntilsFilesTest, DeleteFolderNeverFollowsLinks) {
  ASSERT_EQ(plat::MakeDirs(Abs("tree/sub")), 0);
  ASSERT_EQ(plat::MakeDirs(Abs("keep")), 0);
  support::WriteFile(Abs("keep/precious"), "p");
  ASSERT_EQ(::symlink(Abs("keep").c_str(), Abs("tree/sub/link").c_str()), 0);
  EXPECT_TRUE(Untils::DeleteFolder(W(Abs("tree/"))));
  EXPECT_FALSE(plat::DirExists(Abs("tree")));
  EXPECT_TRUE(plat::FileExists(Abs("keep/precious")));
  EXPECT_FALSE(Untils::DeleteFolder(W(Abs("tree"))));
}

// The time stamp is the temporary sub-folder, the local time as 14 digits (months 01 and
// 12 written in full), '_' and the suffix; the folder exists afterwards.
TEST_F(UntilsFilesTest, AppendTimeStampUsesTheLocalTime) {
  const ScopedEnv tmp("TMPDIR", dir.Path());
  const ScopedEnv zone("TZ", "UTC0");
  const struct {
    std::int64_t unix;
    const wchar_t* stamp;
  } cases[] = {{1704164645, L"20240102030405"}, {1734922861, L"20241223030101"}};
  for (const auto& c : cases) {
    support::ManualClock clock(1000, c.unix);
    support::ProcessClockScope scope(clock);
    EXPECT_EQ(Untils::AppendTimeStamp(L"fb", L"log.zip"), W(dir.Path()) + L"/fb/" + c.stamp + L"_log.zip");
  }
  EXPECT_TRUE(plat::DirExists(Abs("fb")));
  EXPECT_EQ(Untils::CreateTempSubDir(L"fb"), W(dir.Path()) + L"/fb/");
}

// The modify time is written in UTC, the formatted times in local time: the two differ by
// the zone's offset for the same moment; a missing path gives an empty text.
TEST_F(UntilsFilesTest, ModifyTimeIsUtcFormatTimeIsLocal) {
  const ScopedEnv zone("TZ", "CST-8");
  support::WriteFile(Abs("m"), "m");
  const std::time_t moment = 1700000000;  // 2023-11-14 22:13:20 UTC
  const struct timespec times[2] = {{moment, 0}, {moment, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Abs("m").c_str(), times, 0), 0);
  EXPECT_EQ(Untils::GetFileModifyTime(W(Abs("m"))), L"20231114221320");
  EXPECT_EQ(Untils::GetFileModifyTime(W(dir.Path())).size(), 14u);
  EXPECT_EQ(Untils::FormatTime(moment), L"20231115061320");
  EXPECT_EQ(Untils::FormatDateTime(moment), L"2023-11-15 06:13:20");
  EXPECT_EQ(Untils::GetFileModifyTime(W(Abs("missing"))), L"");
}

}  // namespace untils_path
