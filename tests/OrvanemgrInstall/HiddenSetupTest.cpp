// The built setup (build/bin/OrvanemgrSetup) run as users of this machine: a hidden
// installation without a display, by one user, beside a runtime folder that another user
// planted for it, into a folder that already holds the user's files; then its uninstall.
// And root's: a system-wide installation only into a folder nobody else controls, and its
// uninstall beside a link the user planted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Frame/SystemWideFolder.h"
#include "plat/Folders.h"
#include "support/HomeIntegration.h"
#include "support/PlantedObjects.h"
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

// The user's runtime folders under /tmp: the plain name and every name made from it.
std::vector<std::string> Runtimes(uid_t uid) {
  std::vector<std::string> found;
  const std::string stem = "OrvaneMgr-" + std::to_string(uid);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
    const std::string name = entry.path().filename().string();
    if (name == stem || name.rfind(stem + ".", 0) == 0 || name.rfind(stem + "-", 0) == 0) found.push_back(entry.path());
  }
  return found;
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
    for (const std::string& dir : Runtimes(user_)) RemoveAll(dir);
    std::filesystem::copy_file(Built(), home_.File("OrvanemgrSetup"));
    ::chmod(home_.File("OrvanemgrSetup").c_str(), 0755);
    std::filesystem::create_directories(home_.File("apps/Orvanemgr/notes"));
    support::WriteFile(home_.File("apps/Orvanemgr/mydoc.txt"), "mine");
    support::WriteFile(home_.File("apps/Orvanemgr/notes/n.txt"), "mine");
    ChownTree(home_.Path(), user_);
    ::chmod(target_.Path().c_str(), 0777);  // a followed link could write there
  }
  void TearDown() override {
    for (const std::string& dir : Runtimes(user_)) RemoveAll(dir);
    for (const std::string& object : planted_) ::unlink(object.c_str());
    for (const std::string& folder : removed_) RemoveAll(folder);
  }
  static std::string Built() { return plat::JoinPath(plat::ProgramDir(), "OrvanemgrSetup"); }
  std::string Installed() const { return home_.File("apps/Orvanemgr"); }

  // The planter's folder under the user's runtime name, writable for all, whose state
  // file, its lock and the running client's mutex files are links into the target folder;
  // and the planter's object in /dev/shm under every name anyone could compute for the
  // event by which one installation or removal tells another that it runs.
  void PlantRuntime() {
    for (const std::string& folder : {Runtime(user_), Runtime(user_) + ".1"}) {
      planted_.push_back(
          support::ComputableEventObject(user_, folder, "%24%24%24ORVANE_MGR_SETUP_RUNNING_INSTAN"));
      ASSERT_TRUE(support::PlantEventObject(planted_.back(), planter_)) << planted_.back();
    }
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

  // argv as root invoked by the user through sudo (SUDO_UID), with a home and a runtime
  // folder of its own and the user's data folder (sudo -E keeps XDG_DATA_HOME), unless
  // variables ("NAME=value") say otherwise, no display; standard output and error together.
  support::ProgramRun AsRoot(const std::vector<std::string>& argv, const std::vector<std::string>& variables = {}) {
    std::vector<std::string> command = {
        "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "ORVANEMGR_HOME", "-u", "XDG_CONFIG_HOME", "-u",
        "QT_QPA_PLATFORM", "-u", "PKEXEC_UID", "HOME=" + rootHome_.Path(), "XDG_RUNTIME_DIR=" + rootRuntime_.Path(),
        "XDG_DATA_HOME=" + home_.File(".local/share"), "SUDO_UID=" + std::to_string(user_),
        "SUDO_GID=" + std::to_string(user_)};
    command.insert(command.end(), variables.begin(), variables.end());
    command.insert(command.end(), {"sh", "-c", "exec \"$@\" 2>&1", "sh"});
    command.insert(command.end(), argv.begin(), argv.end());
    return support::RunProgram(command);
  }
  // argv as the user, with a home of its own (home_, unless home names another) and the
  // default folders below it unless variables ("NAME=value") set others, no display and no
  // runtime folder of the session; standard output and error together.
  support::ProgramRun AsUser(const std::vector<std::string>& argv, const std::string& home = {},
                             const std::vector<std::string>& variables = {}) {
    std::vector<std::string> command = {
        "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "XDG_RUNTIME_DIR", "-u", "ORVANEMGR_HOME", "-u",
        "XDG_CONFIG_HOME", "-u", "XDG_DATA_HOME", "-u", "QT_QPA_PLATFORM", "-u", "SUDO_UID", "-u", "PKEXEC_UID",
        "HOME=" + (home.empty() ? home_.Path() : home)};
    command.insert(command.end(), variables.begin(), variables.end());
    command.insert(command.end(), {"setpriv", "--reuid=" + std::to_string(user_), "--regid=" + std::to_string(user_),
                                   "--clear-groups", "--", "sh", "-c", "exec \"$@\" 2>&1", "sh"});
    command.insert(command.end(), argv.begin(), argv.end());
    return support::RunProgram(command);
  }
  // A folder of root's alone for a system-wide installation, removed after the test: beside
  // the build's programs, since /tmp is open to all; empty when that is not root's alone.
  std::string RootOnlyFolder() {
    const std::string safe = std::filesystem::path(plat::ProgramDir()).parent_path() /
                             ("root-install-" + std::to_string(::getpid()));
    RemoveAll(safe);
    if (::mkdir(safe.c_str(), 0755) != 0) return {};
    removed_.push_back(safe);
    ::chmod(safe.c_str(), 0755);
    return FolderOthersControl(safe).empty() ? safe : std::string();
  }

  const uid_t user_ = UserUid();
  const uid_t planter_ = UserUid() + 1;
  support::TempDir home_;
  support::TempDir target_;
  support::TempDir rootHome_;
  support::TempDir rootRuntime_;
  std::vector<std::string> planted_;
  std::vector<std::string> removed_;
};

}  // namespace

