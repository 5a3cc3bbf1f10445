// Signing in, out and over to another account, and quitting, as a user does on a desktop
// with a window manager.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Journey.h"
#include "ScreenPicture.h"
#include "plat/Process.h"
#include "support/ServerProcess.h"

namespace journey {
namespace {

class SignInJourney : public Journey {
 protected:
  bool LoggedInAs(const std::string& account) {
    return WaitUntil([&] {
      for (const auto& entry : Service().Journal())
        if (entry.body.find(account) != std::string::npos) return true;
      return false;
    });
  }
};

class RememberedSignInJourney : public SignInJourney {
 protected:
  RememberedSignInJourney() { rememberDemo_ = true; }
};

// A new user clicks into the fields, types account and password, and the main window opens.
TEST_F(SignInJourney, TypedAccountAndPasswordSignIn) {
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  Shot("main");
  EXPECT_TRUE(WaitUntilNoWindow(kLogInWidth)) << "the log-in window stayed";
}

// An account the client does not remember, signed in from the keyboard alone once the
// account box is clicked: the account typed, Tab to the password box (where the caret
// goes), the password typed, Tab on to the check box below (marked), Shift+Tab twice back
// to the account box and Tab again, Enter. The service gets exactly the typed account and
// password, and the main window opens.
TEST_F(SignInJourney, KeyboardAloneSignsInAnAccountNotRemembered) {
  ASSERT_TRUE(Client().Start());
  const auto login = WaitForLogInWindow();
  ASSERT_TRUE(login);
  const auto account = LogInElement(*login, "NormalLoginUserEdit");
  const auto password = LogInElement(*login, "NormalLoginPwdEdit");
  ASSERT_TRUE(account && password);
  ClickElement(account);
  Screen().Type(Service().DemoAccount());
  Screen().Key({"Tab"});
  Shot("tab-to-password");
  Screen().Type(Service().DemoPassword());
  const ColourTest ink = [](const Rgb& c) { return c.r < 120 && c.g < 120 && c.b < 120; };
  EXPECT_TRUE(WaitUntil([&] { return ScreenPicture(Shot("password-typed")).Share(*password, ink) > 0.01; }))
      << "no dots in the password box";
  Screen().Key({"Tab"});
  Shot("tab-to-remember-check-box");
  Screen().Key({"shift+Tab", "shift+Tab"});
  Shot("shift-tab-to-account");
  Screen().Key({"Tab"});
  Screen().Key({"Return"});
  const auto main = WaitForMainWindow();
  ASSERT_TRUE(main) << "the main window did not open";
  EXPECT_TRUE(LoggedInAs(Service().DemoAccount()));
  Shot("keyboard-signed-in");
}

// The service answers the sign-in with 256 MiB: the client ends the request at its answer
// limit (-22), and the log-in window stays and says why in its warning line, in red.
TEST_F(SignInJourney, OversizedAnswerIsSaidInTheLogInWindow) {
  ASSERT_TRUE(Service().AddFault(
      support::EmulatorFault::Oversize("/fernix/thirdlogin.do", std::int64_t{256} << 20).Always()));
  ASSERT_TRUE(Client().Start());
  const auto login = WaitForLogInWindow();
  ASSERT_TRUE(login);
  ClickElement(LogInElement(*login, "NormalLoginUserEdit"));
  Screen().Type(Service().DemoAccount());
  ClickElement(LogInElement(*login, "NormalLoginPwdEdit"));
  Screen().Type(Service().DemoPassword());
  Screen().Key({"Return"});
  EXPECT_TRUE(WaitUntil([&] { return Client().LogTail("MgrUI.log", 400).find("result -22 after") != std::string::npos; }))
      << "the log-in did not end with the answer limit's code";
  const auto warning = LogInElement(*login, "WarningTextStatic");
  ASSERT_TRUE(warning);
  const ColourTest red = [](const Rgb& c) { return c.r > 150 && c.g < 100 && c.b < 100; };
  EXPECT_TRUE(WaitUntil([&] { return ScreenPicture(Shot("refused")).Share(*warning, red) > 0.01; }))
      << "the log-in window shows no warning";
  const std::vector<WindowBox> windows = Screen().Windows(kClientTitle);
  EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const WindowBox& w) { return w.width == kMainWidth; }))
      << "a main window came";
  EXPECT_TRUE(Service().Reset());
}

