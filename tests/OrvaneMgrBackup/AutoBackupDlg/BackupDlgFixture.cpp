/*
 * Drives a real backup dialog against the fake host, standing in for both engine and user. Engine
 * replies are posted as owned messages and clicks go through Qt, and each is pumped before the
 * helper returns, so a test can check the dialog straight afterwards. SetUp must have succeeded
 * first, since the helpers dereference the dialog.
 */
#include "BackupDlgFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "support/UiPump.h"

void BackupDlgTest::SetUp() {
  dlg = std::make_unique<CAutoBackupDlg>(host);
  ASSERT_TRUE(dlg->Create(nullptr));
  ASSERT_EQ(host.published, dlg->GetSafeHwnd());
}

void BackupDlgTest::TearDown() {
  dlg.reset();
  // Qt holds back deleteLater deletions until the event loop runs, so they are delivered here
  // rather than during the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The notice belongs to the posted message through the deleter, so it must not be freed here. The
// folder name is the text after the last slash: "/home/u/音乐" gives "音乐".
void BackupDlgTest::Reply(plat::UINT message, int code, const std::wstring& path, int state, int remaining,
                          int failures, const std::wstring& time) {
  auto* notice = new tagBackupDirNotify;
  notice->strLocalPath = path;
  notice->strDirName = path.substr(path.find_last_of(L'/') + 1);
  notice->nShowState = state;
  notice->nRemainCount = remaining;
  notice->strBackupTime = time;
  for (int i = 0; i < failures; ++i)
    notice->listFailItem.push_back({L"失败 " + std::to_wstring(i) + L".jpg", path + L"/失败 " + std::to_wstring(i) + L".jpg", L"上传失败"});
  ASSERT_TRUE(plat::PostOwnedMessage(dlg->GetSafeHwnd(), message, static_cast<plat::WPARAM>(code),
                                     reinterpret_cast<plat::LPARAM>(notice), notice,
                                     [](void* p) { delete static_cast<tagBackupDirNotify*>(p); }));
  ASSERT_TRUE(support::PumpPosted());
}

namespace {

void Click(QWidget* host, QPoint point) {
  QWidget* target = host->childAt(point);
  if (target == nullptr) target = host;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, point));
  support::PumpPosted();
}

}  // namespace

void BackupDlgTest::ClickDialog(QPoint point) { Click(dlg->Widget(), point); }

void BackupDlgTest::ClickList(QPoint point) { Click(dlg->List().Widget(), point); }

void BackupDlgTest::MoveList(QPoint point) {
  support::SendMove(dlg->List().Widget(), point);
  support::PumpPosted();
}

// With x = 455 + 30 * position + 8, position 0 lies at 463 and position 1 at 493.
QPoint BackupDlgTest::ButtonPoint(int row, int position) {
  CBkListCtrl& list = dlg->List();
  const int top = list.HeaderHeight() + row * list.RowHeight();
  return {180 + 155 + 120 + 30 * position + 8, top + list.RowHeight() / 2};
}

void BackupDlgTest::Shot(const std::string& name) {
  plat::ui::SaveWindowPng(dlg->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/backup_" + name + ".png");
}
