// The floating window's switch: hidden from the main menu, the floating window stays hidden
// after the client was ended and started again, until the menu shows it again.
#include <sstream>

#include "Journey.h"

namespace journey {
namespace {

constexpr char kFloatTitle[] = "^悬浮窗$";
constexpr char kSettingsFile[] = "OrvaneSet.ini";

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