// Without a display, beside another user's planted runtime folder and shared memory, the
// hidden setup with /START installs into the folder that holds the user's files, says that
// it cannot start the client there, and writes nothing through the planted links; its
// uninstall, which nothing planted takes for another one running, removes what it
// installed, with the folders it made in the home for the desktop entries and the icon,
// and leaves the user's files.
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
  const std::vector<std::string> runtimes = Runtimes(user_);
  const auto own = std::find_if(runtimes.begin(), runtimes.end(), [&](const std::string& dir) { return dir != Runtime(user_); });
  ASSERT_NE(own, runtimes.end()) << "the user's own runtime folder";
  struct stat st {};
  ASSERT_EQ(::lstat(own->c_str(), &st), 0);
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
  // The folders the installation made in the home for its desktop entries and icon.
  EXPECT_FALSE(std::filesystem::exists(home_.File(".local/share/applications")));
  EXPECT_FALSE(std::filesystem::exists(home_.File(".local/share/icons")));
  EXPECT_TRUE(std::filesystem::is_empty(target_.Path()));
}

// In a home reached through a link (HOME=<dir>/hlink/home-real with hlink -> data, as where
// /home links to var/home), the hidden setup installs into /PATH=$HOME/Apps with the
// default per-user layout: the client's two desktop entries and icon, the web hand-over's
// entry, its three browser manifests and its handler in mimeapps.list. The uninstall removes
// every one of them with the folders it made, and the install folder, and ends with 0 and
// nothing to report. (The installer's own data folder ~/.local/share/OrvaneMgr, made before
// the entries, stays with its log.)
TEST_F(HiddenSetupTest, LinkedHomeUninstallLeavesNothing) {
  const std::string real = home_.File("data/home-real");
  std::filesystem::create_directories(real + "/.config");
  ASSERT_EQ(::symlink("data", home_.File("hlink").c_str()), 0);
  ChownTree(home_.Path(), user_);
  const std::string home = home_.File("hlink/home-real");
  const support::ProgramRun setup = AsUser({home_.File("OrvanemgrSetup"), "/SLIENT", "/PATH=" + home + "/Apps"}, home);
  ASSERT_EQ(setup.exitCode, 0) << setup.output;
  ASSERT_TRUE(std::filesystem::exists(real + "/Apps/Orvanemgr/Orvanemgr"));
  ASSERT_EQ(support::HomeIntegrationMissing(real), std::vector<std::string>{});

  const support::ProgramRun uninstall = AsUser({real + "/Apps/Orvanemgr/orvanemgr-uninstall"}, home);
  EXPECT_EQ(uninstall.exitCode, 0) << uninstall.output;
  EXPECT_EQ(uninstall.output.find("not removed"), std::string::npos) << uninstall.output;
  EXPECT_EQ(support::HomeIntegrationLeft(real), std::vector<std::string>{})
      << support::RunProgram({"find", real}).output;
  EXPECT_FALSE(std::filesystem::exists(real + "/Apps"));
}

