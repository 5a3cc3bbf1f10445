#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "Contract/SetupContract.h"
#include "Integration/DesktopIntegration.h"
#include "Uninstall/Uninstaller.h"
#include "Uninstall/UserLeftovers.h"
#include "plat/Ini.h"
#include "plat/NamedEvent.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

constexpr wchar_t kClientKey[] = L"Software\\Veltrane\\Orvanemgr";
constexpr wchar_t kProductKey[] = L"SOFTWARE\\Veltrane\\Orvanemgr";

class IntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user's own folders (web hand-over folders, mimeapps.list) lie in the test's.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", user_.Path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    dir_ = root_.File("opt/My Apps/Orvanemgr");
    std::filesystem::create_directories(dir_ + "/UISkin/images");
    support::WriteFile(dir_ + "/Orvanemgr", "#!/bin/sh\n");
    support::WriteFile(dir_ + "/UISkin/images/AboutLogo.png", "png");
    support::WriteFile(dir_ + "/Config.ini", "[USER_CONFIG]\n");
    // As the package lists them: it made "My Apps" and the install folder on the way.
    support::WriteFile(dir_ + "/install.list", root_.File("opt/My Apps") + "/\n" + dir_ +
                                                   "/\nUISkin/\nUISkin/images/\nConfig.ini\nOrvanemgr\n"
                                                   "UISkin/images/AboutLogo.png\n");
    paths_ = {root_.File("share/applications"), root_.File("share/icons/hicolor")};
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name, value->c_str(), 1);
      else ::unsetenv(name);
    }
  }
  std::wstring Reg(const wchar_t* key, const wchar_t* name) {
    std::wstring value;
    plat::Registry::GetString(plat::HKEY_CURRENT_USER, key, name, &value);
    return value;
  }

  support::TempHome home_;
  support::TempDir root_;
  support::TempDir user_;
  std::string dir_;
  IntegrationPaths paths_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  NotRemovedList left_;  // what the last removals could not take
};

std::string Lines(const NotRemovedList& left) {
  std::string lines;
  for (const NotRemoved& entry : left) lines += NotRemovedLine(entry) + "\n";
  return lines;
}

}  // namespace

