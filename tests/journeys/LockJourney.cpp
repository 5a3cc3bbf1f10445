// The interface lock: locked from the function panel, every window of the client (the push
// pop-up and the transfer window included) is gone until the lock password is typed; then
// they all come back. Locked with the hot key, the floating window opens its menu at the
// cursor once it is back. Once more without a compositing manager, where the pop-ups and the
// transfer window's shadow must not be black boxes.
#include "Journey.h"

namespace journey {
namespace {

constexpr char kPushTitle[] = "^Tessaly消息$";
constexpr char kTransferTitle[] = "^传输管理$";
constexpr char kLockTitle[] = "^界面锁$";
constexpr char kLockPassword[] = "锁 %_9";
// The first push messages are asked for a minute after the sign-in.
constexpr auto kPushBound = 180s;
// Pixels around the transfer window where its shadow lies.
constexpr int kShadowBand = 16;

class LockJourney : public Journey {
 protected:
  bool Visible(const std::string& title) { return !Screen().Windows(title).empty(); }

  // Clicks an element of a form of the main skin that the window shows.
  void ClickIn(const WindowBox& window, const char* form, const char* element) {
    const auto rect = FormElement("UISkin", form, element);
    ClickElement(rect ? std::optional<Rect>(rect->Offset(window.x, window.y)) : std::nullopt);
  }

  // The windows of the client a user sees before locking: main window, transfer window and
  // push pop-up.
  struct Shown {
    WindowBox main;
    WindowBox transfer;
    WindowBox push;
  };

  std::optional<Shown> ShowTheClientsWindows() {
    const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
    if (!main) return std::nullopt;
    // The transfer window is made a moment after the page: the user clicks again until it
    // shows.
    const auto button = PageElement(*main, "TransBtn");
    if (!button) return std::nullopt;
    const auto transfer =
        Screen().OpenWindow([&] { Screen().Click(button->CenterX(), button->CenterY()); }, kTransferTitle);
    const auto push = Screen().WaitForWindow(kPushTitle, {}, kPushBound);
    if (!transfer || !push) return std::nullopt;
    return Shown{*main, *transfer, *push};
  }

  // Locks from the function panel, choosing the lock password the first time; the lock
  // window, once it shows.
  std::optional<WindowBox> Lock(const WindowBox& main) {
    ClickElement(MainElement(main, "FunctionRadio"));
    const auto choose = Screen().OpenWindow([&] { ClickElement(MainElement(main, "UILockBtn")); }, kLockTitle);
    if (!choose) return std::nullopt;
    Shot("choose-password");
    ClickIn(*choose, "SetLockPswDUI", "SetPwdEdit");
    Screen().Type(kLockPassword);
    ClickIn(*choose, "SetLockPswDUI", "ConfirmPswEdit");
    Screen().Type(kLockPassword);
    ClickIn(*choose, "SetLockPswDUI", "OKBtn");
    return Screen().WaitForWindow(kLockTitle, [&](const WindowBox& w) { return w.id != choose->id; });
  }

  void Unlock(const WindowBox& lock) {
    ClickIn(lock, "LockDlgDUI", "LockPwdEdit");
    Screen().Type(kLockPassword);
    Screen().Key({"Return"});
  }

  // Locks with the lock hot key, choosing the lock password, and unlocks.
  void LockByHotKeyAndUnlock() {
    Screen().Key({"ctrl+alt+k"});
    const auto choose = Screen().WaitForWindow(kLockTitle);
    ASSERT_TRUE(choose) << "the hot key brought no lock";
    ClickIn(*choose, "SetLockPswDUI", "SetPwdEdit");
    Screen().Type(kLockPassword);
    ClickIn(*choose, "SetLockPswDUI", "ConfirmPswEdit");
    Screen().Type(kLockPassword);
    ClickIn(*choose, "SetLockPswDUI", "OKBtn");
    const auto lock = Screen().WaitForWindow(kLockTitle, [&](const WindowBox& w) { return w.id != choose->id; });
    ASSERT_TRUE(lock) << "the lock window did not come";
    Unlock(*lock);
    ASSERT_TRUE(WaitForMainWindow()) << "the main window did not come back";
  }

