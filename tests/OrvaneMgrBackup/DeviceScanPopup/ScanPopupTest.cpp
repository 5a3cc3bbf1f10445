#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "DeviceScanPopup/CExternScanDlg.h"
#include "DeviceScanPopup/ScanPopupSlots.h"
#include "DrawnTestSupport.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

using plat::ui::RGB;

// Scan pop-ups over devices of the test, their hooks recording what they were asked.
class ScanPopupTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    ScanPopupSlots::Reset();
    device.strDeviceId = L"SN&1";
  }
  void TearDown() override {
    for (const plat::HWND hwnd : popups) {
      if (plat::IsWindow(hwnd)) plat::SendMessage(hwnd, WM_EXTERN_CLOSE, 0, 0);
    }
    drawntest::DrawnTest::TearDown();
  }
  CExternScanDlg* Open(int photos) {
    CExternScanDlg::Hooks hooks;
    hooks.openBackup = [this](tagDeviceInfo* d, bool offline) { opened.push_back({d, offline}); };
    hooks.dataPoint = [this](const std::wstring& key) { points.push_back(key); };
    hooks.registerWindow = [this](const std::wstring& sn, plat::HWND) { registered.push_back(sn); };
    hooks.keepClear = [this] { return floating; };
    auto* popup = new CExternScanDlg(&device, photos, hooks,
                                     plat::FromUtf8(plat::JoinPath(plat::ProgramDir(), "images/BkImage")));
    EXPECT_TRUE(popup->Create());
    plat::ui::ShowWindow(popup->GetSafeHwnd(), plat::ui::SW_SHOWNOACTIVATE);
    popups.push_back(popup->GetSafeHwnd());
    return popup;
  }
  void Click(plat::HWND hwnd, int x, int y) {
    plat::SendMessage(hwnd, plat::WM_LBUTTONDOWN, 0, plat::ui::MAKELPARAM(x, y));
    plat::SendMessage(hwnd, plat::WM_LBUTTONUP, 0, plat::ui::MAKELPARAM(x, y));
    drawntest::PumpPosted();
  }
  void Report(plat::HWND hwnd, int type, int param1 = 0) {
    auto* record = new tagExternMessage{type, param1, 0, {}, {}};
    plat::SendMessage(hwnd, WM_EXTERN_MESSAGE, 0, reinterpret_cast<plat::LPARAM>(record));
    drawntest::PumpPosted();
  }

  tagDeviceInfo device;
  std::vector<plat::HWND> popups;
  std::vector<std::pair<tagDeviceInfo*, bool>> opened;
  std::vector<std::wstring> points;
  std::vector<std::wstring> registered;
  std::optional<plat::ui::RECT> floating;  // the floating drop window, while it shows
};

// The pop-up registers with the device's item, slides in to 20 pixels from the screen's
// right edge in its slot and shows the count; the screenshot shows it open.
TEST_F(ScanPopupTest, SlidesInAndShowsTheCount) {
  CExternScanDlg* popup = Open(300);
  EXPECT_EQ(registered, std::vector<std::wstring>{L"SN&1"});
  EXPECT_EQ(points, std::vector<std::wstring>{L"Mgr.Device.pop"});
  const int screen = plat::ui::GetSystemMetrics(plat::ui::SM_CXSCREEN);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return popup->State() == CExternScanDlg::kOpen; }));
  EXPECT_EQ(popup->X(), screen - 220);
  plat::ui::RECT rect{};
  plat::ui::GetWindowRect(popup->GetSafeHwnd(), &rect);
  EXPECT_EQ(rect.left, screen - 220);
  EXPECT_EQ(rect.top, 120);
  EXPECT_TRUE(plat::ui::SaveWindowPng(popup->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/device-scan-popup.png"));
}

// The texts are 12-pixel characters: the dark rows of the second line's first row of
// characters span at least 11 pixels.
TEST_F(ScanPopupTest, TextsAreTwelvePixelsHigh) {
  CExternScanDlg* popup = Open(300);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return popup->State() == CExternScanDlg::kOpen; }));
  const std::string shot = plat::ui::ScreenshotDir() + "/device-scan-popup-texts.png";
  ASSERT_TRUE(plat::ui::SaveWindowPng(popup->GetSafeHwnd(), shot));
  const QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  int top = -1;
  int bottom = -1;
  for (int y = 38; y < 58; ++y) {
    for (int x = 83; x < 183; ++x) {
      if (qGray(image.pixel(x, y)) >= 100) continue;
      if (top < 0) top = y;
      bottom = y;
    }
  }
  ASSERT_GE(top, 0) << "no text drawn";
  EXPECT_GE(bottom - top + 1, 11) << top << ".." << bottom;
}

// Beside the floating drop window where it stands at first, the pop-ups of two devices stand
// below it, 90 pixels apart, covering neither it nor each other.
TEST_F(ScanPopupTest, ClearOfTheFloatingWindow) {
  const int screen = plat::ui::GetSystemMetrics(plat::ui::SM_CXSCREEN);
  floating = plat::ui::RECT{screen - 195, 76, screen - 65, 172};
  CExternScanDlg* first = Open(3);
  CExternScanDlg* second = Open(4);
  ASSERT_TRUE(drawntest::PumpUntil([&] {
    return first->State() == CExternScanDlg::kOpen && second->State() == CExternScanDlg::kOpen;
  }));
  plat::ui::RECT one{};
  plat::ui::RECT two{};
  plat::ui::GetWindowRect(first->GetSafeHwnd(), &one);
  plat::ui::GetWindowRect(second->GetSafeHwnd(), &two);
  EXPECT_EQ(one, (plat::ui::RECT{screen - 220, 180, screen - 20, 260}));
  EXPECT_EQ(two, (plat::ui::RECT{screen - 220, 270, screen - 20, 350}));
}

