#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

// Two users of their own for this run: nobody else's /tmp/OrvaneMgr-<uid> is touched.
uid_t FirstUid() { return 2000000000u + static_cast<uid_t>(::getpid() % 100000) * 2; }

std::string Runtime(uid_t uid) { return "/tmp/OrvaneMgr-" + std::to_string(uid); }

void RemoveAll(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

// The child as the user: the runtime folder's ini file and named mutex, the folder printed.
support::ProgramRun UseRuntimeAs(uid_t uid, const std::string& home, const std::string& xdgRuntime) {
  std::vector<std::string> argv = {"env", "-u", "ORVANEMGR_HOME", "-u", "XDG_RUNTIME_DIR", "HOME=" + home};
  if (!xdgRuntime.empty()) argv.push_back("XDG_RUNTIME_DIR=" + xdgRuntime);
  const std::vector<std::string> asUser = {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(uid),
                                           "--clear-groups", "--",
                                           std::filesystem::read_symlink("/proc/self/exe").string(), "--child",
                                           "use-runtime"};
  argv.insert(argv.end(), asUser.begin(), asUser.end());
  return support::RunProgram(argv);
}

class RuntimeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's folder needs root";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv (util-linux) is not installed";
    for (const std::string& dir : Folders()) RemoveAll(dir);
    ::chown(home_.Path().c_str(), user_, user_);
    ::chmod(target_.Path().c_str(), 0777);  // a followed link could write there
  }
  void TearDown() override {
    for (const std::string& dir : Folders()) RemoveAll(dir);
  }
  std::vector<std::string> Folders() const { return {Runtime(user_), Runtime(user_) + ".1", Runtime(user_) + ".2"}; }
  // A folder of the planter's, writable for everyone, whose lock, ini and mutex files are
  // links into the target folder.
  void Plant(const std::string& dir) {
    ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0) << dir;
    ::chmod(dir.c_str(), 0777);
    for (const char* name : {".probe.ini.lock", "probe.ini", "probe.mutex-open", "probe.mutex"}) {
      const std::string link = dir + "/" + name;
      ASSERT_EQ(::symlink(target_.File(name).c_str(), link.c_str()), 0);
      ::lchown(link.c_str(), planter_, planter_);
    }
    ::chown(dir.c_str(), planter_, planter_);
  }
  bool TargetEmpty() const { return std::filesystem::is_empty(target_.Path()); }

  const uid_t user_ = FirstUid();
  const uid_t planter_ = FirstUid() + 1;
  support::TempDir home_;
  support::TempDir target_;
};

void ExpectPrivate(const std::string& dir, uid_t owner) {
  struct stat st {};
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0) << dir;
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace

// Without XDG_RUNTIME_DIR the user's /tmp/OrvaneMgr-<uid>, planted by another user with
// links as its files, is passed over: the user's files and mutexes go to a folder of its
// own, and nothing is written where the links point.
TEST_F(RuntimeFolderTest, PlantedTmpFolderIsPassedOver) {
  Plant(Runtime(user_));
  const support::ProgramRun run = UseRuntimeAs(user_, home_.Path(), "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Runtime(user_) + ".1");
  ExpectPrivate(Runtime(user_) + ".1", user_);
  EXPECT_TRUE(TargetEmpty());
  // Every process of the user meets in the same folder.
  EXPECT_EQ(UseRuntimeAs(user_, home_.Path(), "").output, Runtime(user_) + ".1");
}

// A runtime folder of the user's own with a mode that lets others write is no longer
// trusted either; one that only lets others read is tightened.
TEST_F(RuntimeFolderTest, OwnFolderOpenToOthers) {
  ASSERT_EQ(::mkdir(Runtime(user_).c_str(), 0700), 0);
  ::chown(Runtime(user_).c_str(), user_, user_);
  ::chmod(Runtime(user_).c_str(), 0777);
  EXPECT_EQ(UseRuntimeAs(user_, home_.Path(), "").output, Runtime(user_) + ".1");
  ::chmod((Runtime(user_) + ".1").c_str(), 0755);
  EXPECT_EQ(UseRuntimeAs(user_, home_.Path(), "").output, Runtime(user_) + ".1");
  ExpectPrivate(Runtime(user_) + ".1", user_);
}

// $XDG_RUNTIME_DIR/OrvaneMgr follows the same rule: a link there, or an XDG_RUNTIME_DIR
// that is not the user's (kept across sudo), sends the user to its /tmp folder.
TEST_F(RuntimeFolderTest, XdgRuntimeFolderMustBeOwn) {
  const std::string xdg = home_.File("run");
  ASSERT_EQ(::mkdir(xdg.c_str(), 0700), 0);
  ::chown(xdg.c_str(), user_, user_);
  EXPECT_EQ(UseRuntimeAs(user_, home_.Path(), xdg).output, xdg + "/OrvaneMgr");
  ExpectPrivate(xdg + "/OrvaneMgr", user_);
  RemoveAll(xdg + "/OrvaneMgr");
  Plant(home_.File("planted"));
  ASSERT_EQ(::symlink(home_.File("planted").c_str(), (xdg + "/OrvaneMgr").c_str()), 0);
  EXPECT_EQ(UseRuntimeAs(user_, home_.Path(), xdg).output, Runtime(user_));
  EXPECT_TRUE(TargetEmpty());
  const std::string others = home_.File("others");
  ASSERT_EQ(::mkdir(others.c_str(), 0700), 0);
  ::chown(others.c_str(), planter_, planter_);
  EXPECT_EQ(UseRuntimeAs(user_, home_.Path(), others).output, Runtime(user_));
}
