// The settings dialog and the floating window's switch: the settings show the space figures
// and the user-level badge the main window shows, and the floating window hidden from the main menu stays hidden
// after the client was ended and started again, until the menu shows it again; the download
// folder changes only through the chooser, never to a folder the user may not write in.
#include <filesystem>
#include <sstream>

#include "Journey.h"
#include "ScreenPicture.h"
#include "support/TempHome.h"

namespace journey {
namespace {

constexpr char kSettingsTitle[] = "^设置$";
constexpr char kSettingsFile[] = "OrvaneSet.ini";
// Pixels of an element that may differ from the skin's own drawing of the text.
constexpr double kSameText = 0.02;
// The user-level badge's colour, the same in the title bar and in the settings.
constexpr Rgb kLevelBadge{0xF5, 0xC8, 0x42};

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

// The main window's space figure follows what was uploaded, without a new sign-in: before
// the upload it shows what the settings say, after it the used figure grew by the upload,
// and the settings, opened again, say so too.
TEST_F(SettingsJourney, SpaceFigureFollowsAnUpload) {
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  ASSERT_FALSE(WaitForTiles(*main, 1).empty()) << "the root was not listed";
  const auto openSettings = [&](const std::string& step) -> std::optional<WindowBox> {
    if (!ChooseMainMenuRow(*main, mainmenu::kSettings)) return std::nullopt;
    const auto settings = Screen().WaitForWindow(kSettingsTitle);
    if (settings) Shot(step);
    return settings;
  };
  const auto settings = openSettings("settings-before");
  ASSERT_TRUE(settings) << "the settings did not open";
  ASSERT_TRUE(WaitUntil([&] { return !Setting("UsedBRZ").empty() && !Setting("TotalBRZ").empty(); }, 30s));
  const std::string used = Setting("UsedBRZ");
  const std::string total = Setting("TotalBRZ");
  ASSERT_TRUE(used.size() > 1 && used.back() == 'M') << "the test reads megabytes, not " << used;
  Screen().Key({"Escape"});
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows(kSettingsTitle).empty(); }, 30s)) << "the settings stayed";
  ASSERT_EQ(ShownText(Shot("before"), *main, "MainFrameDUI", "CapacityStatic", {used + "/" + total, "0M/" + total,
                                                                              "2M/" + total, "40M/" + total}),
            used + "/" + total)
      << "the main window does not show " << used << "/" << total;

  constexpr int kUploadMiB = 40;
  support::TempDir local;
  const std::string name = "空间 测试_40%.bin";
  const std::string bytes = SeededBytes(std::size_t{kUploadMiB} << 20, 7);
  support::WriteFile(local.File(name), bytes);
  const std::optional<Rect> view = FileView(*main);
  ASSERT_TRUE(view);
  ASSERT_TRUE(Screen().DropFiles({local.File(name)}, view->right - 80, view->bottom - 40)) << "the view took no drop";
  ASSERT_TRUE(DemoCloud().WaitForFile(name, bytes, 180s)) << "the file did not arrive";

  // The service counts whole megabytes, rounded up.
  const int usedBefore = std::stoi(used.substr(0, used.size() - 1));
  const std::string old = used + "/" + total;
  std::vector<std::string> figures{old};
  for (int grown : {kUploadMiB, kUploadMiB + 1}) figures.push_back(std::to_string(usedBefore + grown) + "M/" + total);
  std::string shown;
  EXPECT_TRUE(WaitUntil(
      [&] {
        shown = ShownText(Shot("after"), *main, "MainFrameDUI", "CapacityStatic", figures);
        return !shown.empty() && shown != old;
      },
      60s))
      << "the main window's figure did not follow the upload: " << shown;

  ASSERT_TRUE(openSettings("settings-after")) << "the settings did not open again";
  EXPECT_TRUE(WaitUntil([&] { return Setting("UsedBRZ") + "/" + Setting("TotalBRZ") == shown; }, 30s))
      << "the settings say " << Setting("UsedBRZ") << "/" << Setting("TotalBRZ") << ", the main window " << shown;
}