// A floating window that shows after the pop-up took its place (it comes up after a device
// found at start, or back after a lock): a sliding pop-up heads for the place clear of it,
// an open one steps out of its way at its next watch tick or when shown again.
TEST_F(ScanPopupTest, StepsOutOfALateFloatingWindow) {
  const int screen = plat::ui::GetSystemMetrics(plat::ui::SM_CXSCREEN);
  const auto placed = [](CExternScanDlg* popup) {
    plat::ui::RECT rect{};
    plat::ui::GetWindowRect(popup->GetSafeHwnd(), &rect);
    return rect;
  };
  CExternScanDlg* first = Open(3);
  floating = plat::ui::RECT{screen - 195, 76, screen - 65, 172};  // shows while the pop-up slides in
  ASSERT_TRUE(drawntest::PumpUntil([&] { return first->State() == CExternScanDlg::kOpen; }));
  EXPECT_EQ(placed(first), (plat::ui::RECT{screen - 220, 180, screen - 20, 260}));

  floating.reset();
  CExternScanDlg* second = Open(4);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return second->State() == CExternScanDlg::kOpen; }));
  EXPECT_EQ(placed(second).top, 210);
  floating = plat::ui::RECT{screen - 195, 200, screen - 65, 296};  // shown over the open pop-up
  plat::SendMessage(second->GetSafeHwnd(), plat::WM_TIMER, CExternScanDlg::kWatch, 0);
  EXPECT_EQ(placed(second), (plat::ui::RECT{screen - 220, 394, screen - 20, 474}));
  EXPECT_EQ(second->State(), CExternScanDlg::kOpen);

  floating = plat::ui::RECT{screen - 195, 250, screen - 65, 346};  // back from a lock elsewhere
  plat::ui::ShowWindow(second->GetSafeHwnd(), plat::ui::SW_HIDE);
  plat::ui::ShowWindow(second->GetSafeHwnd(), plat::ui::SW_SHOWNOACTIVATE);
  EXPECT_EQ(placed(second).top, 444);
}

// Where a slot's pop-up stands: its slot's height, moved below the floating window when it
// would cover it, left of it when there is no room below; always inside the work area.
TEST(ScanPopupPlaceTest, SlotsInTheWorkArea) {
  using plat::ui::RECT;
  const RECT screen{0, 0, 1280, 800};
  const RECT corner{1085, 76, 1215, 172};
  const struct {
    const char* what;
    int slot;
    RECT work;
    std::optional<RECT> floating;
    plat::ui::POINT at;
  } cases[] = {
      {"no floating window", 0, screen, std::nullopt, {1060, 120}},
      {"below it", 0, screen, corner, {1060, 180}},
      {"the next slot keeps its distance", 1, screen, corner, {1060, 270}},
      {"beside it, not in the column", 0, screen, RECT{0, 100, 130, 196}, {1060, 120}},
      {"slots above it stay", 2, screen, RECT{1085, 400, 1215, 496}, {1060, 300}},
      {"slots over it move below it", 3, screen, RECT{1085, 400, 1215, 496}, {1060, 720}},
      {"no room below: left of it", 6, screen, RECT{1085, 700, 1215, 796}, {877, 720}},
      {"the last slots stay on the screen", 9, RECT{0, 30, 1280, 770}, std::nullopt, {1060, 690}},
      {"every slot taken", ScanPopupSlots::kFull, screen, std::nullopt, {1060, 720}},
      {"a narrow screen", 0, RECT{0, 0, 150, 600}, std::nullopt, {0, 120}},
  };
  for (const auto& c : cases) {
    const plat::ui::POINT at = ScanPopupSlots::OpenPlace(c.slot, c.work, c.floating, 200, 80);
    EXPECT_EQ(at.x, c.at.x) << c.what;
    EXPECT_EQ(at.y, c.at.y) << c.what;
  }
}

// Two devices get two slots, 90 pixels apart; a closed pop-up frees its slot for the next.
TEST_F(ScanPopupTest, PopupsTakeSlots) {
  CExternScanDlg* first = Open(3);
  CExternScanDlg* second = Open(4);
  EXPECT_EQ(first->Slot(), 0);
  EXPECT_EQ(second->Slot(), 1);
  Click(first->GetSafeHwnd(), 167, 11);  // the close button
  EXPECT_FALSE(plat::IsWindow(popups[0]));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(points.back(), L"Mgr.Device.Close");
  EXPECT_EQ(Open(5)->Slot(), 0);
}

// A click elsewhere opens the backup dialog (with the network state the item reported) and
// closes the pop-up; without photos it only closes.
TEST_F(ScanPopupTest, ClickOpensTheBackupDialog) {
  CExternScanDlg* popup = Open(12);
  Report(popup->GetSafeHwnd(), EXTERN_NETWORK, 1);
  EXPECT_TRUE(popup->Offline());
  Click(popup->GetSafeHwnd(), 120, 50);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, &device);
  EXPECT_TRUE(opened[0].second);
  EXPECT_FALSE(plat::IsWindow(popups[0]));
  CExternScanDlg* empty = Open(0);
  Click(empty->GetSafeHwnd(), 120, 50);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(plat::IsWindow(popups[1]));
}

// The device pulled out, or another window taking it over, closes the pop-up silently.
TEST_F(ScanPopupTest, RemovalOrTakeOverCloses) {
  for (const int type : {EXTERN_REMOVED, EXTERN_REPLACED}) {
    CExternScanDlg* popup = Open(2);
    Report(popup->GetSafeHwnd(), type);
    EXPECT_FALSE(plat::IsWindow(popups.back())) << type;
  }
  EXPECT_TRUE(opened.empty());
}

}  // namespace