// A registered installation: the registry values, the first-run mark, the two desktop
// entries and the icon, and the list of them with the folders made for them; the uninstall
// program removes exactly what the installation wrote, the folders it made when they are
// left empty, and the client's emptied registry key. Files beside them, and a user's files
// in the install folder with the folders that hold them, stay.
TEST_F(IntegrationTest, RegisterThenRemove) {
  const std::string log = root_.File("setup.log");
  ASSERT_TRUE(RegisterInstallation(dir_ + "/", L"2.1.0.5", log, paths_));
  EXPECT_EQ(Reg(kClientKey, L"AppPath"), plat::FromUtf8(dir_ + "/Orvanemgr"));
  EXPECT_EQ(Reg(kClientKey, L"Version"), L"2.1.0.5");
  EXPECT_EQ(Reg(kProductKey, L"SetupPath"), plat::FromUtf8(dir_));
  EXPECT_EQ(plat::IniGetString(plat::FromUtf8(dir_ + "/Config.ini"), L"USER_CONFIG", L"Already Scaned"), L"0");
  const std::string entry = support::ReadFile(paths_.applications + "/orvanemgr.desktop");
  EXPECT_NE(entry.find("Exec=\"" + dir_ + "/Orvanemgr\"\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=orvanemgr\n"), std::string::npos);
  EXPECT_NE(support::ReadFile(paths_.applications + "/orvanemgr-uninstall.desktop").find("orvanemgr-uninstall\"\n"),
            std::string::npos);
  EXPECT_EQ(support::ReadFile(paths_.icons + "/48x48/apps/orvanemgr.png"), "png");
  const std::string list = support::ReadFile(dir_ + "/uninstall.list");
  EXPECT_NE(list.find(paths_.applications + "/orvanemgr.desktop\n"), std::string::npos);
  EXPECT_NE(list.find(paths_.icons + "/48x48/apps/orvanemgr.png\n"), std::string::npos);
  EXPECT_NE(list.find(paths_.icons + "/48x48/apps/\n"), std::string::npos) << list;
  EXPECT_NE(list.find(root_.File("share") + "/\n"), std::string::npos) << list;
  EXPECT_NE(support::ReadFile(log).find("orvanemgr-webplug"), std::string::npos) << "a missing helper is logged";

  support::WriteFile(paths_.applications + "/other.desktop", "keep");
  support::WriteFile(dir_ + "/uninstall.list", list + root_.File("precious.txt") + "\n");
  support::WriteFile(root_.File("precious.txt"), "keep");
  support::WriteFile(dir_ + "/mydoc.txt", "mine");
  std::filesystem::create_directories(dir_ + "/notes");
  support::WriteFile(dir_ + "/notes/n.txt", "mine");
  support::WriteFile(dir_ + "/UISkin/mine.png", "mine");
  EXPECT_EQ(RemoveInstallation(dir_ + "/", &left_), 0);
  EXPECT_EQ(support::ReadFile(dir_ + "/mydoc.txt"), "mine");
  EXPECT_EQ(support::ReadFile(dir_ + "/notes/n.txt"), "mine");
  EXPECT_EQ(support::ReadFile(dir_ + "/UISkin/mine.png"), "mine");
  for (const char* gone : {"Orvanemgr", "Config.ini", ".config.ini.lock", "UISkin/images", "install.list",
                           "uninstall.list"}) {
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + gone)) << gone;
  }
  EXPECT_FALSE(std::filesystem::exists(paths_.applications + "/orvanemgr.desktop"));
  EXPECT_FALSE(std::filesystem::exists(paths_.applications + "/orvanemgr-uninstall.desktop"));
  EXPECT_FALSE(std::filesystem::exists(root_.File("share/icons"))) << "the icon folders it made, emptied";
  EXPECT_TRUE(std::filesystem::exists(paths_.applications + "/other.desktop"));
  EXPECT_TRUE(std::filesystem::exists(root_.File("precious.txt"))) << "only the installer's own names are removed";
  EXPECT_EQ(Reg(kClientKey, L"AppPath"), L"");
  EXPECT_EQ(Reg(kClientKey, L"Version"), L"");
  EXPECT_EQ(Reg(kProductKey, L"SetupPath"), L"");
  EXPECT_FALSE(plat::Registry::KeyExists(plat::HKEY_CURRENT_USER, kClientKey)) << "the emptied key goes";

  // Once the user's files are gone too, the folders the installation made go with them.
  std::filesystem::remove_all(dir_ + "/notes");
  std::filesystem::remove(dir_ + "/mydoc.txt");
  std::filesystem::remove(dir_ + "/UISkin/mine.png");
  ASSERT_TRUE(RegisterInstallation(dir_, L"2.1.0.5", "", paths_));
  support::WriteFile(dir_ + "/Orvanemgr", "#!/bin/sh\n");
  support::WriteFile(dir_ + "/install.list",
                     root_.File("opt/My Apps") + "/\n" + dir_ + "/\nUISkin/\nConfig.ini\nOrvanemgr\n");
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 0);
  EXPECT_FALSE(std::filesystem::exists(root_.File("opt/My Apps")));
  EXPECT_TRUE(std::filesystem::exists(root_.File("opt")));
}

// The default per-user layout, in a home that had no ~/.local: the desktop entries and the
// icon go before the emptied folders below the home are tried, so the folders the
// installation made there go too, up to ~/.local.
TEST_F(IntegrationTest, PerUserFoldersGoWithTheirFiles) {
  paths_ = {user_.File(".local/share/applications"), user_.File(".local/share/icons/hicolor")};
  if (::geteuid() != 0) {
    EXPECT_EQ(DefaultIntegrationPaths().applications, paths_.applications);
    EXPECT_EQ(DefaultIntegrationPaths().icons, paths_.icons);
  }
  ASSERT_TRUE(RegisterInstallation(dir_, L"2.1.0.5", "", paths_));
  ASSERT_TRUE(std::filesystem::exists(paths_.icons + "/48x48/apps/orvanemgr.png"));
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 0);
  EXPECT_FALSE(std::filesystem::exists(user_.File(".local"))) << support::ReadFile(dir_ + "/uninstall.list");
}