// With the account remembered the caret waits in the password field: typing at once signs in.
TEST_F(RememberedSignInJourney, PasswordTypedAtOnceSignsIn) {
  ASSERT_TRUE(Client().Start());
  const auto login = WaitForLogInWindow();
  ASSERT_TRUE(login);
  Shot("offered");
  Screen().Type(Service().DemoPassword());
  Screen().Key({"Return"});
  EXPECT_TRUE(WaitForMainWindow()) << "the typed password went nowhere";
}

// Switching account returns to the log-in window, another account signs in there, and
// quitting from the menu ends every process of the client.
TEST_F(RememberedSignInJourney, SwitchAccountThenQuit) {
  const auto main = StartAndSignIn("", Service().DemoPassword());
  ASSERT_TRUE(main);
  ASSERT_TRUE(ChooseMainMenuRow(*main, mainmenu::kSwitchAccount));
  const auto login = WaitForLogInWindow();
  ASSERT_TRUE(login) << "switching account did not bring the log-in window";
  EXPECT_TRUE(WaitUntilNoWindow(kMainWidth));
  Shot("switched");

  const auto second = SignIn(*login, Service().DemoAccount2(), Service().DemoPassword2());
  ASSERT_TRUE(second) << "the second account did not sign in";
  EXPECT_TRUE(LoggedInAs(Service().DemoAccount2()));
  Shot("second-account");

  ASSERT_TRUE(ChooseMainMenuRow(*second, mainmenu::kExit));
  int exitCode = -1;
  EXPECT_TRUE(Client().WaitForExit(60s, &exitCode)) << "the client did not end";
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(WaitUntil([&] { return Client().ProcessesOfHome().empty(); }, 30s)) << "a process of the client remained";
}

// What a quit leaves of the client in its home: a store's write-ahead log or shared-memory
// index (a store left open), and files in the runtime folder other than the ones the
// client keeps there on purpose (sockets, lock files, events, mutexes).
std::vector<std::string> LeftOpen(const std::string& home) {
  std::vector<std::string> left;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(home, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const bool storeLog = name.ends_with(".db-wal") || name.ends_with(".db-shm");
    const bool runtimeObject = it->path().parent_path() == std::filesystem::path(home) / "runtime" &&
                               (name.ends_with(".sock") || name.ends_with(".lock") || name.ends_with(".event") ||
                                name.ends_with(".mutex") || name.ends_with(".mutex-open"));
    if (storeLog || runtimeObject) left.push_back(it->path().string());
  }
  return left;
}

// 退出 from the tray's menu (opened on the floating window) ends the client with every
// store closed and its named objects gone: no write-ahead log beside a store, no socket,
// lock file, event or mutex in the runtime folder.
TEST_F(RememberedSignInJourney, QuitFromTheTrayLeavesNothingOpen) {
  const auto main = StartAndSignIn("", Service().DemoPassword());
  ASSERT_TRUE(main);
  ASSERT_FALSE(FileInHome("user.db").empty()) << "the user store never came";
  ASSERT_FALSE(FileInHome("autoBackup.db").empty()) << "the backup store never came";
  const auto floating = Screen().WaitForWindow(kFloatTitle);
  ASSERT_TRUE(floating) << "the floating window did not come";
  const int x = floating->CenterX();
  const int y = floating->CenterY();
  const auto menu = Screen().OpenNewWindow([&] { Screen().RightClick(x, y); },
                                           [&](const WindowBox& w) { return w.height > 100 && w.Touches(x, y); });
  ASSERT_TRUE(menu) << "the floating window's right click opened no menu";
  Shot("tray-menu");
  // 退出 is the menu's last row.
  Screen().Click(menu->CenterX(), menu->y + menu->height - 12);
  int exitCode = -1;
  ASSERT_TRUE(Client().WaitForExit(60s, &exitCode)) << "the client did not end";
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(WaitUntil([&] { return Client().ProcessesOfHome().empty(); }, 30s)) << "a process of the client remained";
  EXPECT_EQ(LeftOpen(Home()), std::vector<std::string>());
}

