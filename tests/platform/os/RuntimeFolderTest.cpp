#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/PlantedObjects.h"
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

struct RunAs {
  uid_t ruid;
  uid_t euid;
};

// The child as the user: the runtime folder's ini file and named mutex, the folder printed.
support::ProgramRun UseRuntimeAs(RunAs ids, const std::string& home, const std::string& xdgRuntime) {
  std::vector<std::string> argv = {"env", "-u", "ORVANEMGR_HOME", "-u", "XDG_RUNTIME_DIR", "-u", "XDG_CONFIG_HOME",
                                   "HOME=" + home};
  if (!xdgRuntime.empty()) argv.push_back("XDG_RUNTIME_DIR=" + xdgRuntime);
  const std::vector<std::string> asUser = {"setpriv", "--ruid=" + std::to_string(ids.ruid),
                                           "--euid=" + std::to_string(ids.euid), "--regid=" + std::to_string(ids.euid),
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
    RemoveFolders();
    ::chown(home_.Path().c_str(), user_, user_);
    ::chmod(target_.Path().c_str(), 0777);  // a followed link could write there
  }
  void TearDown() override { RemoveFolders(); }
  // /tmp/OrvaneMgr-<uid> of both users and everything named after them.
  void RemoveFolders() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
      const std::string name = entry.path().filename().string();
      for (uid_t uid : {user_, planter_}) {
        const std::string stem = "OrvaneMgr-" + std::to_string(uid);
        if (name == stem || name.rfind(stem + ".", 0) == 0 || name.rfind(stem + "-", 0) == 0) RemoveAll(entry.path());
      }
    }
  }
  support::ProgramRun UseRuntime(const std::string& xdgRuntime = "") const {
    return UseRuntimeAs({user_, user_}, home_.Path(), xdgRuntime);
  }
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
  // Every name the user's runtime folder had under /tmp before: the plain one and .1 to .15.
  void PlantEveryKnownName() {
    Plant(Runtime(user_));
    for (int n = 1; n <= 15; ++n) Plant(Runtime(user_) + "." + std::to_string(n));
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

// A folder of a random name beside the planted one: /tmp/OrvaneMgr-<uid>-XXXXXX.
void ExpectRandomBeside(const std::string& dir, uid_t uid) {
  const std::string stem = Runtime(uid) + "-";
  EXPECT_EQ(dir.rfind(stem, 0), 0u) << dir;
  EXPECT_EQ(dir.size(), stem.size() + 6) << dir;
}

}  // namespace

// Another user's object in /dev/shm under the name anyone could compute for the user's
// event keeps the user neither from making the event nor from anything else.
TEST_F(RuntimeFolderTest, PlantedSharedMemoryIsNoReasonToGiveUp) {
  const std::string planted = support::ComputableEventObject(user_, Runtime(user_), "probe");
  ASSERT_TRUE(support::PlantEventObject(planted, planter_)) << planted;
  const support::ProgramRun run = UseRuntime();
  ::unlink(planted.c_str());
  EXPECT_EQ(run.exitCode, 0) << "the user's mutex, event or ini could not be made";
  EXPECT_EQ(run.output, Runtime(user_));
}

// Without XDG_RUNTIME_DIR every name of the user's /tmp folder that another user could
// compute, planted with links as its files, is passed over: the user's files and mutexes go
// to a private folder of a name nobody could know, nothing is written where the links point,
// and every process of the user meets in that one folder.
TEST_F(RuntimeFolderTest, PlantedTmpFoldersAreNoReasonToGiveUp) {
  PlantEveryKnownName();
  const support::ProgramRun run = UseRuntime();
  EXPECT_EQ(run.exitCode, 0);
  ExpectRandomBeside(run.output, user_);
  ExpectPrivate(run.output, user_);
  EXPECT_TRUE(TargetEmpty());
  EXPECT_EQ(UseRuntime().output, run.output);
}

// The folder of the random name, gone from /tmp (cleaned) and planted since by another user
// who saw its name, gives way to a new one; one of the user's own that others may read is
// tightened and kept.
TEST_F(RuntimeFolderTest, KeptRandomFolderPlantedLaterGivesWay) {
  Plant(Runtime(user_));
  const std::string first = UseRuntime().output;
  ExpectRandomBeside(first, user_);
  ::chmod(first.c_str(), 0755);
  EXPECT_EQ(UseRuntime().output, first);
  ExpectPrivate(first, user_);
  RemoveAll(first);
  Plant(first);
  const support::ProgramRun run = UseRuntime();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output, first);
  ExpectRandomBeside(run.output, user_);
  ExpectPrivate(run.output, user_);
  EXPECT_TRUE(TargetEmpty());
}

// A runtime folder of the user's own with a mode that lets others write is no longer
// trusted either; one that only lets others read is tightened.
TEST_F(RuntimeFolderTest, OwnFolderOpenToOthers) {
  ASSERT_EQ(::mkdir(Runtime(user_).c_str(), 0700), 0);
  ::chown(Runtime(user_).c_str(), user_, user_);
  ::chmod(Runtime(user_).c_str(), 0755);
  EXPECT_EQ(UseRuntime().output, Runtime(user_));
  ExpectPrivate(Runtime(user_), user_);
  ::chmod(Runtime(user_).c_str(), 0777);
  ExpectRandomBeside(UseRuntime().output, user_);
}

// $XDG_RUNTIME_DIR/OrvaneMgr follows the same rule: a link there, an XDG_RUNTIME_DIR that is
// not the user's (kept across sudo) or that others may write to sends the user to its /tmp
// folder.
TEST_F(RuntimeFolderTest, XdgRuntimeFolderMustBeOwn) {
  const std::string xdg = home_.File("run");
  ASSERT_EQ(::mkdir(xdg.c_str(), 0700), 0);
  ::chown(xdg.c_str(), user_, user_);
  EXPECT_EQ(UseRuntime(xdg).output, xdg + "/OrvaneMgr");
  ExpectPrivate(xdg + "/OrvaneMgr", user_);
  RemoveAll(xdg + "/OrvaneMgr");
  Plant(home_.File("planted"));
  ASSERT_EQ(::symlink(home_.File("planted").c_str(), (xdg + "/OrvaneMgr").c_str()), 0);
  EXPECT_EQ(UseRuntime(xdg).output, Runtime(user_));
  EXPECT_TRUE(TargetEmpty());
  ::unlink((xdg + "/OrvaneMgr").c_str());
  ::chmod(xdg.c_str(), 0777);
  EXPECT_EQ(UseRuntime(xdg).output, Runtime(user_));
  const std::string others = home_.File("others");
  ASSERT_EQ(::mkdir(others.c_str(), 0700), 0);
  ::chown(others.c_str(), planter_, planter_);
  EXPECT_EQ(UseRuntime(others).output, Runtime(user_));
}

// The folder is named after the user it is checked for, the effective one: a process whose
// real user differs uses the effective user's folder, never one the real user could plant.
TEST_F(RuntimeFolderTest, NamedAfterTheEffectiveUser) {
  const support::ProgramRun run = UseRuntimeAs({planter_, user_}, home_.Path(), "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Runtime(user_));
  ExpectPrivate(Runtime(user_), user_);
}
