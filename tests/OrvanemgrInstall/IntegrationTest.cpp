#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "Contract/SetupContract.h"
#include "Integration/DesktopIntegration.h"
#include "Uninstall/Uninstaller.h"
#include "plat/Ini.h"
#include "plat/NamedEvent.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

constexpr wchar_t kClientKey[] = L"Software\\Veltrane\\Orvanemgr";
constexpr wchar_t kProductKey[] = L"SOFTWARE\\Veltrane\\Orvanemgr";

class IntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = root_.File("opt/My Apps/Orvanemgr");
    std::filesystem::create_directories(dir_ + "/UISkin/images");
    support::WriteFile(dir_ + "/Orvanemgr", "#!/bin/sh\n");
    support::WriteFile(dir_ + "/UISkin/images/AboutLogo.png", "png");
    paths_ = {root_.File("share/applications"), root_.File("share/icons/hicolor")};
  }
  std::wstring Reg(const wchar_t* key, const wchar_t* name) {
    std::wstring value;
    plat::Registry::GetString(plat::HKEY_CURRENT_USER, key, name, &value);
    return value;
  }

  support::TempHome home_;
  support::TempDir root_;
  std::string dir_;
  IntegrationPaths paths_;
};

}  // namespace

// A registered installation: the registry values, the first-run mark, the two desktop
// entries and the icon, and the list of them; the uninstall program removes exactly that
// and the folder, and leaves files beside them alone.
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
  EXPECT_NE(support::ReadFile(log).find("orvanemgr-webplug"), std::string::npos) << "a missing helper is logged";

  support::WriteFile(paths_.applications + "/other.desktop", "keep");
  support::WriteFile(dir_ + "/uninstall.list", list + root_.File("precious.txt") + "\n");
  support::WriteFile(root_.File("precious.txt"), "keep");
  EXPECT_EQ(RemoveInstallation(dir_ + "/"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_));
  EXPECT_FALSE(std::filesystem::exists(paths_.applications + "/orvanemgr.desktop"));
  EXPECT_FALSE(std::filesystem::exists(paths_.applications + "/orvanemgr-uninstall.desktop"));
  EXPECT_FALSE(std::filesystem::exists(paths_.icons + "/48x48/apps/orvanemgr.png"));
  EXPECT_TRUE(std::filesystem::exists(paths_.applications + "/other.desktop"));
  EXPECT_TRUE(std::filesystem::exists(root_.File("precious.txt"))) << "only the installer's own names are removed";
  EXPECT_EQ(Reg(kClientKey, L"AppPath"), L"");
  EXPECT_EQ(Reg(kClientKey, L"Version"), L"");
  EXPECT_EQ(Reg(kProductKey, L"SetupPath"), L"");
}

// The uninstall program refuses folders that hold no installation, and stops while
// another installation or removal runs.
TEST_F(IntegrationTest, RemovalRefusals) {
  EXPECT_EQ(RemoveInstallation(dir_), 2) << "no uninstall.list";
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/Orvanemgr"));
  for (const char* bad : {"/", "", "relative"}) EXPECT_EQ(RemoveInstallation(bad), 2) << bad;
  ASSERT_TRUE(RegisterInstallation(dir_, L"1", "", paths_));
  plat::NamedEvent other;
  ASSERT_EQ(other.Create("$$$ORVANE_MGR_SETUP_RUNNING_INSTAN", true, false), plat::ERROR_SUCCESS);
  EXPECT_EQ(RemoveInstallation(dir_), 3);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/Orvanemgr"));
}