// Root installs system-wide only into a folder that nobody else controls, every folder on
// the way likewise: a folder of the user's, or root's own inside one, is refused with exit
// code 1010 and says why on standard error and in the setup's log, and nothing is
// installed there. Into a folder of root's alone it installs; the user then swaps the
// folder that holds the desktop entries for a link to another folder with files of the
// same names, and root's uninstall leaves those files and folders alone, names them as not
// removed and ends with 4.
TEST_F(HiddenSetupTest, RootInstallsOnlyIntoFoldersOfItsOwn) {
  const std::string safe = RootOnlyFolder();
  if (safe.empty()) GTEST_SKIP() << "no folder beside the build's programs is root's alone";
  ASSERT_EQ(::mkdir((safe + "/theirs").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((safe + "/theirs/roots").c_str(), 0755), 0);
  ::chown((safe + "/theirs").c_str(), user_, user_);
  std::filesystem::copy_file(Built(), safe + "/OrvanemgrSetup");
  ::chmod((safe + "/OrvanemgrSetup").c_str(), 0755);

  for (const std::string& parent : {safe + "/theirs", safe + "/theirs/roots"}) {
    const support::ProgramRun refused = AsRoot({safe + "/OrvanemgrSetup", "/SLIENT", "/PATH=" + parent});
    EXPECT_EQ(refused.exitCode, 1010 & 0xFF) << refused.output;  // 1010 as an exit status keeps its low 8 bits
    const std::string why = "安装目录和它的每一级上级目录都必须属于root，且只有root可以写入；“" + safe + "/theirs”不是这样的目录";
    EXPECT_NE(refused.output.find(why), std::string::npos) << refused.output;
    EXPECT_FALSE(std::filesystem::exists(parent + "/Orvanemgr")) << parent;
  }
  std::string logs;
  for (const auto& log : std::filesystem::recursive_directory_iterator(rootHome_.Path()))
    if (log.path().extension() == ".log") logs += support::ReadFile(log.path());
  EXPECT_NE(logs.find("“" + safe + "/theirs”不是这样的目录"), std::string::npos) << "the setup's log says why";

  std::filesystem::create_directories(home_.File(".local/share"));
  ChownTree(home_.File(".local"), user_);
  const support::ProgramRun setup = AsRoot({safe + "/OrvanemgrSetup", "/SLIENT", "/PATH=" + safe + "/ours"});
  ASSERT_EQ(setup.exitCode, 0) << setup.output;
  const std::string installed = safe + "/ours/Orvanemgr";
  ASSERT_TRUE(std::filesystem::exists(installed + "/Orvanemgr"));
  ASSERT_TRUE(std::filesystem::exists(home_.File(".local/share/applications/orvanemgr.desktop")));

  // What the link points at stands for a system folder of the same layout.
  const std::string victim = safe + "/victim";
  std::filesystem::create_directories(victim + "/applications");
  std::filesystem::create_directories(victim + "/icons/hicolor/48x48/apps");
  for (const char* file : {"/applications/orvanemgr.desktop", "/applications/orvanemgr-uninstall.desktop",
                           "/icons/hicolor/48x48/apps/orvanemgr.png"})
    support::WriteFile(victim + file, "theirs");
  const support::ProgramRun planted = AsUser({"sh", "-c", "mv \"$1/share\" \"$1/moved\" && ln -s \"$2\" \"$1/share\"",
                                              "sh", home_.File(".local"), victim});
  ASSERT_EQ(planted.exitCode, 0) << planted.output;

  const support::ProgramRun uninstall = AsRoot({installed + "/orvanemgr-uninstall"});
  EXPECT_EQ(uninstall.exitCode, 4) << uninstall.output;
  EXPECT_FALSE(std::filesystem::exists(installed + "/Orvanemgr"));
  for (const char* file : {"/applications/orvanemgr.desktop", "/applications/orvanemgr-uninstall.desktop",
                           "/icons/hicolor/48x48/apps/orvanemgr.png"}) {
    EXPECT_EQ(support::ReadFile(victim + file), "theirs") << file;
    EXPECT_NE(uninstall.output.find("not removed: " + home_.File(".local/share") + file +
                                    " (a link on the way is not followed)"),
              std::string::npos)
        << file << "\n" << uninstall.output;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(home_.File(".local/share")));
}

// On systems where /opt links to var/opt and /usr/local to ../var/usrlocal, links of root's
// in folders of root's alone: root installs system-wide into /PATH=<folder>/opt with the
// desktop entries and icon in <folder>/usr/local/share, and its uninstall removes them, the
// web hand-over's entry beside them, the folders it made there and the install folder, and
// ends with 0 and nothing to report. (The setup's own data folder, which XDG_DATA_HOME puts
// there too, stays with its log.)
TEST_F(HiddenSetupTest, RootUninstallsThroughLinksOfRootsOwn) {
  const std::string safe = RootOnlyFolder();
  if (safe.empty()) GTEST_SKIP() << "no folder beside the build's programs is root's alone";
  for (const char* folder : {"/var/opt", "/var/usrlocal", "/usr"}) std::filesystem::create_directories(safe + folder);
  for (const char* folder : {"/var", "/var/opt", "/var/usrlocal", "/usr"}) ::chmod((safe + folder).c_str(), 0755);
  ASSERT_EQ(::symlink("var/opt", (safe + "/opt").c_str()), 0);
  ASSERT_EQ(::symlink("../var/usrlocal", (safe + "/usr/local").c_str()), 0);
  std::filesystem::copy_file(Built(), safe + "/OrvanemgrSetup");
  ::chmod((safe + "/OrvanemgrSetup").c_str(), 0755);
  const std::vector<std::string> data = {"XDG_DATA_HOME=" + safe + "/usr/local/share"};
  const support::IntegrationLayout& layout = support::DataFoldersLayout();
  std::vector<std::string> written = layout.clientFiles;
  written.push_back(layout.webPlugFiles[0]);  // the manifests go to the invoking user's home

  const support::ProgramRun setup = AsRoot({safe + "/OrvanemgrSetup", "/SLIENT", "/PATH=" + safe + "/opt"}, data);
  ASSERT_EQ(setup.exitCode, 0) << setup.output;
  ASSERT_TRUE(std::filesystem::exists(safe + "/var/opt/Orvanemgr/Orvanemgr"));
  const std::string local = safe + "/var/usrlocal";
  ASSERT_EQ(support::PathsThere(local, written, false), std::vector<std::string>{});

  const support::ProgramRun uninstall = AsRoot({safe + "/opt/Orvanemgr/orvanemgr-uninstall"}, data);
  EXPECT_EQ(uninstall.exitCode, 0) << uninstall.output;
  EXPECT_EQ(uninstall.output.find("not removed"), std::string::npos) << uninstall.output;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(local + "/share")) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"OrvaneMgr"}) << support::RunProgram({"find", local}).output;
  EXPECT_TRUE(std::filesystem::is_empty(safe + "/var/opt"));
  EXPECT_TRUE(std::filesystem::is_symlink(safe + "/opt"));
  EXPECT_TRUE(std::filesystem::is_symlink(safe + "/usr/local"));
}

