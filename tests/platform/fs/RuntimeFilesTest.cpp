#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "plat/File.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/TempHome.h"

using namespace plat;

namespace {

constexpr uid_t kOtherUser = 4242;

struct stat StatOf(const std::string& path) {
  struct stat st{};
  ::lstat(path.c_str(), &st);
  return st;
}

void ExpectPrivateFile(const std::string& path) {
  const struct stat st = StatOf(path);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << path;
  EXPECT_EQ(st.st_uid, ::geteuid()) << path;
  EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
}

class RuntimeFilesTest : public testing::Test {
 protected:
  void SetUp() override { oldMask_ = ::umask(022); }
  void TearDown() override { ::umask(oldMask_); }
  std::string InRuntime(const std::string& name) const { return JoinPath(RuntimeDir(), name); }

  support::TempHome home_;
  support::TempDir elsewhere_;
  mode_t oldMask_ = 0;
};

// A link in the runtime folder (the installer's state ini, the QR picture) is never
// followed: a read does not see what it points at, a write puts a private file in its place
// and leaves the target alone.
TEST_F(RuntimeFilesTest, LinksAreNeverFollowed) {
  const std::string target = elsewhere_.File("planted.ini");
  support::WriteFile(target, "[Setup]\r\nMsg=planted\r\n");
  const struct {
    std::string name;
    bool ini;
  } cases[] = {{"OrvaneSetupStateTem.ini", true}, {"WeChatImage.bmp", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = InRuntime(c.name);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path, &bytes), ERROR_ACCESS_DENIED);
    if (c.ini) {
      EXPECT_EQ(IniGetString(FromUtf8(path), L"Setup", L"Msg", L"none"), L"none");
      EXPECT_TRUE(IniSetString(FromUtf8(path), L"Setup", L"Msg", L"ours"));
      EXPECT_EQ(IniGetString(FromUtf8(path), L"Setup", L"Msg", L"none"), L"ours");
    } else {
      EXPECT_EQ(AtomicWriteFile(path, "picture"), ERROR_SUCCESS);
    }
    ExpectPrivateFile(path);
    EXPECT_EQ(support::ReadFile(target), "[Setup]\r\nMsg=planted\r\n");
  }
}

// Whatever the umask, what is made in the runtime folder is 0600, by every way of writing
// a file; outside it the umask holds.
TEST_F(RuntimeFilesTest, NewFilesArePrivate) {
  ASSERT_TRUE(IniSetString(FromUtf8(InRuntime("state.ini")), L"Setup", L"Pos", L"1"));
  ExpectPrivateFile(InRuntime("state.ini"));
  ExpectPrivateFile(InRuntime(".state.ini.lock"));
  ASSERT_EQ(AtomicWriteFile(InRuntime("WeChatImage.bmp"), "picture"), ERROR_SUCCESS);
  ExpectPrivateFile(InRuntime("WeChatImage.bmp"));
  {
    File file;
    ASSERT_EQ(file.Open(InRuntime("made"), FileAccess::Write, FileDisposition::CreateAlways), ERROR_SUCCESS);
  }
  ExpectPrivateFile(InRuntime("made"));
  ASSERT_EQ(CopyFile(InRuntime("made"), InRuntime("copy"), true), ERROR_SUCCESS);
  ExpectPrivateFile(InRuntime("copy"));
  ASSERT_EQ(AtomicWriteFile(home_.File("outside"), "x"), ERROR_SUCCESS);
  EXPECT_EQ(StatOf(home_.File("outside")).st_mode & 0777, 0644u);
}

// A file of ours in the runtime folder that others may read is narrowed when opened; one of
// another user's is not taken at all.
TEST_F(RuntimeFilesTest, OnlyOurFilesAreTaken) {
  const std::string path = InRuntime("state.ini");
  support::WriteFile(path, "[Setup]\r\nMsg=text\r\n");
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(IniGetString(FromUtf8(path), L"Setup", L"Msg", L"none"), L"text");
  ExpectPrivateFile(path);
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
  File file;
  EXPECT_EQ(file.Open(path, FileAccess::Read, FileDisposition::OpenExisting), ERROR_ACCESS_DENIED);
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(path, &bytes), ERROR_ACCESS_DENIED);
}

// Another user's lock file beside an ini file never serialises the user's writers: the
// write is refused, the other's lock and the file left as they are.
TEST_F(RuntimeFilesTest, IniLockOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const std::string folder = elsewhere_.Path();
  const std::string lock = JoinPath(folder, ".shared.ini.lock");
  support::WriteFile(lock, "");
  ::chmod(lock.c_str(), 0666);
  ASSERT_EQ(::chown(lock.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_FALSE(IniSetString(FromUtf8(JoinPath(folder, "shared.ini")), L"s", L"k", L"v"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(FileExists(JoinPath(folder, "shared.ini")));
  EXPECT_EQ(StatOf(lock).st_uid, kOtherUser);
}

}  // namespace