// The default per-user layout in a home reached through a link (HOME=<dir>/hlink/home-real
// with hlink -> data, as where /home links to var/home): the uninstall removes the entries,
// the icon, the handler line and the folders it made, and says it did.
TEST_F(IntegrationTest, LinkedHomeLeavesNothing) {
  std::filesystem::create_directories(user_.File("data/home-real/.config"));
  ASSERT_EQ(::symlink("data", user_.File("hlink").c_str()), 0);
  const std::string home = user_.File("hlink/home-real");
  ::setenv("HOME", home.c_str(), 1);
  const std::string mimeApps = home + "/.config/mimeapps.list";
  support::WriteFile(mimeApps, "[Default Applications]\nx-scheme-handler/orvanemgr=orvanemgr-webplug.desktop\n");
  paths_ = DefaultIntegrationPaths();
  if (::geteuid() == 0) paths_ = {home + "/.local/share/applications", home + "/.local/share/icons/hicolor"};
  ASSERT_EQ(paths_.applications, home + "/.local/share/applications");
  ASSERT_TRUE(RegisterInstallation(dir_, L"2.1.0.5", "", paths_));
  ASSERT_TRUE(std::filesystem::exists(user_.File("data/home-real/.local/share/applications/orvanemgr.desktop")));
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 0) << Lines(left_);
  EXPECT_TRUE(left_.empty()) << Lines(left_);
  EXPECT_FALSE(std::filesystem::exists(user_.File("data/home-real/.local")))
      << support::RunProgram({"find", user_.File("data")}).output;
  EXPECT_EQ(support::ReadFile(mimeApps), "[Default Applications]\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/Orvanemgr"));
}

// A folder of the list that another user replaced by a link redirects no removal: the
// files of the installer's names and the empty folders behind the link stay, and the
// uninstall names them and fails.
TEST_F(IntegrationTest, PlantedLinkRedirectsNoRemoval) {
  paths_ = {user_.File(".local/share/applications"), user_.File(".local/share/icons/hicolor")};
  ASSERT_TRUE(RegisterInstallation(dir_, L"2.1.0.5", "", paths_));
  const std::string victim = root_.File("victim");
  for (const char* folder : {"applications", "icons/hicolor/48x48/apps"})
    std::filesystem::create_directories(victim + "/" + folder);
  for (const char* file : {"applications/orvanemgr.desktop", "applications/orvanemgr-uninstall.desktop"})
    support::WriteFile(victim + "/" + file, "theirs");
  std::filesystem::rename(user_.File(".local/share"), user_.File(".local/share.moved"));
  ASSERT_EQ(::symlink(victim.c_str(), user_.File(".local/share").c_str()), 0);
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 4);
  const std::string lines = Lines(left_);
  for (const char* entry : {"applications/orvanemgr.desktop", "applications/orvanemgr-uninstall.desktop",
                            "icons/hicolor/48x48/apps/"}) {
    EXPECT_NE(lines.find("not removed: " + user_.File(".local/share/") + entry + " (a link on the way is not followed)"),
              std::string::npos)
        << entry << "\n" << lines;
  }
  EXPECT_EQ(lines.find("orvanemgr.png"), std::string::npos) << "nothing of that name is behind the link";
  EXPECT_EQ(support::ReadFile(victim + "/applications/orvanemgr.desktop"), "theirs");
  EXPECT_EQ(support::ReadFile(victim + "/applications/orvanemgr-uninstall.desktop"), "theirs");
  EXPECT_TRUE(std::filesystem::is_directory(victim + "/icons/hicolor/48x48/apps"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/Orvanemgr"));
}

// An installation made by an older setup lists no files: its registration is undone, its
// folder is left as it is.
TEST_F(IntegrationTest, OlderInstallationKeepsItsFolder) {
  std::filesystem::remove(dir_ + "/install.list");
  ASSERT_TRUE(RegisterInstallation(dir_, L"2.1.0.5", "", paths_));
  support::WriteFile(dir_ + "/mydoc.txt", "mine");
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 5);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/Orvanemgr"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/mydoc.txt"));
  EXPECT_FALSE(std::filesystem::exists(paths_.applications + "/orvanemgr.desktop"));
  EXPECT_EQ(Reg(kClientKey, L"AppPath"), L"");
  EXPECT_EQ(Reg(kProductKey, L"SetupPath"), L"");
}