// The user level wears one badge: the settings' account line shows it in the colour of the
// main window's title bar.
TEST_F(SettingsJourney, UserLevelBadgeLooksTheSameInTheSettings) {
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  const std::optional<Rect> titleBadge = MainElement(*main, "UserLevelBtn");
  ASSERT_TRUE(titleBadge);
  ASSERT_TRUE(ChooseMainMenuRow(*main, mainmenu::kSettings));
  const auto settings = Screen().WaitForWindow(kSettingsTitle);
  ASSERT_TRUE(settings) << "the settings did not open";
  // The badge moves along the account line after the pass number: its whole row.
  const std::optional<Rect> line = FormElement("UISkin", "SettingsDUI", "AccountTypeStatic");
  ASSERT_TRUE(line);
  const Rect row = line->Offset(settings->x, settings->y);
  const auto badge = Near(kLevelBadge, 24);
  std::string shot;
  EXPECT_TRUE(WaitUntil(
      [&] {
        shot = Shot("level-badges");
        const ScreenPicture picture(shot);
        return picture.Share(*titleBadge, badge) > 0.3 && picture.Block(row, badge, 6).has_value();
      },
      30s))
      << "the settings' level badge does not look like the title bar's";
}

// What the user changes in the settings and the main menu, and its keeping: a suite apart
// from the figures, each suite within its time under load.
class SettingsChangedJourney : public SettingsJourney {};

// The download folder box only shows the folder: a click into it and typing change nothing
// there, so OK can throw nothing typed away. A folder the user may not write in, picked in
// the chooser, is refused at once in a box, and the box keeps its folder; a folder the user
// may write in is taken, shown, and stored with OK.
TEST_F(SettingsChangedJourney, DownloadFolderOnlyFromTheChooserAndWritable) {
  Client().ObeyPermissions();
  support::TempDir local;
  const std::string readOnly = local.File("只读 目录_1%");
  const std::string writable = local.File("新的 下载_2%");
  std::filesystem::create_directories(readOnly);
  std::filesystem::create_directories(writable);
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  ASSERT_TRUE(ChooseMainMenuRow(*main, mainmenu::kSettings));
  const auto settings = Screen().WaitForWindow(kSettingsTitle);
  ASSERT_TRUE(settings) << "the settings did not open";
  const auto field = FormElement("UISkin", "SettingsDUI", "CacheFilePathEdit");
  const auto change = FormElement("UISkin", "SettingsDUI", "ChangPathBtn");
  ASSERT_TRUE(field && change);
  const Rect box = field->Offset(settings->x, settings->y);
  const Rect inner{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
  const auto changed = [&](const std::string& before, const std::string& after) {
    return Desktop::ChangedBox(before, after, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top)
        .has_value();
  };

  const std::string before = Shot("folder-shown");
  Screen().Click(box.CenterX(), box.CenterY());
  Screen().Key({"End", "BackSpace", "BackSpace"});
  Screen().Type("/tmp/打字 的_%");
  EXPECT_FALSE(changed(before, Shot("folder-typed"))) << "the folder box took typing";

  const Rect button = change->Offset(settings->x, settings->y);
  ASSERT_TRUE(TypeIntoFolderChooser("^选择下载目录$", readOnly, [&] { Screen().Click(button.CenterX(), button.CenterY()); }))
      << "the chooser did not take the folder";
  Screen().Key({"Return"});
  const auto refusal = WaitForMessageBox("Tessaly管家提示");
  ASSERT_TRUE(refusal) << "no word on a folder the user may not write in";
  Shot("read-only-refused");
  AnswerMessageBox(*refusal, true, true);
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows("^Tessaly管家提示$").empty(); }, 30s));
  EXPECT_FALSE(changed(before, Shot("read-only-not-taken"))) << "the refused folder was shown";

  ASSERT_TRUE(TypeIntoFolderChooser("^选择下载目录$", writable, [&] { Screen().Click(button.CenterX(), button.CenterY()); }))
      << "the chooser did not take the folder";
  Screen().Key({"Return"});
  EXPECT_TRUE(WaitUntil([&] { return changed(before, Shot("writable-taken")); }, 30s)) << "the folder was not shown";
  ClickElement(FormElement("UISkin", "SettingsDUI", "OKBtn")->Offset(settings->x, settings->y));
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows(kSettingsTitle).empty(); }, 30s)) << "OK did not close";
  EXPECT_TRUE(WaitUntil([&] {
    return Sqlite(FileInHome("user.db"), "SELECT CONFIG_VALUE FROM T_CONFIG WHERE CONFIG_NAME = 'Cache';").value_or("") ==
           writable + "\n";
  }, 30s)) << "the folder was not stored";
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

// Hidden from the main menu, the floating window stays hidden after a restart; shown again,
// it is there again.
TEST_F(SettingsChangedJourney, FloatingSwitchSurvivesARestart) {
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