// A runtime folder that others may write to is no folder of the user's: the client says in a
// box and in its log that it cannot start, and ends once the box is answered, instead of
// ending without a word.
TEST_F(SignInJourney, WithoutAPrivateRuntimeFolderTheUserIsTold) {
  const std::string runtime = Home() + "/runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::all);
  ASSERT_TRUE(Client().Start());
  const auto box = WaitForMessageBox("提示");
  ASSERT_TRUE(box) << "the client ended or waited without a word";
  Shot("no-runtime-folder");
  AnswerMessageBox(*box, true, true);
  ASSERT_TRUE(Client().WaitForExit(60s)) << "the client did not end after the box";
  EXPECT_NE(Client().LogTail("MgrUI.log", 40).find("No private runtime folder"), std::string::npos)
      << Client().LogTail("MgrUI.log", 40);
}

// The client of a user of its own, started in a session without a private runtime folder
// (no XDG_RUNTIME_DIR: ssh, cron, "su -"), so that its runtime folder is one in /tmp, beside
// another local user, the planter, who may plant and remove folders there. The user's
// folders are the home's, named by HOME and the XDG variables.
class OtherUsersJourney : public SignInJourney {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "two users of their own need root";
    SignInJourney::SetUp();
    if (!HasClient()) return;
    RemoveFolders();
    for (const char* kind : {"config", "data"}) {
      std::filesystem::create_directories(Home() + "/xdg-" + kind);
      std::filesystem::create_directory_symlink(Home() + "/" + kind, Home() + "/xdg-" + kind + "/OrvaneMgr");
    }
    std::filesystem::create_directories(Home() + "/user");
    ::lchown(Home().c_str(), user_, user_);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Home()))
      ::lchown(entry.path().c_str(), user_, user_);
  }
  void TearDown() override {
    SignInJourney::TearDown();
    if (first_ > 0) support::StopChild(first_);
    RemoveFolders();
  }

  std::vector<std::string> UserFolders() const {
    return {"HOME=" + Home() + "/user", "XDG_CONFIG_HOME=" + Home() + "/xdg-config",
            "XDG_DATA_HOME=" + Home() + "/xdg-data"};
  }
  std::string Planted() const { return "/tmp/OrvaneMgr-" + std::to_string(user_); }
  // The planter's folder, open to everybody, under the name the user's runtime folder has
  // in /tmp when nobody holds it.
  void Plant() const {
    ASSERT_EQ(::mkdir(Planted().c_str(), 0777), 0);
    ::chmod(Planted().c_str(), 0777);
    ::chown(Planted().c_str(), planter_, planter_);
  }
  // Everything in /tmp under the names of both users' runtime folders, and Qt's runtime
  // folder of the user, who has no name ("/tmp/runtime-").
  void RemoveFolders() const {
    std::error_code error;
    struct stat st {};
    if (::lstat("/tmp/runtime-", &st) == 0 && st.st_uid == user_) std::filesystem::remove_all("/tmp/runtime-", error);
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
      const std::string name = entry.path().filename().string();
      for (uid_t uid : {user_, planter_}) {
        const std::string stem = "OrvaneMgr-" + std::to_string(uid);
        if (name == stem || name.rfind(stem + "-", 0) == 0) std::filesystem::remove_all(entry.path(), error);
      }
    }
  }

  const uid_t user_ = 2200000000u + static_cast<uid_t>(::getpid() % 100000) * 2;
  const uid_t planter_ = user_ + 1;
  pid_t first_ = -1;  // a client the test started before the one the harness knows
};

