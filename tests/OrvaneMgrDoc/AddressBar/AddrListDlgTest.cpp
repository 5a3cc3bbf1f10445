/*
 * Drives the address bar's drop list through real window messages and checks what it shows, how it
 * scrolls and what it tells its owner. A request carries the entries, the position and the owner
 * window; the dialog sizes itself to the entries, and picking one or hiding sends messages back to
 * that owner. A recording window plays the owner, and its posted messages have to be pumped before
 * they are counted. The skin images are solid colours written to a temporary folder, so that
 * pixels can be compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AddressBar/AddrListDlg.h"
#include "DrawnTestSupport.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Keys.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "support/TempHome.h"

namespace {

using namespace plat;
using namespace plat::ui;

constexpr COLORREF kBackground = RGB(230, 240, 255);

// Gives each test an owner window and the process-wide dialog, loaded from a folder of generated
// images. The images are written before the dialog is asked for, so they are in place whenever it
// reads them.
class AddrListDlgTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    drawntest::WriteSolidImage(dir.File("adress_drop_bg.png"), 60, 40, kBackground);
    drawntest::WriteSolidImage(dir.File("Tray_MenuItemHot.png"), 30, 21, RGB(190, 215, 250));
    drawntest::WriteSolidImage(dir.File("Adress_Folder_Icon_n.png"), 16, 16, RGB(250, 200, 0));
    drawntest::WriteSolidImage(dir.File("scrollbar.bmp"), 91, 39, RGB(150, 150, 150));
    ASSERT_TRUE(owner.Make());
    dlg = CAddrListDlg::GetInstance(plat::FromUtf8(dir.Path()));
    ASSERT_NE(dlg, nullptr);
  }
  void TearDown() override {
    // Asks for the dialog again instead of using dlg, which is stale once a test has destroyed the
    // window, and with it the object.
    if (CAddrListDlg* live = CAddrListDlg::GetInstance(std::wstring())) live->DestroyWindow();
    owner.DestroyWindow();
    drawntest::DrawnTest::TearDown();
  }
  // Builds entries id0, id1 and so on, all with a parent id, at screen position 300, 200. The
  // entries are owned by the request, so each ShowList call gets a freshly built one.
  tagAddrListParam Request(int count, const std::wstring& name = L"Folder ") {
    tagAddrListParam request;
    request.x = 300;
    request.y = 200;
    request.owner = owner.GetSafeHwnd();
    for (int i = 0; i < count; ++i) {
      request.entries.push_back(std::make_unique<AddrListEntry>(
          AddrListEntry{L"id" + std::to_wstring(i), name + std::to_wstring(i), L"parent", L""}));
    }
    return request;
  }
  void Show(int count) {
    tagAddrListParam request = Request(count);
    dlg->ShowList(request);
  }
  plat::HWND Hwnd() const { return dlg->GetSafeHwnd(); }
  // Counts all close notices since the test began, not just the new ones, so a test that hides the
  // list twice has to compare running totals.
  size_t Closed() {
    drawntest::PumpPosted();
    return owner.Of(WM_ADDR_LIST_CLOSED).size();
  }
  plat::LRESULT Send(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam = 0) {
    return plat::SendMessage(Hwnd(), message, wParam, lParam);
  }

  support::TempDir dir;
  drawntest::RecordingWindow owner;
  CAddrListDlg* dlg = nullptr;
};

TEST_F(AddrListDlgTest, OneWindowPerProcessReused) {
  EXPECT_EQ(CAddrListDlg::GetInstance(), dlg);
  EXPECT_EQ(CAddrListDlg::GetInstance(std::wstring()), dlg);
  dlg->DestroyWindow();  // the object goes with its window
  CAddrListDlg* again = CAddrListDlg::GetInstance(plat::FromUtf8(dir.Path()));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(plat::IsWindow(again->GetSafeHwnd()));
}

TEST_F(AddrListDlgTest, SizeAndPartsFollowTheEntryCount) {
  struct Case {
    int count, width, height;
    bool bar;
    RECT list;
  };
  // A row is 21 pixels high. Three rows make a list of 63, from 5 to 68, in a window of 63 + 13 =
  // 76; a single row gets one pixel more. From eleven entries on the height stays at ten rows, and
  // the window grows 16 pixels wider for the scroll bar.
  const Case cases[] = {
      {1, 220, 35, false, {6, 5, 213, 27}},
      {3, 220, 76, false, {6, 5, 213, 68}},
      {10, 220, 223, false, {6, 5, 213, 215}},
      {11, 236, 223, true, {6, 5, 216, 215}},
      {40, 236, 223, true, {6, 5, 216, 215}},
  };
  for (const Case& c : cases) {
    Show(c.count);
    RECT window;
    ASSERT_TRUE(GetWindowRect(Hwnd(), &window));
    EXPECT_EQ(window, (RECT{300, 200, 300 + c.width, 200 + c.height})) << c.count;
    EXPECT_TRUE(IsWindowVisible(Hwnd()));
    EXPECT_EQ(*const_cast<CDUIListCtrl&>(dlg->List()).GetRect(), c.list) << c.count;
    EXPECT_EQ(dlg->ScrollBar().IsVisible() != 0, c.bar) << c.count;
    if (c.bar) {
      EXPECT_EQ(*const_cast<CDUIScrollCtrl&>(dlg->ScrollBar()).GetRect(), (RECT{218, 3, 231, 217}));
      // The page is the ten visible rows and the maximum the height of all rows: for 11 entries
      // 210 and 231, which leaves 21 pixels to scroll.
      EXPECT_EQ(dlg->ScrollBar().GetPage(), 210);
      EXPECT_EQ(dlg->ScrollBar().GetMax(), c.count * 21);
      EXPECT_EQ(dlg->ScrollBar().GetPos(), 0);
    }
  }
}

TEST_F(AddrListDlgTest, RequestsThatLeaveNothingHide) {
  Show(3);
  tagAddrListParam roots = Request(0);
  // Neither of these two entries is taken into the list, so the request ends like an empty one:
  // the window hides without a notice.
  roots.entries.push_back(std::make_unique<AddrListEntry>(AddrListEntry{L"00019700101000000500", L"root", L"", L""}));
  roots.entries.push_back(std::make_unique<AddrListEntry>(AddrListEntry{L"a00019700101000000502", L"drafts", L"", L""}));
  dlg->ShowList(roots);
  EXPECT_FALSE(IsWindowVisible(Hwnd()));
  EXPECT_EQ(dlg->List().GetCount(), 0);
  EXPECT_EQ(Closed(), 0u);  // no notice for an empty request

  Show(3);
  tagAddrListParam hide = Request(2);
  // With show at 0 the entries do not matter; the visible list hides and, unlike above, posts its
  // notice.
  hide.show = 0;
  dlg->ShowList(hide);
  EXPECT_FALSE(IsWindowVisible(Hwnd()));
  EXPECT_EQ(Closed(), 1u);
}

TEST_F(AddrListDlgTest, ReleaseOnAnEntryPicksItAndHides) {
  Show(4);
  // The list starts at y 5, so y 50 lies 45 pixels into it, and 45 / 21 gives row 2.
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(50, 5 + 21 * 2 + 3));
  EXPECT_EQ(dlg->List().GetHotRow(), 2);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5 + 21 * 2 + 3));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(50, 5 + 21 * 2 + 3));
  EXPECT_FALSE(IsWindowVisible(Hwnd()));
  EXPECT_EQ(dlg->List().GetCount(), 0);
  EXPECT_EQ(Closed(), 1u);
  const auto picked = owner.Of(WM_ADDR_NAVIGATE);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(plat::AdoptRecord<AddrChoicePair>(picked[0].wParam)->first, L"id2");

  Show(4);
  Send(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));  // on the border: stays
  EXPECT_TRUE(IsWindowVisible(Hwnd()));
}

TEST_F(AddrListDlgTest, FocusLossAndDeactivationHide) {
  Show(4);
  Send(WM_KILLFOCUS, 0);
  EXPECT_FALSE(IsWindowVisible(Hwnd()));
  EXPECT_EQ(Closed(), 1u);
  Send(WM_KILLFOCUS, 0);  // hidden already: no second notice
  EXPECT_EQ(Closed(), 1u);

  Show(4);
  // The wParam of WM_ACTIVATEAPP is nonzero when the application gains activation and 0 when it
  // loses it; only the loss hides the list.
  Send(WM_ACTIVATEAPP, 1);
  EXPECT_TRUE(IsWindowVisible(Hwnd()));
  Send(WM_ACTIVATEAPP, 0);
  EXPECT_FALSE(IsWindowVisible(Hwnd()));
  EXPECT_EQ(dlg->List().GetCount(), 0);
  // Still the one notice from the focus loss: hiding on deactivation adds none.
  EXPECT_EQ(Closed(), 1u);
}

TEST_F(AddrListDlgTest, KeysMoveAndScrollEnterIsSwallowed) {
  Show(15);
  for (int i = 0; i < 11; ++i) Send(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(dlg->List().GetHotRow(), 11);
  // Row 11 ends at 12 * 21 = 252, and the view is 210 high, so the list scrolls just far enough to
  // show it whole: 42.
  EXPECT_EQ(dlg->GetOffset(), 42);
  EXPECT_EQ(dlg->ScrollBar().GetPos(), 42);
  Send(WM_KEYDOWN, VK_RETURN);
  EXPECT_TRUE(IsWindowVisible(Hwnd()));
  drawntest::PumpPosted();
  EXPECT_TRUE(owner.Of(WM_ADDR_NAVIGATE).empty());

  // The list's own requests: clamped to the range, 0 or less to the top.
  struct Case {
    int wanted, offset;
  };
  // Fifteen rows are 315 high, so 315 - 210 = 105 is the furthest offset. The -3 travels as a huge
  // unsigned value and has to be read as signed again, or it would land at 105 instead of 0.
  for (const Case& c : {Case{500, 105}, Case{30, 30}, Case{-3, 0}}) {
    Send(WM_ADDR_LIST_SCROLL, static_cast<plat::WPARAM>(c.wanted));
    EXPECT_EQ(dlg->GetOffset(), c.offset) << c.wanted;
    EXPECT_EQ(dlg->ScrollBar().GetPos(), c.offset) << c.wanted;
  }
}

TEST_F(AddrListDlgTest, BarCodesAndWheelScroll) {
  Show(15);  // range 315, page 210: positions 0..105
  struct Step {
    plat::UINT message;
    int code;  // bar code, or wheel delta
    int lParam;
    int offset, position;
  };
  // The steps build on each other, so their order matters. A line is 21 pixels and a page step 60:
  // 21 goes to 81, then 141 is cut to 105. Thumb tracking moves the list to 7 but leaves the bar
  // at 50, and the top and bottom codes change neither. A wheel delta of 0 scrolls down like a
  // negative one.
  const Step steps[] = {
      {WM_DUI_VSCROLL, DUI_SB_LINEDOWN, 0, 21, 21},   {WM_DUI_VSCROLL, DUI_SB_PAGEDOWN, 0, 81, 81},
      {WM_DUI_VSCROLL, DUI_SB_PAGEDOWN, 0, 105, 105}, {WM_DUI_VSCROLL, DUI_SB_LINEUP, 0, 84, 84},
      {WM_DUI_VSCROLL, DUI_SB_PAGEUP, 0, 24, 24},     {WM_DUI_VSCROLL, DUI_SB_THUMBPOSITION, 50, 50, 50},
      {WM_DUI_VSCROLL, DUI_SB_THUMBTRACK, 7, 7, 50},  {WM_DUI_VSCROLL, DUI_SB_TOP, 0, 7, 50},
      {WM_DUI_VSCROLL, DUI_SB_BOTTOM, 0, 7, 50},      {WM_DUI_VSCROLL, DUI_SB_PAGEUP, 0, 0, 0},
      {WM_MOUSEWHEEL, -120, 0, 21, 21},               {WM_MOUSEWHEEL, 0, 0, 42, 42},
      {WM_MOUSEWHEEL, 120, 0, 21, 21},                {WM_MOUSEWHEEL, 120, 0, 0, 0},
      {WM_MOUSEWHEEL, 120, 0, 0, 0},
  };
  for (const Step& s : steps) {
    plat::WPARAM wParam = static_cast<plat::WPARAM>(s.code);
    // The wheel delta sits in the high word as a signed 16-bit value, so it goes through short
    // before it is packed.
    if (s.message == WM_MOUSEWHEEL) wParam = MAKEWPARAM(0, static_cast<plat::WORD>(static_cast<short>(s.code)));
    const plat::LRESULT answer = Send(s.message, wParam, s.lParam);
    // Bar messages have to answer 1; the wheel's answer is left open.
    EXPECT_EQ(answer, s.message == WM_DUI_VSCROLL ? 1 : answer);
    EXPECT_EQ(dlg->GetOffset(), s.offset) << s.message << " " << s.code;
    EXPECT_EQ(dlg->ScrollBar().GetPos(), s.position) << s.message << " " << s.code;
  }

  Show(5);  // no bar: the wheel does nothing
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<plat::WORD>(static_cast<short>(-120))));
  EXPECT_EQ(dlg->GetOffset(), 0);
}

TEST_F(AddrListDlgTest, ScreenshotOfTheDropList) {
  tagAddrListParam request = Request(14, L"项目资料 Project ");
  request.id = L"id1";
  dlg->ShowList(request);
  Send(WM_KEYDOWN, VK_DOWN);
  Send(WM_KEYDOWN, VK_DOWN);
  Send(WM_DUI_VSCROLL, DUI_SB_LINEDOWN);
  BufferDC shot(1, 1);
  ASSERT_TRUE(RenderWindow(Hwnd(), shot));
  EXPECT_TRUE(SaveWindowPng(Hwnd(), ScreenshotDir() + "/addrlist-droplist.png"));
  ASSERT_EQ(shot.Width(), 236);
  // x 3 lies left of the list, which starts at 6, so the background shows; x 225 lies inside the
  // bar, between 218 and 231, and shows the grey of its image.
  EXPECT_TRUE(drawntest::Near(shot.GetPixel(3, 100), kBackground, 2));
  EXPECT_TRUE(drawntest::Near(shot.GetPixel(225, 100), RGB(150, 150, 150), 2));
}

}  // namespace