  // A right click on the floating window opens the tray menu at the cursor: a corner of the
  // menu stands at the clicked point.
  void ExpectFloatMenuAtTheCursor() {
    const auto floating = Screen().WaitForWindow(kFloatTitle);
    ASSERT_TRUE(floating) << "the floating window did not come back";
    const int x = floating->CenterX();
    const int y = floating->CenterY();
    const auto menu =
        Screen().OpenNewWindow([&] { Screen().RightClick(x, y); }, [](const WindowBox& w) { return w.height > 100; });
    ASSERT_TRUE(menu) << "no menu opened";
    Shot("floating-menu");
    EXPECT_TRUE(menu->x == x || menu->x + menu->width == x) << menu->x << " for a click at " << x;
    EXPECT_TRUE(menu->y == y || menu->y + menu->height == y) << menu->y << " for a click at " << y;
    Screen().Key({"Escape"});
  }

  // The share of nearly black pixels in the band around the window, where its shadow lies.
  static double ShadowDarkShare(const std::string& shot, const WindowBox& w) {
    const int band = kShadowBand;
    return (Desktop::DarkShare(shot, w.x - band, w.y - band, w.width + 2 * band, band) +
            Desktop::DarkShare(shot, w.x - band, w.y + w.height, w.width + 2 * band, band) +
            Desktop::DarkShare(shot, w.x - band, w.y, band, w.height) +
            Desktop::DarkShare(shot, w.x + w.width, w.y, band, w.height)) /
           4;
  }

  void LockHidesEveryWindowUntilUnlocked() {
    const auto shown = ShowTheClientsWindows();
    ASSERT_TRUE(shown) << "the transfer window or the push pop-up did not show";
    const std::string before = Shot("before-lock");
    EXPECT_LT(Desktop::DarkShare(before, shown->push.x, shown->push.y, shown->push.width, shown->push.height), 0.2)
        << "the push pop-up is a dark box";
    EXPECT_LT(ShadowDarkShare(before, shown->transfer), 0.2) << "the transfer window's shadow is a dark box";

    const auto lock = Lock(shown->main);
    ASSERT_TRUE(lock) << "the lock window did not come";
    EXPECT_TRUE(WaitUntil([&] { return !Visible(kPushTitle) && !Visible(kTransferTitle); }, 30s))
        << "the push pop-up or the transfer window stayed";
    EXPECT_FALSE(Visible(kClientTitle)) << "the main window stayed";
    EXPECT_EQ(Screen().Windows(kLockTitle).size(), 1u);
    // Where the pop-up's link was, a click opens nothing.
    ClickIn(shown->push, "AdDUI", "CheckInfoStatic");
    Shot("locked");

    Unlock(*lock);
    EXPECT_TRUE(WaitForMainWindow()) << "the main window did not come back";
    EXPECT_TRUE(Screen().WaitForWindow(kTransferTitle, {}, 30s)) << "the transfer window did not come back";
    EXPECT_TRUE(Screen().WaitForWindow(kPushTitle, {}, 30s)) << "the push pop-up did not come back";
    EXPECT_TRUE(WaitUntil([&] { return !Visible(kLockTitle); }, 30s)) << "the lock window stayed";
    Shot("unlocked");
    EXPECT_TRUE(Client().OpenedByDesktop().empty()) << "a hidden pop-up took a click";

    // The account keeps the lock password, never in the clear.
    const auto stored = Sqlite(FileInHome("account.db"), "SELECT LOCK_PSW FROM T_ACCOUNT WHERE LOCK_PSW <> '';");
    ASSERT_TRUE(stored);
    EXPECT_GT(stored->size(), 8u) << "no lock password stored";
    EXPECT_EQ(stored->find(kLockPassword), std::string::npos);
  }
};

class LockJourneyWithoutCompositor : public LockJourney {
 protected:
  LockJourneyWithoutCompositor() { compositor_ = false; }
};

TEST_F(LockJourney, LockHidesEveryWindowUntilUnlocked) { LockHidesEveryWindowUntilUnlocked(); }

TEST_F(LockJourneyWithoutCompositor, LockHidesEveryWindowUntilUnlocked) { LockHidesEveryWindowUntilUnlocked(); }

// Locked with the hot key and unlocked, the floating window is back and its right click
// opens the menu at the cursor, not at the top left of the screen.
TEST_F(LockJourney, FloatingMenuOpensAtTheCursorAfterAHotKeyLock) {
  ASSERT_TRUE(StartAndSignIn(Service().DemoAccount(), Service().DemoPassword())) << "the main window did not open";
  LockByHotKeyAndUnlock();
  ExpectFloatMenuAtTheCursor();
}

}  // namespace
}  // namespace journey
