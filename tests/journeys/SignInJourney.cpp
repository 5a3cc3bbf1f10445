// Signing in, out and over to another account, and quitting, as a user does on a desktop
// with a window manager.
#include <algorithm>

#include "Journey.h"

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

// Esc in the log-in window closes the open account list and otherwise does nothing: the
// window and the client stay, and the user still signs in there.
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
  ClickElement(LogInElement(*login, "NormalLoginPwdEdit"));
  Screen().Type(Service().DemoPassword());
  Screen().Key({"Return"});
  EXPECT_TRUE(WaitForMainWindow()) << "the log-in window no longer signs in";
}

// The main window's menu closes on Esc, and on a click on the desktop, and leaves the main
// window where it was.
TEST_F(RememberedSignInJourney, MainMenuClosesOnEscapeAndAClickOutside) {
  const auto main = StartAndSignIn("", Service().DemoPassword());
  ASSERT_TRUE(main);
  for (const std::string how : {"escape", "desktop-click"}) {
    SCOPED_TRACE(how);
    const std::vector<std::string> before = Screen().VisibleWindowIds();
    ClickElement(MainElement(*main, "HideMBtn"));
    const auto menu = Screen().WaitForNewWindow(before, [&](const WindowBox& w) { return IsMainMenu(*main, w); }, 30s);
    ASSERT_TRUE(menu) << "the menu did not open";
    Shot(how + "-menu");
    if (how == "escape") {
      // The pointer moves from the help row, whose sub-menu opens, back to another row of the
      // menu, which closes the sub-menu: the open sub-menu passes the moves on.
      const int rowHeight = menu->height / mainmenu::kRows;
      const auto rowY = [&](int row) { return menu->y + rowHeight * row + rowHeight / 2; };
      const std::vector<std::string> withMenu = Screen().VisibleWindowIds();
      Screen().MoveTo(menu->CenterX(), rowY(mainmenu::kSettings + 1));
      // Another window may come meanwhile (the push message's): the sub-menu opens beside a row.
      const auto sub = Screen().WaitForNewWindow(
          withMenu, [&](const WindowBox& w) { return w.y >= menu->y && w.y < menu->y + menu->height; }, 30s);
      EXPECT_TRUE(sub) << "the help row opened no sub-menu";
      Shot("help-sub-menu");
      Screen().MoveTo(menu->CenterX(), rowY(mainmenu::kSettings) - 2);
      Screen().MoveTo(menu->CenterX(), rowY(mainmenu::kSettings));
      if (sub) {
        EXPECT_TRUE(WaitUntil([&] {
          const std::vector<std::string> shown = Screen().VisibleWindowIds();
          return std::find(shown.begin(), shown.end(), sub->id) == shown.end();
        }, 30s)) << "the sub-menu stayed over another row";
      }
      Shot("back-on-the-menu");
      Screen().Key({"Escape"});
    } else {
      // The desktop beside the window, on its wider side.
      const int right = main->x + main->width;
      const int screenWidth = 1280;
      Screen().Click(main->x > screenWidth - right ? main->x / 2 : (right + screenWidth) / 2, main->y + main->height / 2);
    }
    EXPECT_TRUE(WaitUntil([&] {
      const std::vector<std::string> shown = Screen().VisibleWindowIds();
      return std::find(shown.begin(), shown.end(), menu->id) == shown.end();
    }, 30s)) << "the menu stayed";
    Shot(how + "-closed");
    const std::vector<WindowBox> mains = Screen().Windows(kClientTitle);
    EXPECT_TRUE(std::any_of(mains.begin(), mains.end(), [](const WindowBox& w) { return w.width == kMainWidth; }))
        << "the main window went away";
  }
}

}  // namespace
}  // namespace journey