// Installed through a linked "/PATH=": the recorded folder names the uninstaller's resolved
// folder all the same, and goes.
TEST_F(IntegrationTest, LinkedInstallFolderIsForgotten) {
  ASSERT_EQ(::symlink(root_.File("opt").c_str(), root_.File("linked").c_str()), 0);
  const std::string linked = root_.File("linked/My Apps/Orvanemgr");
  ASSERT_TRUE(RegisterInstallation(linked, L"2.1.0.5", "", paths_));
  EXPECT_EQ(Reg(kProductKey, L"SetupPath"), plat::FromUtf8(linked));
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 0);
  EXPECT_EQ(Reg(kProductKey, L"SetupPath"), L"");
  EXPECT_EQ(Reg(kClientKey, L"AppPath"), L"");
}

// The web hand-over's association goes from mimeapps.list, and only its handler
// (plat/MimeApps.h), also where the helper program is missing; other lines stay.
TEST_F(IntegrationTest, HandlerLineLeavesMimeApps) {
  const std::string mimeApps = user_.File(".config/mimeapps.list");
  std::filesystem::create_directories(user_.File(".config"));
  support::WriteFile(
      mimeApps,
      "[Default Applications]\nx-scheme-handler/orvanemgr=orvanemgr-webplug.desktop\ntext/plain=vi.desktop\n");
  ASSERT_TRUE(RegisterInstallation(dir_, L"2.1.0.5", "", paths_));
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 0);
  EXPECT_EQ(support::ReadFile(mimeApps), "[Default Applications]\ntext/plain=vi.desktop\n");
}

// Outside the home the removals follow a link that nobody but root and the user can change
// (as where /usr/local links to ../var/usrlocal), not one in a folder open to all (a sticky
// one, as /tmp is): the entries behind the first go, the icon and its folders behind the
// second stay, and the uninstall says so.
TEST_F(IntegrationTest, LinksOutsideTheHome) {
  std::filesystem::create_directories(root_.File("var/usrlocal"));
  std::filesystem::create_directories(root_.File("usr"));
  std::filesystem::create_directories(root_.File("shared"));
  ASSERT_EQ(::chmod(root_.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(root_.File("usr").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(root_.File("shared").c_str(), 01777), 0);
  ASSERT_EQ(::symlink("../var/usrlocal", root_.File("usr/local").c_str()), 0);
  ASSERT_EQ(::symlink("../var/usrlocal", root_.File("shared/local").c_str()), 0);
  paths_ = {root_.File("usr/local/share/applications"), root_.File("shared/local/share/icons/hicolor")};
  ASSERT_TRUE(RegisterInstallation(dir_, L"2.1.0.5", "", paths_));
  const std::string icon = "/share/icons/hicolor/48x48/apps/orvanemgr.png";
  ASSERT_TRUE(std::filesystem::exists(root_.File("var/usrlocal") + icon));

  EXPECT_EQ(RemoveInstallation(dir_, &left_), 4);
  EXPECT_FALSE(std::filesystem::exists(root_.File("var/usrlocal/share/applications"))) << Lines(left_);
  EXPECT_TRUE(std::filesystem::exists(root_.File("var/usrlocal") + icon));
  const std::string lines = Lines(left_);
  EXPECT_NE(lines.find("not removed: " + root_.File("shared/local") + icon + " (a link on the way is not followed)\n"),
            std::string::npos)
      << lines;
  EXPECT_EQ(lines.find(root_.File("usr/local")), std::string::npos) << lines;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/Orvanemgr"));
}

// The uninstall program refuses folders that hold no installation, and stops while
// another installation or removal runs, or where no runtime folder of the user's own tells
// whether one runs.
TEST_F(IntegrationTest, RemovalRefusals) {
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 2) << "no uninstall.list";
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/install.list"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/Orvanemgr"));
  for (const char* bad : {"/", "", "relative"}) EXPECT_EQ(RemoveInstallation(bad, &left_), 2) << bad;
  ASSERT_TRUE(RegisterInstallation(dir_, L"1", "", paths_));
  plat::NamedEvent other;
  ASSERT_EQ(other.Create("$$$ORVANE_MGR_SETUP_RUNNING_INSTAN", true, false), plat::ERROR_SUCCESS);
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 3);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/Orvanemgr"));
  other.Close();

  ASSERT_EQ(::chmod(home_.File("runtime").c_str(), 0777), 0);
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 6) << "a runtime folder others may write in";
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/Orvanemgr"));
  ASSERT_EQ(::chmod(home_.File("runtime").c_str(), 0700), 0);
  EXPECT_EQ(RemoveInstallation(dir_, &left_), 0);
}
