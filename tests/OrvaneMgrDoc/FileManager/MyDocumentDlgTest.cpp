/*
 * Drives the document page inside a parent window and checks it from the outside, through clicks,
 * window messages and a clock moved by hand. The tests open the page through the fixture, which
 * also holds the recorders: views.calls lists the calls made on the file view in order, and host
 * keeps the codes and requests the page sends to its surroundings. Time passes only through
 * timers.Advance, so delays of seconds are checked to the millisecond. Posted messages need
 * PumpPosted before their effect can be read, and tests that compare the call log after creation
 * clear it first.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DocWindowFixture.h"
#include "FileManager/DocWindowMessages.h"
#include "FileManager/MyDocumentDlg.h"
#include "Transport/TransferWindow/CTransManageUIDlg.h"
#include "FileManager/SideBarLayout.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/skin/Skin.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/FakeWindowTimers.h"

namespace {

using namespace plat::skin;
using namespace docwindow;
using MyDocumentDlgTest = DocWindowTest;

// Attaches the form straight to the parent window, without a page, so a failure here points at the
// form or its control names and not at the page's start-up. The loop runs to DocCtrl::Count, so a
// control added before that end marker is covered without touching the test.
TEST_F(MyDocumentDlgTest, ShippedFormHoldsEveryControl) {
  std::string error;
  const plat::HWND window = parent.GetSafeHwnd();
  IUIFormObj* form = skin->AttachForm(L"MyDocumentDUI", window, parent.Widget(), &error);
  ASSERT_NE(form, nullptr) << error;
  DocControls controls;
  EXPECT_EQ(controls.Bind(form), 0);
  for (int i = 0; i < static_cast<int>(DocCtrl::Count); ++i) {
    EXPECT_NE(controls[static_cast<DocCtrl>(i)], nullptr) << plat::ToUtf8(DocControls::Name(static_cast<DocCtrl>(i)));
  }
}

// The control states right after creation.
TEST_F(MyDocumentDlgTest, CreationStates) {
  const CMyDocumentDlg& page = Open();
  const DocControls& c = page.Controls();
  // Visibility and enabling are independent here: More starts both hidden and disabled, while
  // FileName starts hidden but enabled, so showing it is enough to make it usable.
  struct Expect {
    DocCtrl which;
    bool visible, enabled;
  };
  const Expect table[] = {
      {DocCtrl::More, false, false},        {DocCtrl::ShareLink, true, false},
      {DocCtrl::ShareFile, true, false},    {DocCtrl::DownLoad, true, false},
      {DocCtrl::NewFolder, true, true},     {DocCtrl::UpLoad, true, true},
      {DocCtrl::BackAddr, true, false},     {DocCtrl::ForwardAddr, true, false},
      {DocCtrl::Search, true, false},       {DocCtrl::HomePage, true, true},
      {DocCtrl::FileName, false, true},     {DocCtrl::FileFormat, false, true},
      {DocCtrl::FileSize, false, true},     {DocCtrl::FileChangeTime, false, true},
      {DocCtrl::PreviewLogo, false, true},  {DocCtrl::TransInfo, false, true},
      {DocCtrl::UpLoadAnimate, false, true}, {DocCtrl::DownloadAnimate, false, true},
      {DocCtrl::TranStateLogo, false, true}, {DocCtrl::OutLinkToolForm, false, true},
      {DocCtrl::OutLinkAddressForm, false, true},
  };
  for (const Expect& e : table) {
    // Puts the control's name into the failure text, since the two checks below would otherwise
    // not tell which row failed.
    SCOPED_TRACE(plat::ToUtf8(DocControls::Name(e.which)));
    EXPECT_EQ(c.IsVisible(e.which), e.visible);
    EXPECT_EQ(c.IsEnabled(e.which), e.enabled);
  }
  EXPECT_TRUE(c.IsChecked(DocCtrl::SideBarCheck));
  EXPECT_TRUE(c.IsChecked(DocCtrl::AllFileRadio));
  EXPECT_FALSE(c.IsChecked(DocCtrl::PicRadio));

  // Creation has already entered the root folder, so the current location and the last folder
  // agree. No category is chosen, which the index reports as -1.
  EXPECT_EQ(page.CurrentLocation(), kRoot);
  EXPECT_EQ(page.LastFolder(), kRoot);
  EXPECT_EQ(page.CategoryIndex(), -1);
  EXPECT_EQ(page.ViewStyle(), 3);
  EXPECT_FALSE(page.IsCategoryShown());
  EXPECT_FALSE(page.IsSearching());
}

// The view is made, placed and started in order; the host learns the page and the view.
TEST_F(MyDocumentDlgTest, CreationDrivesViewHostAndTimers) {
  CMyDocumentDlg& page = Open();
  ASSERT_NE(views.view, nullptr);
  // The whole list is compared, so a missing, extra or reordered call fails. SetCommand comes
  // before Create, and EnterFolder comes last, after the sort settings are loaded.
  EXPECT_EQ(views.calls, (std::vector<std::wstring>{L"SetCommand", L"Create", L"SetOwner", L"AcceptFileDrops",
                                                    L"SetNameTip", L"StartLoading", L"LoadSortInfo",
                                                    L"EnterFolder " + kRoot}));
  EXPECT_NE(views.view->command, nullptr);
  EXPECT_NE(views.view->nameTip, nullptr);
  EXPECT_EQ(views.view->owner, page.GetSafeHwnd());
  EXPECT_EQ(views.view->id, CMyDocumentDlg::kViewId);
  // The mask limits the check to these two style bits; other bits of the view's style may change
  // freely.
  EXPECT_EQ(views.view->style & (plat::ui::WS_CHILD | plat::ui::WS_VISIBLE), plat::ui::WS_CHILD | plat::ui::WS_VISIBLE);
  EXPECT_TRUE(plat::IsWindow(views.view->Handle()));

  EXPECT_EQ(host.watcher, page.GetSafeHwnd());
  EXPECT_EQ(host.watchMessage, 1114u);
  EXPECT_EQ(host.cacheStarts, 1);
  EXPECT_EQ(host.cacheView, views.view->Handle());

  // All three timers must already be running when creation returns; what they do when they fire is
  // checked in StartTimers.
  EXPECT_EQ(timers.Period(CMyDocumentDlg::kTransferStatusTimer), 1000u);
  EXPECT_EQ(timers.Period(CMyDocumentDlg::kContactsTimer), 3000u);
  EXPECT_EQ(timers.Period(CMyDocumentDlg::kTransferWindowTimer), 2000u);
  EXPECT_EQ(page.AddressBar().GetCurrentPath(), kRoot);
}

// The view fills the placeholder beside the side bar, covers the side bar while the check box
// is cleared, and moves back when it is checked again; the page's resizes keep that.
TEST_F(MyDocumentDlgTest, SideBarCheckBoxMovesTheView) {
  Open();
  const DuiRect side = RectOf(DocCtrl::SideBarForm);
  const DuiRect box = RectOf(DocCtrl::SideBarCheck);
  ASSERT_GT(side.Width(), 0);
  // The side bar check box starts checked, so the view begins at the side bar's right edge.
  EXPECT_EQ(ViewRectInPage().left, side.right);
  EXPECT_EQ(ViewRectInPage().top, side.top);

  ClickAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  EXPECT_FALSE(dlg->Controls().IsChecked(DocCtrl::SideBarCheck));
  EXPECT_EQ(ViewRectInPage().left, side.left);

  // Resizing while the side bar is covered shows that the new layout takes the check box state
  // into account and does not fall back to the placeholder's position.
  plat::ui::MoveWindow(dlg->GetSafeHwnd(), 0, 0, 1000, 600, plat::TRUE);
  drawntest::PumpPosted();
  EXPECT_EQ(ViewRectInPage().left, side.left);
  EXPECT_EQ(ViewRectInPage().right, 1000) << "the view follows the page's width";

  // The box was measured before the resize, so its y is moved down by 600 - 519 = 81 while x
  // stays. Without the shift the click would miss the check box and the view would stay at the
  // left edge.
  ClickAt((box.left + box.right) / 2, 600 - 519 + (box.top + box.bottom) / 2);
  EXPECT_TRUE(dlg->Controls().IsChecked(DocCtrl::SideBarCheck));
  EXPECT_EQ(ViewRectInPage().left, side.right);
}

TEST(SideBarLayoutTest, ViewLeftEdge) {
  // The rectangle is given as left, top, right, bottom. A shown side bar yields its right edge,
  // 150, and a covered one its left edge, 0.
  const DuiRect side{0, 80, 150, 493};
  EXPECT_EQ(FileViewLeft(side, true), 150);
  EXPECT_EQ(FileViewLeft(side, false), 0);
  EXPECT_EQ(FileViewLeft({20, 0, 20, 10}, true), 20) << "an empty side bar leaves the view where it starts";
}

// Enter, Escape and the window's close command never end the page.
TEST_F(MyDocumentDlgTest, EnterAndEscapeKeepThePage) {
  const plat::HWND page = Open().GetSafeHwnd();
  // The commands and the raw key codes are sent separately because a dialog can be closed by
  // either route.
  for (int command : {plat::ui::IDOK, plat::ui::IDCANCEL}) {
    plat::SendMessage(page, plat::WM_COMMAND, command, 0);
  }
  for (plat::WPARAM key : {plat::WPARAM{0x0D}, plat::WPARAM{0x1B}}) {
    plat::SendMessage(page, plat::WM_KEYDOWN, key, 0);
  }
  drawntest::PumpPosted();
  EXPECT_TRUE(plat::IsWindow(page));
  EXPECT_TRUE(plat::ui::IsWindowVisible(page));
}

// Keys reach the view unchanged, except while the search box has the focus.
TEST_F(MyDocumentDlgTest, KeysGoToTheViewUnlessSearching) {
  const plat::HWND page = Open().GetSafeHwnd();
  plat::SendMessage(page, plat::WM_KEYDOWN, 0x71, 0x3C0001);
  plat::SendMessage(page, plat::WM_SYSKEYDOWN, 0x25, 0x20000001);
  drawntest::PumpPosted();
  // Both keys are sent to the page but must turn up at the view's window, in the order sent. The
  // size check is an ASSERT because the lines below index into the list.
  ASSERT_EQ(views.view->window.keys.size(), 2u);
  EXPECT_EQ(views.view->window.keys[0].message, plat::WM_KEYDOWN);
  EXPECT_EQ(views.view->window.keys[0].wParam, 0x71u);
  EXPECT_EQ(views.view->window.keys[0].lParam, 0x3C0001);
  EXPECT_EQ(views.view->window.keys[1].message, plat::WM_SYSKEYDOWN);

  CtrlBase* search = dlg->Controls()[DocCtrl::SearchEdit];
  // The parent is shown and activated first because a widget takes the keyboard focus only in a
  // visible, active window. The focus change arrives through the event loop, hence the wait before
  // the key is sent.
  plat::ui::ShowWindow(parent.GetSafeHwnd(), plat::ui::SW_SHOW);
  parent.Widget()->activateWindow();
  search->ctrl->SelectElement(search->id);
  search->ctrl->SetFocus();
  ASSERT_TRUE(drawntest::PumpUntil([&] { return dlg->Controls().HasFocus(DocCtrl::SearchEdit); }));
  // The two keys forwarded earlier are still recorded; without clearing them the empty check below
  // would fail.
  views.view->window.keys.clear();
  plat::SendMessage(page, plat::WM_KEYDOWN, 0x41, 0);
  drawntest::PumpPosted();
  EXPECT_TRUE(views.view->window.keys.empty());
}

// Without a view the page still comes up with its controls; without its form it is refused.
TEST_F(MyDocumentDlgTest, WithoutViewOrForm) {
  const CMyDocumentDlg& page = Open(false);
  EXPECT_EQ(page.View(), nullptr);
  EXPECT_EQ(host.cacheStarts, 1);
  EXPECT_EQ(host.cacheView, nullptr);
  // There is no view to receive this key; the page only has to get through the message.
  plat::SendMessage(page.GetSafeHwnd(), plat::WM_KEYDOWN, 0x41, 0);

  CMyDocumentDlg::Parts bare;
  // Only the timers are supplied, so Create finds no form to attach and returns null instead of a
  // window.
  bare.timers = &timers;
  CMyDocumentDlg formless(bare);
  EXPECT_EQ(formless.Create(parent.GetSafeHwnd()), nullptr);
}

TEST_F(MyDocumentDlgTest, EveryMenuLoads) {
  const CMyDocumentDlg& page = Open();
  for (int i = 0; i < static_cast<int>(DocMenu::Count); ++i) {
    EXPECT_NE(page.Menus()[static_cast<DocMenu>(i)], nullptr) << plat::ToUtf8(DocMenus::Name(static_cast<DocMenu>(i)));
  }
}

// The transfer manager window exists from 2 s on; the contact list is asked for once at 3 s;
// the transfer status starts with its 1 s period.
TEST_F(MyDocumentDlgTest, StartTimers) {
  CMyDocumentDlg& page = Open();
  EXPECT_EQ(timers.Period(CMyDocumentDlg::kTransferStatusTimer), 1000u);
  // Stops one millisecond short of the 2000 ms period, so the next step of 1 ms pins the exact
  // moment the window is made.
  timers.Advance(1999);
  EXPECT_EQ(page.TransferWindow(), nullptr);
  timers.Advance(1);
  ASSERT_NE(page.TransferWindow(), nullptr);
  EXPECT_FALSE(timers.Running(CMyDocumentDlg::kTransferWindowTimer));
  EXPECT_FALSE(plat::ui::IsWindowVisible(page.TransferWindow()->GetSafeHwnd())) << "made hidden";
  EXPECT_EQ(host.contactRefreshes, 0);
  timers.Advance(1000);
  EXPECT_EQ(host.contactRefreshes, 1);
  // Brings the clock to 9000 ms. A contact timer that kept repeating would have fired again at
  // 6000 and 9000 and raised the count to 3.
  timers.Advance(6000);
  EXPECT_EQ(host.contactRefreshes, 1);
}

// The transfer button shows the transfer window only once it exists; a show request of the
// web hand-over waits for it in 100 ms steps, then shows it and queues the page's tasks once.
TEST_F(MyDocumentDlgTest, TransferWindowShownOnlyOnceItExists) {
  CMyDocumentDlg& page = Open();
  const DuiRect trans = RectOf(DocCtrl::Trans);
  // This click comes before the transfer window exists, so there is nothing for it to show yet.
  ClickAt((trans.left + trans.right) / 2, (trans.top + trans.bottom) / 2);
  plat::SendMessage(page.GetSafeHwnd(), WM_DOC_SHOW_REQUEST, 0, 0);
  // At 1900 ms the transfer window is still 100 ms away, so the show request keeps polling and no
  // web tasks are queued.
  timers.Advance(1900);
  EXPECT_EQ(timers.Period(CMyDocumentDlg::kShowTransferTimer), 100u) << "still waiting";
  EXPECT_EQ(host.webTaskQueues, 0);

  // Reaches 2100 ms: the window is made at 2000, and a 100 ms poll at or after that finds it,
  // shows it and stops the show timer.
  timers.Advance(200);
  ASSERT_NE(page.TransferWindow(), nullptr);
  const plat::HWND transfer = page.TransferWindow()->GetSafeHwnd();
  EXPECT_TRUE(plat::ui::IsWindowVisible(transfer));
  EXPECT_EQ(host.webTaskQueues, 1);
  EXPECT_FALSE(timers.Running(CMyDocumentDlg::kShowTransferTimer));

  // Hidden again so that the visibility checked below can only come from the click.
  plat::ui::ShowWindow(transfer, plat::ui::SW_HIDE);
  ClickAt((trans.left + trans.right) / 2, (trans.top + trans.bottom) / 2);
  EXPECT_TRUE(plat::ui::IsWindowVisible(transfer));
}

// While the interface is locked the transfer window is not shown but handed to the lock
// (code 1267), which brings it back at unlock.
TEST_F(MyDocumentDlgTest, TransferWindowWaitsForTheUnlock) {
  CMyDocumentDlg& page = Open();
  timers.Advance(2000);
  ASSERT_NE(page.TransferWindow(), nullptr);
  const plat::HWND transfer = page.TransferWindow()->GetSafeHwnd();
  std::vector<plat::HWND> handed;
  // Answering 1 to code 1254 puts the page on its locked path. Code 1267 carries the window handle
  // in its first parameter, which is collected to prove that exactly this window was handed over,
  // once.
  host.answer = [&](int code, plat::WPARAM w, plat::LPARAM) {
    if (code == 1267) handed.push_back(reinterpret_cast<plat::HWND>(w));
    return code == 1254 ? 1 : 0;
  };
  const DuiRect trans = RectOf(DocCtrl::Trans);
  ClickAt((trans.left + trans.right) / 2, (trans.top + trans.bottom) / 2);
  EXPECT_FALSE(plat::ui::IsWindowVisible(transfer));
  EXPECT_EQ(handed, std::vector<plat::HWND>{transfer});
}

// Each menu command sets the view's menu-closed flag again 50 ms later, once.
TEST_F(MyDocumentDlgTest, MenuCommandClosesTheMenuFlagLater) {
  CMyDocumentDlg& page = Open();
  views.calls.clear();
  plat::SendMessage(page.GetSafeHwnd(), WM_DUI_MENUCOMMAND, 5132, 0);
  EXPECT_EQ(timers.Period(CMyDocumentDlg::kMenuClosedTimer), 50u);
  // The message alone must not touch the view; the flag call may come only when the 50 ms have
  // passed.
  EXPECT_TRUE(views.calls.empty());
  timers.Advance(50);
  EXPECT_EQ(views.calls, std::vector<std::wstring>{L"MenuClosed"});
  EXPECT_FALSE(timers.Running(CMyDocumentDlg::kMenuClosedTimer));
}

// Timers other parts of the window start: each runs its work once and is gone.
TEST_F(MyDocumentDlgTest, OneShotTimersRunOnce) {
  CMyDocumentDlg& page = Open();
  views.calls.clear();
  timers.Set(page.GetSafeHwnd(), CMyDocumentDlg::kLinkCopiedTimer, 3000);
  timers.Set(page.GetSafeHwnd(), CMyDocumentDlg::kWebPostTimer, 10);
  // Covers three periods of the 3000 ms timer and 900 of the 10 ms one, so a timer that was not
  // stopped after its first run would show up as repeated calls.
  timers.Advance(9000);
  EXPECT_EQ(views.calls, std::vector<std::wstring>{L"LinkCopiedOff"});
  // Counts just this code, because other timers of the page also run during these nine seconds and
  // may add codes of their own.
  EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), 1141), 1);
  EXPECT_FALSE(timers.Running(CMyDocumentDlg::kLinkCopiedTimer));
  EXPECT_FALSE(timers.Running(CMyDocumentDlg::kWebPostTimer));
}

// The small entries of the message map.
TEST_F(MyDocumentDlgTest, MessageMapAnswers) {
  CMyDocumentDlg& page = Open();
  const plat::HWND hwnd = page.GetSafeHwnd();
  EXPECT_EQ(plat::SendMessage(hwnd, WM_DUI_NOTIFY, 0, 0), 1);
  // The exact comparison needs this to be the first message sent, before anything else can add a
  // code.
  EXPECT_EQ(host.codes, std::vector<int>{1108}) << "a skin menu closes the tray menu";
  EXPECT_EQ(plat::SendMessage(hwnd, WM_DOC_SHELL_NOTIFY, 0, 0), 1);
  EXPECT_EQ(plat::SendMessage(hwnd, 0x0053, 0, 0), 1) << "help is swallowed";

  const DocControls& c = page.Controls();
  // Creation leaves the animation hidden, so it is shown first; otherwise the check after the
  // message would pass without the message doing anything.
  c.Show(DocCtrl::UpLoadAnimate, true);
  plat::SendMessage(hwnd, WM_DOC_HIDE_ANIMATE, 0, 0);
  EXPECT_FALSE(c.IsVisible(DocCtrl::UpLoadAnimate));
  EXPECT_FALSE(c.IsVisible(DocCtrl::DownloadAnimate));
}

TEST_F(MyDocumentDlgTest, Screenshot) {
  const plat::HWND page = Open().GetSafeHwnd();
  // The buffer starts at 1 by 1, so a width of 898 afterwards shows that rendering sized it to the
  // page.
  plat::ui::BufferDC shot(1, 1);
  ASSERT_TRUE(plat::ui::RenderWindow(page, shot));
  EXPECT_EQ(shot.Width(), 898);
  EXPECT_TRUE(shot.SavePng(plat::ui::ScreenshotDir() + "/docdlg-page.png"));
}

}  // namespace
