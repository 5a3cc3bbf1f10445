#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceBackupDlg/CExternDlg.h"
#include "DrawnTestSupport.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Screenshot.h"

namespace {

// The dialog over a device of 12 photos in two folders, its hooks recording what it asked.
class ExternDlgTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    device.strDeviceId = L"SN&1";
    device.nMatchCount = 12;
    root.pDevice = sub.pDevice = &device;
    sub.pParent = &root;
    root.vecSubFolders = {&sub};
    device.vecRootFolders = {&root};
    files.resize(12);
    for (int i = 0; i < 12; ++i) {
      files[i].llSeq = i + 1;
      files[i].llSize = 1000;
      files[i].pFolder = i < 4 ? &root : &sub;
      (i < 4 ? root : sub).vecFiles.push_back(&files[i]);
    }
  }
  void TearDown() override {
    if (plat::IsWindow(hwnd)) plat::SendMessage(hwnd, WM_EXTERN_CLOSE, 0, 0);
    drawntest::DrawnTest::TearDown();
  }
  CExternDlg* Open(bool offline = false) {
    CExternDlg::Hooks hooks;
    hooks.registerWindow = [this](const std::wstring& sn, plat::HWND) { asked.push_back(L"register " + sn); };
    hooks.start = [this](tagDeviceInfo*) { return asked.push_back(L"start"), true; };
    hooks.pause = [this](const std::wstring&) { return asked.push_back(L"pause"), true; };
    hooks.resume = [this](const std::wstring&) { return asked.push_back(L"resume"), true; };
    hooks.cancel = [this](const std::wstring&) { return asked.push_back(L"cancel"), true; };
    hooks.messageBox = [this](const wchar_t* text, const wchar_t*, plat::UINT, plat::UINT, plat::UINT) {
      boxes.push_back(text);
      return boxAnswer;
    };
    hooks.openResult = [this](const ExternBackupResult& result) { results.push_back(result); };
    hooks.loader = [](tagDeviceFile*, std::uint64_t*, std::uint8_t*) { return false; };
    dlg = new CExternDlg(&device, offline, hooks, plat::FromUtf8(plat::ProgramDir()));
    EXPECT_TRUE(dlg->Create());
    hwnd = dlg->GetSafeHwnd();
    return dlg;
  }
  void Click(int id) {
    plat::SendMessage(hwnd, UM_DUI_CLICK, static_cast<plat::WPARAM>(id), 0);
    drawntest::PumpPosted();
  }
  void Report(int type, int param1 = 0, int param2 = 0) {
    auto* record = new tagExternMessage{type, param1, param2, {}, {}};
    if (type == EXTERN_COPYING) {
      record->folderName = L"来自-U盘-DATA";
      record->folderIds = L"P\\D";
    }
    plat::SendMessage(hwnd, WM_EXTERN_MESSAGE, 0, reinterpret_cast<plat::LPARAM>(record));
    drawntest::PumpPosted();
  }
  void Shot(const std::string& name) {
    drawntest::PumpPosted();
    EXPECT_TRUE(plat::ui::SaveWindowPng(hwnd, plat::ui::ScreenshotDir() + "/" + name));
  }

  tagDeviceInfo device;
  tagDeviceFolder root, sub;
  std::vector<tagDeviceFile> files;
  CExternDlg* dlg = nullptr;
  plat::HWND hwnd = nullptr;
  std::vector<std::wstring> asked;
  std::vector<std::wstring> boxes;
  std::vector<ExternBackupResult> results;
  int boxAnswer = 1;
};

// The photos are offered all ticked; "全不选" disables the start and counts 0, "全选" ticks
// them all again; closing while choosing closes at once and cancels nothing.
TEST_F(ExternDlgTest, ChoosingAndClosing) {
  Open();
  EXPECT_EQ(asked, std::vector<std::wstring>{L"register SN&1"});
  EXPECT_EQ(dlg->View().ItemCount(), 12);
  EXPECT_EQ(dlg->StatusText(), L"共有12张相片将备份到Tessaly管家");
  Shot("device-photo-dialog-choosing.png");
  Click(CExternDlg::kSelectNone);
  EXPECT_FALSE(dlg->StartEnabled());
  EXPECT_EQ(dlg->StatusText(), L"共有0张相片将备份到Tessaly管家");
  EXPECT_EQ(files[0].bSelected, 0);
  Click(CExternDlg::kSelectAll);
  EXPECT_TRUE(dlg->StartEnabled());
  EXPECT_EQ(dlg->View().CountSelected(), 12);
  Click(1);
  EXPECT_FALSE(plat::IsWindow(hwnd));
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(boxes.empty());
}

