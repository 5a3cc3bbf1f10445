// The settings dialog and the floating window's switch: the settings show the space figures
// the main window shows, and the floating window hidden from the main menu stays hidden
// after the client was ended and started again, until the menu shows it again.
#include <sstream>

#include "Journey.h"

namespace journey {
namespace {

constexpr char kSettingsTitle[] = "^设置$";
constexpr char kSettingsFile[] = "OrvaneSet.ini";
// Pixels of an element that may differ from the skin's own drawing of the text.
constexpr double kSameText = 0.02;

class SettingsJourney : public Journey {
 protected:
  bool FloatingShown() { return !Screen().Windows(kFloatTitle).empty(); }

  // The value of the key in the account's settings file ("" when it has none).
  std::string Setting(const std::string& key) const {
    std::stringstream lines(support::ReadFile(FileInHome(kSettingsFile)));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
  }

  bool WaitForSetting(const std::string& key, const std::string& value) {
    return WaitUntil([&] { return Setting(key) == value; }, 30s);
  }

  // Starts the client again after a sign-in: it signs in by itself, or it offers the account
  // and maybe its password, and the user types the password over whatever the field holds.
  std::optional<WindowBox> StartAgainAndSignIn() {
    if (!Client().Start()) return std::nullopt;
    const auto login = Screen().WaitForWindow(
        kClientTitle, [](const WindowBox& w) { return w.width == kLogInWidth || w.width == kMainWidth; });
    if (!login || login->width == kMainWidth) return login;
    ClickElement(LogInElement(*login, "NormalLoginPwdEdit"));
    Screen().Key({"ctrl+a", "BackSpace"});
    Screen().Type(Service().DemoPassword());
    Screen().Key({"Return"});
    return WaitForMainWindow();
  }

  // Hides or shows the floating window from the main menu.
  void SwitchFloating(const WindowBox& main, bool shown) {
    ASSERT_TRUE(ChooseMainMenuRow(main, mainmenu::kFloatWindow));
    EXPECT_TRUE(WaitUntil([&] { return FloatingShown() == shown; }, 30s)) << "the floating window did not follow";
    EXPECT_TRUE(WaitForSetting("ShowSuspension", shown ? "1" : "0")) << "the switch was not stored";
  }
};

// The settings' space line shows the figures of the main window's caption.
TEST_F(SettingsJourney, SettingsShowTheMainWindowsSpaceFigures) {
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  ASSERT_TRUE(ChooseMainMenuRow(*main, mainmenu::kSettings));
  const auto settings = Screen().WaitForWindow(kSettingsTitle);
  ASSERT_TRUE(settings) << "the settings did not open";
  // The figures the module was given by the service.
  ASSERT_TRUE(WaitUntil([&] { return !Setting("UsedBRZ").empty() && !Setting("TotalBRZ").empty(); }, 30s));
  const std::string used = Setting("UsedBRZ");
  const std::string total = Setting("TotalBRZ");
  const std::string line = "已使用" + used + "，共" + total;

  std::string shot;
  EXPECT_TRUE(WaitUntil(
      [&] {
        shot = Shot("settings");
        return UnlikeText(shot, *settings, "SettingsDUI", "SpaceUsedStatic", line) < kSameText;
      },
      30s))
      << "the settings do not show " << line;
  EXPECT_LT(UnlikeText(shot, *main, "MainFrameDUI", "CapacityStatic", used + "/" + total), kSameText)
      << "the main window does not show " << used << "/" << total;
  EXPECT_GT(UnlikeText(shot, *settings, "SettingsDUI", "SpaceUsedStatic", "已使用0G，共0G"), kSameText)
      << "the comparison tells no figures apart";
}

// Hidden from the main menu, the floating window stays hidden after a restart; shown again,
// it is there again.
TEST_F(SettingsJourney, FloatingSwitchSurvivesARestart) {
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  ASSERT_TRUE(Screen().WaitForWindow(kFloatTitle)) << "the floating window did not show";
  SwitchFloating(*main, false);
  Shot("hidden");
  ASSERT_TRUE(ChooseMainMenuRow(*main, mainmenu::kExit));
  ASSERT_TRUE(Client().WaitForExit(60s)) << "the client did not end";

  const auto again = StartAgainAndSignIn();
  ASSERT_TRUE(again) << "the main window did not open again";
  EXPECT_FALSE(WaitUntil([&] { return FloatingShown(); }, 10s)) << "the floating window came back by itself";
  Shot("restarted");
  SwitchFloating(*again, true);
  Shot("shown");
}

}  // namespace
}  // namespace journey
