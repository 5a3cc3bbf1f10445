// The built setup (build/bin/OrvanemgrSetup) run as users of this machine: a hidden
// installation without a display, by one user, beside a runtime folder that another user
// planted for it, into a folder that already holds the user's files; then its uninstall.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plat/Folders.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

// Users of their own for this run (no account needed): nobody else's /tmp/OrvaneMgr-<uid>
// is touched.
uid_t UserUid() { return 2100000000u + static_cast<uid_t>(::getpid() % 100000) * 2; }

std::string Runtime(uid_t uid) { return "/tmp/OrvaneMgr-" + std::to_string(uid); }

void RemoveAll(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

void ChownTree(const std::string& path, uid_t uid) {
  ::lchown(path.c_str(), uid, uid);
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(path, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    ::lchown(it->path().c_str(), uid, uid);
  }
}

class HiddenSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running the setup as two other users needs root";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv (util-linux) is not installed";
    if (::access(Built().c_str(), X_OK) != 0) GTEST_SKIP() << "no " << Built() << " (the target setup)";
    for (const std::string& dir : {Runtime(user_), Runtime(user_) + ".1"}) RemoveAll(dir);
    std::filesystem::copy_file(Built(), home_.File("OrvanemgrSetup"));
    ::chmod(home_.File("OrvanemgrSetup").c_str(), 0755);
    std::filesystem::create_directories(home_.File("apps/Orvanemgr/notes"));
    support::WriteFile(home_.File("apps/Orvanemgr/mydoc.txt"), "mine");
    support::WriteFile(home_.File("apps/Orvanemgr/notes/n.txt"), "mine");
    ChownTree(home_.Path(), user_);
    ::chmod(target_.Path().c_str(), 0777);  // a followed link could write there
  }
  void TearDown() override {
    for (const std::string& dir : {Runtime(user_), Runtime(user_) + ".1"}) RemoveAll(dir);
  }
  static std::string Built() { return plat::JoinPath(plat::ProgramDir(), "OrvanemgrSetup"); }
  std::string Installed() const { return home_.File("apps/Orvanemgr"); }

  // The planter's folder under the user's runtime name, writable for all, whose state
  // file, its lock and the running client's mutex files are links into the target folder.
  void PlantRuntime() {
    const std::string dir = Runtime(user_);
    ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
    ::chmod(dir.c_str(), 0777);
    for (const char* name : {"OrvaneSetupStateTem.ini", ".orvanesetupstatetem.ini.lock",
                             "%24%24%24ORVANEMGR_RUNNING_FLAG.mutex-open", "%24%24%24ORVANEMGR_RUNNING_FLAG.mutex"}) {
      const std::string link = dir + "/" + name;
      ASSERT_EQ(::symlink(target_.File(name).c_str(), link.c_str()), 0);
      ::lchown(link.c_str(), planter_, planter_);
    }
    ::chown(dir.c_str(), planter_, planter_);
  }

  // argv as the user, with a home of its own, no display and no runtime folder of the
  // session; standard output and error together.
  support::ProgramRun AsUser(const std::vector<std::string>& argv) {
    std::vector<std::string> command = {
        "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "XDG_RUNTIME_DIR", "-u", "ORVANEMGR_HOME", "-u",
        "XDG_CONFIG_HOME", "-u", "XDG_DATA_HOME", "-u", "QT_QPA_PLATFORM", "-u", "SUDO_UID", "-u", "PKEXEC_UID",
        "HOME=" + home_.Path(), "setpriv", "--reuid=" + std::to_string(user_), "--regid=" + std::to_string(user_),
        "--clear-groups", "--", "sh", "-c", "exec \"$@\" 2>&1", "sh"};
    command.insert(command.end(), argv.begin(), argv.end());
    return support::RunProgram(command);
  }

  const uid_t user_ = UserUid();
  const uid_t planter_ = UserUid() + 1;
  support::TempDir home_;
  support::TempDir target_;
};

}  // namespace

// Without a display, beside another user's planted runtime folder, the hidden setup with
// /START installs into the folder that holds the user's files, says that it cannot start
// the client there, and writes nothing through the planted links; its uninstall removes
// what it installed and leaves the user's files.
TEST_F(HiddenSetupTest, InstallsBesidePlantedRuntimeAndUninstallsOnlyItsOwn) {
  PlantRuntime();
  const support::ProgramRun setup =
      AsUser({home_.File("OrvanemgrSetup"), "/SLIENT", "/START", "/PATH=" + home_.File("apps")});
  EXPECT_EQ(setup.exitCode, 0) << setup.output;
  EXPECT_NE(setup.output.find("当前没有图形界面，无法启动Tessaly管家"), std::string::npos) << setup.output;
  EXPECT_TRUE(std::filesystem::exists(Installed() + "/Orvanemgr"));
  EXPECT_TRUE(std::filesystem::exists(Installed() + "/orvanemgr-uninstall"));
  EXPECT_EQ(support::ReadFile(Installed() + "/mydoc.txt"), "mine");
  EXPECT_TRUE(std::filesystem::is_empty(target_.Path())) << "written through a planted link";
  struct stat st {};
  ASSERT_EQ(::lstat((Runtime(user_) + ".1").c_str(), &st), 0) << "the user's own runtime folder";
  EXPECT_EQ(st.st_uid, user_);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const support::ProgramRun uninstall = AsUser({Installed() + "/orvanemgr-uninstall"});
  EXPECT_EQ(uninstall.exitCode, 0) << uninstall.output;
  EXPECT_EQ(support::ReadFile(Installed() + "/mydoc.txt"), "mine");
  EXPECT_EQ(support::ReadFile(Installed() + "/notes/n.txt"), "mine");
  EXPECT_FALSE(std::filesystem::exists(Installed() + "/Orvanemgr"));
  EXPECT_FALSE(std::filesystem::exists(Installed() + "/UISkin"));
  EXPECT_FALSE(std::filesystem::exists(Installed() + "/install.list"));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(Installed())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"mydoc.txt", "notes"}));
  EXPECT_EQ(support::ReadFile(home_.File(".config/mimeapps.list")).find("orvanemgr-webplug"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(target_.Path()));
}