// A per-user installation whose data and configuration folders lie outside the home behind a
// link of the user's own (XDG_DATA_HOME=<folder>/linked/share, XDG_CONFIG_HOME=
// <folder>/linked/config with linked -> data, in a folder only the user can write), installed
// there too: the uninstall removes the client's entries and icon, the web hand-over's entry,
// manifests and handler line, the folders it made and the install folder, and ends with 0
// and nothing to report.
TEST_F(HiddenSetupTest, UninstallsThroughTheUsersOwnLinkOutsideTheHome) {
  support::TempDir outside;
  std::filesystem::create_directories(outside.File("data/config"));
  ASSERT_EQ(::symlink("data", outside.File("linked").c_str()), 0);
  ChownTree(outside.Path(), user_);
  ::chmod(outside.Path().c_str(), 0755);
  const std::string data = outside.File("data");
  const std::vector<std::string> variables = {"XDG_DATA_HOME=" + outside.File("linked/share"),
                                              "XDG_CONFIG_HOME=" + outside.File("linked/config")};
  const support::ProgramRun setup =
      AsUser({home_.File("OrvanemgrSetup"), "/SLIENT", "/PATH=" + outside.File("linked/apps")}, {}, variables);
  ASSERT_EQ(setup.exitCode, 0) << setup.output;
  ASSERT_TRUE(std::filesystem::exists(data + "/apps/Orvanemgr/Orvanemgr"));
  const support::IntegrationLayout& layout = support::DataFoldersLayout();
  ASSERT_EQ(support::IntegrationMissing(data, layout), std::vector<std::string>{});

  const support::ProgramRun uninstall = AsUser({data + "/apps/Orvanemgr/orvanemgr-uninstall"}, {}, variables);
  EXPECT_EQ(uninstall.exitCode, 0) << uninstall.output;
  EXPECT_EQ(uninstall.output.find("not removed"), std::string::npos) << uninstall.output;
  EXPECT_EQ(support::IntegrationLeft(data, layout), std::vector<std::string>{})
      << support::RunProgram({"find", data}).output;
  EXPECT_FALSE(std::filesystem::exists(data + "/apps"));
}
