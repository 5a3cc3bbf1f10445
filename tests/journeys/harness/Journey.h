// The fixture of journeys: a user's desktop, the emulator with the demo cloud, the assembled
// client with a fresh home, and the steps every journey shares (signing in, finding the
// main window and the places of its controls, screenshots named after the journey).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Cloud.h"
#include "ClientProcess.h"
#include "Desktop.h"
#include "SkinForm.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

namespace journey {

// Both windows are titled so; they are told apart by their width.
inline constexpr char kClientTitle[] = "^Tessaly管家$";
inline constexpr int kLogInWidth = 656;
inline constexpr int kMainWidth = 900;
// The floating drop window's title.
inline constexpr char kFloatTitle[] = "^悬浮窗$";

// Rows of the menu behind the main window's menu button, top to bottom (separators count).
namespace mainmenu {
inline constexpr int kRows = 13;
inline constexpr int kOpenWeb = 4;  // "打开Tessaly网页版"
inline constexpr int kFloatWindow = 6;  // "隐藏悬浮窗" or "显示悬浮窗"
inline constexpr int kSettings = 7;
inline constexpr int kHelp = 8;  // "帮助", with its sub-menu
inline constexpr int kUpgrade = 9;  // "在线升级"
inline constexpr int kSwitchAccount = 11;
inline constexpr int kExit = 12;
}  // namespace mainmenu

// Names a user would type, with CJK, blanks, '%' and '_'.
inline constexpr char kCjkFolder[] = "旅行 照片_2024%夏";
inline constexpr char kCjkFile[] = "报告 草稿_100%.txt";

// Random bytes of that length, the same for the same seed: a file's body.
std::string SeededBytes(std::size_t length, unsigned seed);

// A PNG file of one colour: a picture's body.
std::string PngBytes(int width, int height, const Rgb& colour);

// The bytes of a local file (of the test data); empty when it cannot be read.
std::string FileBytes(const std::string& path);

// True once the local file holds exactly these bytes (within bound).
bool WaitForLocalFile(const std::string& path, const std::string& bytes, std::chrono::milliseconds bound);

class Journey : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Set in the derived fixture's constructor, before SetUp.
  bool rememberDemo_ = false;  // the home remembers the demo account, as after a first sign-in
  bool compositor_ = true;     // a compositing manager runs beside the window manager
  bool sound_ = false;         // a sound server runs (for journeys that play audio)

  Desktop& Screen() { return *desktop_; }
  support::Emulator& Service() { return *emulator_; }
  Cloud& DemoCloud() { return *cloud_; }
  ClientProcess& Client() { return *client_; }
  // Whether SetUp got as far as the client (a desktop or emulator that did not come stops it).
  bool HasClient() const { return client_ != nullptr; }
  const std::string& Home() const { return home_.Path(); }

  std::optional<WindowBox> WaitForLogInWindow();
  std::optional<WindowBox> WaitForMainWindow();
  // True once no client window of that width is visible (within 60 s).
  bool WaitUntilNoWindow(int width);

  // Starts the client and signs in as a user does: clicks into the account field and types
  // the account (unless it is remembered and offered), clicks into the password field, types
  // the password, presses Enter. The main window, once it is up.
  std::optional<WindowBox> StartAndSignIn(const std::string& account, const std::string& password);
  // The same steps in a log-in window that is up already.
  std::optional<WindowBox> SignIn(const WindowBox& login, const std::string& account, const std::string& password);

  // Screen points of named elements: of the log-in form, of the main window's form, and of
  // the file-manager page inside the main window, at their default sizes.
  std::optional<Rect> LogInElement(const WindowBox& login, const std::string& name) const;
  std::optional<Rect> MainElement(const WindowBox& main, const std::string& name) const;
  std::optional<Rect> PageElement(const WindowBox& main, const std::string& name) const;
  void ClickElement(const std::optional<Rect>& rect);
  // Opens the main window's menu (clicking its button again while none came); the menu once
  // it came.
  std::optional<WindowBox> OpenMainMenu(const WindowBox& main);
  // Opens the main window's menu and clicks its row (again while the menu stays); false,
  // with a failure, when no menu came or it never took the click.
  bool ChooseMainMenuRow(const WindowBox& main, int row);
  // Whether a newly shown window is the main window's menu: it drops from the title bar,
  // where a push message slides in at the foot of the screen.
  static bool IsMainMenu(const WindowBox& main, const WindowBox& window);
  // The client's skinned message box under that caption, once one is up (within 60 s).
  std::optional<WindowBox> WaitForMessageBox(const std::string& caption);
  // Clicks the box's "确定" (ok) or "关闭" button; alone: the box's only button, its "确定".
  void AnswerMessageBox(const WindowBox& box, bool ok, bool alone = false);