// Another user plants the folder the client would keep its runtime files in and removes it
// once the user's client runs elsewhere: the user's next start still finds the running
// client, shows its window and ends, instead of starting a second client beside it.
TEST_F(OtherUsersJourney, PlantedThenRemovedRuntimeFolderSplitsNothing) {
  Plant();
  Client().RunAs(user_, UserFolders());
  ASSERT_TRUE(Client().Start());
  first_ = Client().Pid();
  ASSERT_TRUE(WaitForLogInWindow()) << "the client did not start past the planted folder";
  Shot("first-start");
  std::filesystem::remove_all(Planted());

  ASSERT_TRUE(Client().Start());
  int exitCode = -1;
  EXPECT_TRUE(Client().WaitForExit(60s, &exitCode)) << "the second start became a second client";
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(plat::IsProcessAlive(first_)) << "the first client ended";
  const std::vector<WindowBox> windows = Screen().Windows(kClientTitle);
  EXPECT_EQ(std::count_if(windows.begin(), windows.end(), [](const WindowBox& w) { return w.width == kLogInWidth; }),
            1);
  Shot("second-start");
}

// A user without a home (HOME=/nonexistent, as service accounts run; only the data folder
// named by XDG_DATA_HOME) starts the client past a folder open to all that another user
// planted where the client keeps its runtime files: the log-in window comes, not the box
// that says the client cannot start.
TEST_F(OtherUsersJourney, UserWithoutAHomeStartsPastAPlantedFolder) {
  Plant();
  Client().RunAs(user_, {"HOME=/nonexistent", "XDG_DATA_HOME=" + Home() + "/xdg-data"});
  ASSERT_TRUE(Client().Start());
  const auto login = WaitForLogInWindow();
  Shot("homeless-start");
  ASSERT_TRUE(login) << "no log-in window; " << Client().HowItEnded();
  EXPECT_EQ(Client().LogTail("MgrUI.log", 200).find("No private runtime folder"), std::string::npos);
}

// Esc in the log-in window closes the open account list and otherwise does nothing: the
// window and the client stay, and the user still signs in there, the account taken from
// the suggestions of the account box.
TEST_F(RememberedSignInJourney, EscapeInTheLogInWindowEndsNothing) {
  ASSERT_TRUE(Client().Start());
  const auto login = WaitForLogInWindow();
  ASSERT_TRUE(login);
  const std::optional<Rect> list = LogInElement(*login, "HistoryUserListView");
  ASSERT_TRUE(list);
  const std::string closed = Shot("list-closed");
  ClickElement(LogInElement(*login, "UserListBtn"));
  std::string open;
  ASSERT_TRUE(WaitUntil([&] {
    open = Shot("list-open");
    return Desktop::ChangedBox(closed, open, list->left, list->top, list->right - list->left, list->bottom - list->top)
        .has_value();
  }, 30s)) << "the account list did not open";
  Screen().Key({"Escape"});
  // The list's place as before it opened, but for its left edge, where the password box's
  // caret may blink.
  constexpr int kCaretRoom = 12;
  EXPECT_TRUE(WaitUntil([&] {
    const std::string now = Shot("escaped-list");
    return !Desktop::ChangedBox(closed, now, list->left + kCaretRoom, list->top, list->right - list->left - kCaretRoom,
                                list->bottom - list->top)
                .has_value();
  }, 30s)) << "Esc did not close the account list";
  Screen().Key({"Escape"});
  Screen().Key({"Escape"});
  EXPECT_FALSE(Client().WaitForExit(5s)) << "Esc ended the client";
  EXPECT_TRUE(WaitForLogInWindow()) << "Esc closed the log-in window";
  Shot("escaped-window");
  // The account taken from the suggestions of its first digits, which hang where the
  // password box is: a click there takes the suggestion and the password typed next goes
  // into the password box.
  ClickElement(LogInElement(*login, "NormalLoginUserEdit"));
  Screen().Key({"ctrl+a", "BackSpace"});
  const std::optional<Rect> password = LogInElement(*login, "NormalLoginPwdEdit");
  ASSERT_TRUE(password);
  const std::string typed = Shot("suggestions-closed");
  Screen().Type(Service().DemoAccount().substr(0, 7));
  std::string suggested;
  EXPECT_TRUE(WaitUntil([&] {
    suggested = Shot("suggestions");
    return Desktop::ChangedBox(typed, suggested, password->left, password->top, password->right - password->left,
                               password->bottom - password->top)
        .has_value();
  }, 30s)) << "no suggestion over the password box";
  ClickElement(password);
  Screen().Type(Service().DemoPassword());
  Shot("password-typed");
  Screen().Key({"Return"});
  EXPECT_TRUE(WaitForMainWindow()) << "the password went into the account box";
}

