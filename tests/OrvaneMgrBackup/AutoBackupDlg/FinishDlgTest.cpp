/*
 * Tests the finish dialog's size text, its drawn text element and its three ways of closing. The
 * dialog tests open a real window with recording hooks, click fixed points in it, and then check
 * that the handle is dead and what the hooks noted.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "BackupFinishDlg/CBackupFinishDlg.h"
#include "DialogKit/CDUIText.h"
#include "DialogKit/DialogKit.h"
#include "plat/msg/Window.h"
#include "plat/ui/RecordingDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/UiPump.h"

// Each unit is left only once its limit is passed: 1048576 bytes still read 1024KB, while one byte
// more reads 1.0MB. In the same way 1073741824 bytes stay at 1024.0MB.
TEST(FinishDlg, SizeText) {
  const struct {
    std::int64_t bytes;
    const wchar_t* text;
  } cases[] = {
      {1048576, L"备份文件大小共为1024KB"},
      {1048577, L"备份文件大小共为1.0MB"},
      {1073741824, L"备份文件大小共为1024.0MB"},
      {2147483648LL, L"备份文件大小共为2.00GB"},
      {0, L"备份文件大小共为0KB"},
  };
  for (const auto& c : cases) EXPECT_EQ(CBackupFinishDlg::SizeText(c.bytes), c.text) << c.bytes;
}

// A hidden text draws nothing and keeps what it was given; the text never reacts.
TEST(FinishDlg, DrawnText) {
  CDUIText text;
  text.SetRect(0, 0, 100, 20);
  text.SetText(L"相片", 0);
  plat::ui::RecordingDC dc;
  text.Draw(dc);
  EXPECT_EQ(dc.CallsOf(plat::ui::DrawCall::Kind::Text).size(), 1u);
  text.SetVisible(plat::FALSE);
  // A fresh recorder is needed, as the first one already holds the visible text's call.
  plat::ui::RecordingDC hidden;
  text.Draw(hidden);
  EXPECT_TRUE(hidden.Calls().empty());
  EXPECT_EQ(text.Text(), L"相片");
  // The point lies inside the 100 by 20 rectangle, so the missing hover is not due to a miss.
  text.OnMouseMove(5, 5);
  EXPECT_FALSE(text.IsHover());
  HandleTitleButton(9, nullptr);
}

namespace {

// What the hooks noted. They capture it by reference, so it must outlive every dialog opened with
// it.
struct Opened {
  std::vector<std::wstring> keys;
  std::vector<std::wstring> shown;
};

plat::HWND OpenFinish(Opened& opened, const std::wstring& name) {
  CBackupFinishDlg::Result result{120, 3LL * 1024 * 1024 * 1024, name, L"PARENT", L"FOLDER"};
  CBackupFinishDlg::Hooks hooks;
  hooks.dataPoint = [&](const std::wstring& key) { opened.keys.push_back(key); };
  hooks.showCloudFolder = [&](const std::wstring& p, const std::wstring& f) { opened.shown.push_back(p + L"/" + f); };
  // The dialog is not deleted here, and callers get only its handle, which they can still test
  // with IsWindow after it closes.
  auto* dlg = new CBackupFinishDlg(result, hooks);
  EXPECT_TRUE(dlg->Create());
  plat::ui::ShowWindow(dlg->GetSafeHwnd(), plat::ui::SW_SHOW);
  support::PumpPosted();
  return dlg->GetSafeHwnd();
}

void Click(plat::HWND hwnd, QPoint point) {
  QWidget* widget = plat::ui::Window::FromHandle(hwnd)->Widget();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
  support::PumpPosted();
  // Deferred deletions are delivered before returning, so a dialog closed by the click is fully
  // gone when the caller checks its handle.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// The link closes the dialog, records the event and shows the folder; "我知道了" and the
// title's close button only close it.
TEST(FinishDlg, LinkAndButtons) {
  Opened opened;
  plat::HWND hwnd = OpenFinish(opened, L"来自PC的备份图片/来自-U盘-相机 一");
  plat::ui::SaveWindowPng(hwnd, plat::ui::ScreenshotDir() + "/backup_finish_dialog.png");
  Click(hwnd, QPoint(200, 230));
  EXPECT_FALSE(plat::IsWindow(hwnd));
  EXPECT_EQ(opened.keys, (std::vector<std::wstring>{L"Mgr.Device.CheckCloud"}));
  EXPECT_EQ(opened.shown, (std::vector<std::wstring>{L"PARENT/FOLDER"}));

  hwnd = OpenFinish(opened, L"短");
  Click(hwnd, QPoint(166, 268));
  EXPECT_FALSE(plat::IsWindow(hwnd));
  hwnd = OpenFinish(opened, L"短");
  Click(hwnd, QPoint(340 - 19, 17));
  EXPECT_FALSE(plat::IsWindow(hwnd));
  // The record is shared by all three dialogs, so a count still at 1 shows that neither later
  // click opened the folder.
  EXPECT_EQ(opened.shown.size(), 1u);
}