  // The path of the first file of that name in the client's home ("account.db",
  // "OrvaneSet.ini"), once there is one (within 60 s); "" when none came.
  std::string FileInHome(const std::string& name) const;
  // Whether the client asked the service for the path (by its end) with a GET whose query
  // holds query, so far.
  bool Requested(const std::string& pathEnd, const std::string& query = {});

  // Runs the SQL on the SQLite file (waiting up to 10 s for its lock); what sqlite3 printed,
  // nothing when it failed.
  std::optional<std::string> Sqlite(const std::string& file, const std::string& sql) const;

  // The file view of the file-manager page at the default window size.
  std::optional<Rect> FileView(const WindowBox& main) const { return PageElement(main, "ListViewHwndObj"); }
  // The pictures of the icon grid's first row as the file view draws them now, left to right
  // on the screen (the upload tile after the last item counts too); a user clicks the middle
  // of one to pick its item.
  std::vector<Rect> FirstRowTiles(const WindowBox& main);
  // The first row's pictures once there are at least count of them (exactly count when
  // exact): the listing arrived (within 60 s; what was there last when it did not).
  std::vector<Rect> WaitForTiles(const WindowBox& main, std::size_t count, bool exact = false);
  // The box of what changed in the file view since the screenshot before, once something did
  // (within 60 s): where a selection or a new item was drawn.
  std::optional<Rect> WaitForViewChange(const WindowBox& main, const std::string& before);
  // Opens the folder chooser titled so by open (again while it does not come), types folder
  // into its name field once it has the focus, and waits until the field holds the whole path
  // (read back through the clipboard); the chooser, or nothing (with a failure saying which
  // step did not happen). The caller presses Return to choose.
  std::optional<WindowBox> TypeIntoFolderChooser(const std::string& titlePattern, const std::string& folder,
                                                 const std::function<void()>& open);
  // Downloads of the signed-in account go to folder without asking, as after choosing
  // "always use this folder"; false when the account's store is not there (within 60 s).
  bool SetDownloadFolder(const std::string& folder);

  // How unlike the element of a main skin form ("UISkin/<form>") that the window shows in
  // the screenshot is to the element as the skin draws it showing text: the share of its
  // pixels that differ by more than 24 in a channel; 1 when it cannot be drawn. Near 0 when
  // the window shows that text there.
  double UnlikeText(const std::string& shot, const WindowBox& window, const std::string& form,
                    const std::string& element, const std::string& text) const;
  // Of texts, the one that the element shows in the screenshot: the least unlike one, when
  // it differs from the element in fewer than 2% of its pixels; "" otherwise. Texts that
  // differ in a character or two are told apart so, though each is less than 2% unlike.
  std::string ShownText(const std::string& shot, const WindowBox& window, const std::string& form,
                        const std::string& element, const std::vector<std::string>& texts) const;

  // A screenshot named "<suite>-<test>-<step>"; its path.
  std::string Shot(const std::string& step);

  // The service goes away as a server that went down does (its process ends)...
  void StopService() { emulator_->Stop(); }
  // ...and comes back on the same addresses with the state it had; false when it did not.
  bool StartServiceAgain();

 private:
  support::TempDir home_;
  support::TempDir scratch_;
  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<support::Emulator> emulator_;
  std::vector<std::unique_ptr<support::Emulator>> stopped_;  // their folders hold the state
  std::unique_ptr<Cloud> cloud_;
  std::unique_ptr<ClientProcess> client_;
};

}  // namespace journey
