/*
 * Tests the push message pop-up, CPushPopup, against a fake host that records opened addresses and
 * reported clicks instead of acting on them. Controls are looked up by name in the program's skin,
 * and clicks are sent to the dialog as WM_DUI_CLICK messages. Closing takes a detour: the main
 * window gets kPushClosed and its handler closes the pop-up, so the fixture creates a main window
 * that does just that and counts the messages. Tests that wait for this close pump posted messages
 * before they look at the dialog.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "MainWindow/MainMessages.h"
#include "PushMsgDlg/CPushPopup.h"
#include "SkinKit/DuiHelpers.h"
#include "clienttest/ProgramSkin.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

using namespace plat::skin;

namespace {

// The program's side with a recording opener and click report.
class FakePushHost final : public IPushHost {
 public:
  Skin* skin = nullptr;
  // Tests may change this before Show; the expected position of the pop-up is worked out from its
  // right and bottom edges.
  plat::ui::RECT workArea{0, 0, 1280, 1000};
  plat::HWND main = nullptr;
  std::vector<std::wstring> opened;
  std::vector<std::pair<std::wstring, std::wstring>> reports;
  // The only host whose address may get the token in these tests.
  std::vector<std::wstring> hosts{L"127.0.0.1"};

  Skin* SkinObject() override { return skin; }
  plat::ui::RECT WorkArea() override { return workArea; }
  plat::HWND MainWindow() override { return main; }
  std::wstring Account() override { return L"13800000000"; }
  // Gives a token for the domain "AAS" alone, so "tok-AAS" in an opened address also proves which
  // domain was asked for.
  std::wstring Token(const std::wstring& domain) override { return domain == L"AAS" ? L"tok-AAS" : L""; }
  std::vector<std::wstring> TokenHosts() override { return hosts; }
  void ReportClick(const std::wstring& account, const std::wstring& id) override { reports.emplace_back(account, id); }
  void OpenAddress(const std::wstring& address) override { opened.push_back(address); }
};

// The id is repeated in title and content, so a check of the shown text tells which message is on
// display.
tagPushMsgInfo Message(const wchar_t* id, const wchar_t* url) {
  return {id, std::wstring(L"标题 ") + id, std::wstring(L"内容：存储空间免费领取 ") + id, url, L"0", L""};
}

// Owns the skin, the fake host, the pop-up and a main window that answers the close message.
class AdDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = clienttest::OpenProgramSkin();
    ASSERT_TRUE(skin_);
    host_.skin = skin_.get();
    // The handler captures this fixture, so the window has to be destroyed in TearDown while the
    // fixture still exists.
    host_.main = plat::CreateWindow(L"Main", L"Main", nullptr,
                                    [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
                                      if (m == static_cast<plat::UINT>(mainmsg::kPushClosed)) {
                                        // Counts only closes that came through the main window;
                                        // direct calls of popup_.Close() are not included.
                                        ++closes_;
                                        popup_.Close();
                                      }
                                      return plat::DefWindowProc(h, m, w, l);
                                    });
  }
  void TearDown() override {
    popup_.Close();
    plat::DestroyWindow(host_.main);
    // Qt runs deferred deletes from an event loop, and the test has none running at this point, so
    // they are delivered by hand before the skin goes away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Looks in the skin and not in the dialog, so the name has to be a control resource of the
  // program's skin.
  CtrlBase* Control(const wchar_t* name) { return _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name)); }
  std::wstring Text(const wchar_t* name) { return DuiGetControlText(Control(name)); }
  bool Shown(const wchar_t* name) { return DuiSelect(Control(name))->IsVisible() == DUI_TRUE; }
  void Click(const wchar_t* name) {
    // SendMessage returns after the dialog has handled the click, so texts can be checked at once
    // without pumping.
    plat::SendMessage(popup_.Dialog()->GetSafeHwnd(), WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(Control(name)), 0);
  }

  std::unique_ptr<Skin> skin_;
  FakePushHost host_;
  // Declared after skin_ and host_ because it is built on host_; members are destroyed in reverse
  // order, so the pop-up goes first.
  CPushPopup popup_{host_};
  int closes_ = 0;
};

}  // namespace

// The pop-up sits in the work area's bottom-right corner (5 pixels lower), topmost, as a
// tool window; a later batch joins the same pop-up.
TEST_F(AdDlgTest, OnePopupAtTheWorkAreasCorner) {
  // The second area does not start at 0,0, which catches a position worked out from width and
  // height instead of from the edges.
  for (const plat::ui::RECT area : {plat::ui::RECT{0, 0, 1280, 1000}, plat::ui::RECT{100, 40, 1380, 940}}) {
    host_.workArea = area;
    popup_.Show({Message(L"p-1", L"https://127.0.0.1/a")});
    ASSERT_NE(popup_.Dialog(), nullptr);
    const plat::HWND hwnd = popup_.Dialog()->GetSafeHwnd();
    plat::ui::RECT placed{};
    plat::ui::GetWindowRect(hwnd, &placed);
    // For the first area this is 1280 - 260 = 1020, for the second 1380 - 260 = 1120.
    EXPECT_EQ(placed.left, area.right - 260);
    EXPECT_EQ(placed.top, area.bottom - 180);
    EXPECT_EQ(placed.right - placed.left, 260);
    // The top is 180 above the area's bottom and the height is 185, so the window ends 5 below it:
    // 820 + 185 = 1005 for the first area.
    EXPECT_EQ(placed.bottom - placed.top, 185);
    EXPECT_TRUE(plat::ui::IsWindowVisible(hwnd));
    EXPECT_NE(plat::ui::GetWindowExStyle(hwnd) & plat::ui::WS_EX_TOPMOST, 0u);
    EXPECT_NE(plat::ui::GetWindowExStyle(hwnd) & plat::ui::WS_EX_TOOLWINDOW, 0u);
    EXPECT_EQ(plat::ui::GetWindowText(hwnd), L"Tessaly消息");
    popup_.Show({Message(L"p-2", L"https://127.0.0.1/b"), Message(L"p-3", L"https://127.0.0.1/c")});
    EXPECT_EQ(popup_.Dialog()->GetSafeHwnd(), hwnd) << "one pop-up at a time";
    // The batch of two is added behind the one shown, and the position stays on the first message.
    EXPECT_EQ(Text(L"CaptionStatic"), L"Tessaly消息(1/3)");
    // Without this the next round would join the open pop-up instead of placing a new one in the
    // other work area.
    popup_.Close();
  }
}

// Caption, texts and arrows follow the shown message while paging.
TEST_F(AdDlgTest, PagingShowsTextsAndArrows) {
  popup_.Show({Message(L"p-1", L""), Message(L"p-2", L""), Message(L"p-3", L"")});
  EXPECT_EQ(Text(L"MsgTipTitle"), L"标题 p-1");
  EXPECT_EQ(Text(L"MsgTip"), L"内容：存储空间免费领取 p-1");
  EXPECT_FALSE(Shown(L"PreStatic"));
  EXPECT_TRUE(Shown(L"NextStatic"));
  Click(L"NextStatic");
  EXPECT_EQ(Text(L"CaptionStatic"), L"Tessaly消息(2/3)");
  EXPECT_EQ(Text(L"MsgTipTitle"), L"标题 p-2");
  EXPECT_TRUE(Shown(L"PreStatic"));
  EXPECT_TRUE(Shown(L"NextStatic"));
  plat::ui::SaveWindowPng(popup_.Dialog()->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/push_popup.png");
  Click(L"NextStatic");
  // Now at 3 of 3, where there is nothing further to page to.
  EXPECT_FALSE(Shown(L"NextStatic"));
  Click(L"PreStatic");
  Click(L"PreStatic");
  EXPECT_EQ(Text(L"CaptionStatic"), L"Tessaly消息(1/3)");
  EXPECT_FALSE(Shown(L"PreStatic"));
}

// Opening a message opens its page (the token only for the configured host), reports the
// click and drops it; the last one shown moves the pop-up to the new last; a page that is
// no web address is not opened.
TEST_F(AdDlgTest, OpeningOpensReportsAndDrops) {
  popup_.Show({Message(L"p-1", L"https://127.0.0.1:8443/m?t=#rcsToken#&a=#account#&s=#source#"),
               Message(L"p-2", L"https://other.test/m?t=#rcsToken#"), Message(L"p-3", L"file:///etc/passwd")});
  // Two steps lead to p-3, the file address.
  Click(L"NextStatic");
  Click(L"NextStatic");
  Click(L"CheckInfoStatic");
  EXPECT_TRUE(host_.opened.empty()) << "a file address is never opened";
  // Dropping message 3 of 3 leaves the position past the end, so it moves back to 2 of 2, which is
  // p-2.
  EXPECT_EQ(Text(L"CaptionStatic"), L"Tessaly消息(2/2)");
  EXPECT_EQ(Text(L"MsgTipTitle"), L"标题 p-2");
  // Opens p-2, which moves the display to p-1, and then opens p-1.
  Click(L"CheckInfoStatic");
  Click(L"CheckInfoStatic");
  ASSERT_EQ(host_.opened.size(), 2u);
  // other.test is not in the host list, so the placeholder is replaced by nothing; the address is
  // still opened.
  EXPECT_EQ(host_.opened[0], L"https://other.test/m?t=");
  EXPECT_EQ(host_.opened[1], L"https://127.0.0.1:8443/m?t=tok-AAS&a=13800000000&s=pc");
  // There are three reports for two opened pages, because the click on p-3 is reported although
  // its address was refused.
  ASSERT_EQ(host_.reports.size(), 3u);
  EXPECT_EQ(host_.reports[0], std::make_pair(std::wstring(L"13800000000"), std::wstring(L"p-3")));
  EXPECT_EQ(host_.reports[2].second, L"p-1");
  // The only message left was opened: the main window got 4951 and closed the pop-up.
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(popup_.Dialog(), nullptr);
}

// A single message shows no arrows; the close button and Escape go through the main
// window's 4951, which closes the pop-up.
TEST_F(AdDlgTest, CloseGoesThroughTheMainWindow) {
  for (const bool escape : {false, true}) {
    popup_.Show({Message(L"p-1", L"https://127.0.0.1/")});
    EXPECT_FALSE(Shown(L"PreStatic"));
    EXPECT_FALSE(Shown(L"NextStatic"));
    // Escape is stood in for by the cancel command, sent straight to the dialog.
    if (escape)
      plat::SendMessage(popup_.Dialog()->GetSafeHwnd(), plat::WM_COMMAND, plat::ui::IDCANCEL, 0);
    else
      Click(L"CloseBtn");
    ASSERT_TRUE(support::PumpPosted());
    EXPECT_EQ(popup_.Dialog(), nullptr) << escape;
  }
  // One message for each of the two rounds; the counter is not reset between them.
  EXPECT_EQ(closes_, 2);
  EXPECT_TRUE(host_.opened.empty());
  EXPECT_TRUE(host_.reports.empty());
}

// Without the form no pop-up is made.
TEST_F(AdDlgTest, NoSkinNoPopup) {
  // Only the host's pointer is cleared; the fixture still owns the skin, so TearDown works as in
  // the other tests, here with no dialog to close.
  host_.skin = nullptr;
  popup_.Show({Message(L"p-1", L"")});
  EXPECT_EQ(popup_.Dialog(), nullptr);
}
