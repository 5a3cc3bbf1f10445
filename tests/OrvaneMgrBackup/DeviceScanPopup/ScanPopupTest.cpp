#include <gtest/gtest.h>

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