// The backup: start (links gone, caching), the copy's report, uploading with pause (one
// request until the engine answers) and continue, photos leaving the grid, and at the end
// the result with the counts, the dialog closing.
TEST_F(ExternDlgTest, BackupRunsToTheResult) {
  Open();
  files[0].bSelected = 0;
  plat::SendMessage(hwnd, WM_SCAN_SELECTION_CHANGED, 0, 0);
  dlg->View().Items()[11]->selected = 0;  // the first file found is the grid's last
  Click(CExternDlg::kStart);
  EXPECT_EQ(asked.back(), L"start");
  EXPECT_FALSE(dlg->LinksShown());
  EXPECT_EQ(dlg->Stage(), CExternDlg::kCaching);
  EXPECT_EQ(dlg->View().ItemCount(), 11);
  Report(EXTERN_COPYING);
  Report(EXTERN_UPLOADING);
  EXPECT_EQ(dlg->Stage(), CExternDlg::kUploading);
  EXPECT_EQ(dlg->StartId(), CExternDlg::kPause);
  Report(EXTERN_PROGRESS, 40);
  for (int key = 12; key > 6; --key) Report(EXTERN_FILE_DONE, 0, key);
  Shot("device-photo-dialog-uploading.png");
  Click(CExternDlg::kPause);
  Click(CExternDlg::kPause);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), L"pause"), 1);
  Report(EXTERN_PAUSED);
  EXPECT_EQ(dlg->StartId(), CExternDlg::kContinue);
  Click(CExternDlg::kContinue);
  EXPECT_EQ(asked.back(), L"resume");
  Report(EXTERN_RESUMED);
  for (int key = 6; key > 1; --key) Report(EXTERN_FILE_DONE, 0, key);
  Report(EXTERN_ENDED);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].total, 11);
  EXPECT_EQ(results[0].uploadedBytes, 11000);
  EXPECT_EQ(results[0].folderName, L"来自-U盘-DATA");
  EXPECT_EQ(results[0].parentId, L"P");
  EXPECT_EQ(results[0].folderId, L"D");
  EXPECT_FALSE(plat::IsWindow(hwnd));
}

// Photos left at the end offer "继续备份" with the failure line; closing then asks, and a
// declined question leaves the backup running; an accepted one cancels it.
TEST_F(ExternDlgTest, FailuresAndTheCancelQuestion) {
  Open();
  Click(CExternDlg::kStart);
  Report(EXTERN_UPLOADING);
  Report(EXTERN_FILE_DONE, 0, 12);
  Report(EXTERN_ENDED);
  EXPECT_EQ(dlg->StartId(), CExternDlg::kContinue);
  EXPECT_EQ(dlg->Stage(), CExternDlg::kStopped);
  EXPECT_TRUE(results.empty());
  Shot("device-photo-dialog-failures.png");
  boxAnswer = 2;
  Click(1);
  EXPECT_TRUE(plat::IsWindow(hwnd));
  EXPECT_EQ(boxes.back(), L"备份未完成，你确定要取消本次备份吗？");
  boxAnswer = 1;
  Click(1);
  EXPECT_EQ(asked.back(), L"cancel");
  EXPECT_FALSE(plat::IsWindow(hwnd));
}

// The device pulled out while choosing ends the dialog with the notice, once; offline, the
// start only shows the network notice.
TEST_F(ExternDlgTest, RemovalAndOffline) {
  Open(true);
  Click(CExternDlg::kStart);
  EXPECT_EQ(boxes.back(), L"网络不给力，请稍后再试！");
  EXPECT_EQ(asked.size(), 1u);
  Report(EXTERN_REMOVED);
  EXPECT_FALSE(plat::IsWindow(hwnd));
  EXPECT_EQ(boxes.back(), L"设备已拔出，请重新插入！(5秒后自动关闭)");
  EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