// The main window's menu closes on Esc, and on a click on the desktop, and leaves the main
// window where it was; with the help row's sub-menu open, one Esc closes the sub-menu only.
TEST_F(RememberedSignInJourney, MainMenuClosesOnEscapeAndAClickOutside) {
  const auto main = StartAndSignIn("", Service().DemoPassword());
  ASSERT_TRUE(main);
  for (const std::string how : {"escape", "desktop-click"}) {
    SCOPED_TRACE(how);
    const auto menu = OpenMainMenu(*main);
    ASSERT_TRUE(menu) << "the menu did not open";
    Shot(how + "-menu");
    if (how == "escape") {
      const int rowHeight = menu->height / mainmenu::kRows;
      const auto rowY = [&](int row) { return menu->y + rowHeight * row + rowHeight / 2; };
      const auto shown = [&](const WindowBox& window) { return Screen().Visible(window.id); };
      // The help row's sub-menu opens beside the row; another window may come meanwhile (the
      // push message's).
      const auto openHelp = [&] {
        const std::vector<std::string> withMenu = Screen().VisibleWindowIds();
        Screen().MoveTo(menu->CenterX(), rowY(mainmenu::kHelp));
        return Screen().WaitForNewWindow(
            withMenu, [&](const WindowBox& w) { return w.y >= menu->y && w.y < menu->y + menu->height; }, 30s);
      };
      // Esc closes the sub-menu alone; the menu stays open.
      const auto escaped = openHelp();
      EXPECT_TRUE(escaped) << "the help row opened no sub-menu";
      if (escaped) {
        Shot("help-sub-menu-before-escape");
        Screen().Key({"Escape"});
        EXPECT_TRUE(WaitUntil([&] { return !shown(*escaped); }, 30s)) << "Esc left the sub-menu open";
        EXPECT_TRUE(shown(*menu)) << "one Esc closed the menu too";
        Shot("help-sub-menu-escaped");
      }
      // The pointer moves from the help row, whose sub-menu opens again, back to another row
      // of the menu, which closes the sub-menu: the open sub-menu passes the moves on.
      Screen().MoveTo(menu->CenterX(), rowY(mainmenu::kSettings));
      const auto sub = openHelp();
      EXPECT_TRUE(sub) << "the help row opened no sub-menu";
      Shot("help-sub-menu");
      Screen().MoveTo(menu->CenterX(), rowY(mainmenu::kSettings) - 2);
      Screen().MoveTo(menu->CenterX(), rowY(mainmenu::kSettings));
      if (sub) {
        EXPECT_TRUE(WaitUntil([&] { return !shown(*sub); }, 30s)) << "the sub-menu stayed over another row";
      }
      Shot("back-on-the-menu");
      Screen().Key({"Escape"});
    } else {
      // The desktop beside the window, on its wider side.
      const int right = main->x + main->width;
      const int screenWidth = 1280;
      Screen().Click(main->x > screenWidth - right ? main->x / 2 : (right + screenWidth) / 2, main->y + main->height / 2);
    }
    EXPECT_TRUE(WaitUntil([&] { return !Screen().Visible(menu->id); }, 30s)) << "the menu stayed";
    Shot(how + "-closed");
    const std::vector<WindowBox> mains = Screen().Windows(kClientTitle);
    EXPECT_TRUE(std::any_of(mains.begin(), mains.end(), [](const WindowBox& w) { return w.width == kMainWidth; }))
        << "the main window went away";
  }
}

}  // namespace
}  // namespace journey
