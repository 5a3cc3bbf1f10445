// The engine's replies to the backup folder dialog (4880 to 4886).
#include "AutoBackupDlg/CAutoBackupDlg.h"
#include "AutoBackupDlg/IBackupDlgHost.h"
#include "Log/Log.h"
#include "Records/BackupMessages.h"
#include "plat/ui/WindowApi.h"

namespace {

// Result codes shared by the add and change replies. 0 is success, and a code not named here gets
// the general failure text.
constexpr int kNetwork = 4;
constexpr int kLocalBound = 1;
constexpr int kCloudBound = 2;

}  // namespace

// Takes ownership of the record; a reply without one is ignored, whatever its code.
void CAutoBackupDlg::OnEngineReply(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> record) {
  if (!record) return;
  switch (message) {
    case WM_BACKUP_DIR_ADDED:
      OnAddResult(code, std::move(record));
      break;
    case WM_BACKUP_DIR_CANCELLED:
      DelItem(code, std::move(record));
      break;
    case WM_BACKUP_DIR_PAUSED:
    case WM_BACKUP_DIR_RESUMED:
      // On failure the row is left as it was, so it keeps showing the last known state.
      if (code == 0) {
        list_.UpdateItem(std::move(record));
      } else {
        FailureNotice(message == WM_BACKUP_DIR_PAUSED ? L"文件暂停失败，请稍后重试！" : L"文件恢复失败，请稍后重试！");
      }
      break;
    case WM_BACKUP_DIR_PROGRESS:
      list_.UpdateItem(std::move(record));
      break;
    // Only failures are told here; success changes nothing in the list.
    case WM_BACKUP_DIR_CHANGED:
      if (code == kNetwork) FailureNotice(L"网络不给力，请稍后再试!");
      else if (code == kLocalBound) FailureNotice(L"本地备份目录不能重复绑定，请绑定其它本地目录！");
      else if (code == kCloudBound) FailureNotice(L"云端备份目录不能重复绑定，请绑定其它云端目录！");
      else if (code != 0) FailureNotice(L"更改备份目录失败，请稍后重试！");
      break;
    case WM_BACKUP_DIR_MISSING:
      // Collected rather than shown, since the dialog may be hidden. ShowPendingMissing tells them
      // shortly after the next show.
      missing_.push_back(record->strDirName);
      break;
    default:
      break;
  }
}

void CAutoBackupDlg::OnAddResult(int code, std::unique_ptr<tagBackupDirNotify> record) {
  if (code == 0) {
    // A folder already listed (the module's start-up rows) is updated, never listed twice.
    if (list_.FindRow(record->strLocalPath) != nullptr)
      list_.UpdateItem(std::move(record));
    else
      list_.AddItem(std::move(record));
  } else {
    const wchar_t* text = code == kNetwork      ? L"网络不给力，请稍后再试!"
                          : code == kLocalBound ? L"该本地文件夹已备份，请重新选择。"
                          : code == kCloudBound ? L"该云端文件夹已备份，请重新选择。"
                                                : L"文件添加失败，请稍后重试！";
    // AddFolder counted this folder before asking the engine, so a refusal gives the place back.
    // Otherwise failed attempts would use up the limit.
    LowerBoundCounter();
    FailureNotice(text);
  }
  CountRows();
}

// The row goes only once the engine confirms the removal, and its place under the limit is freed
// with it.
void CAutoBackupDlg::DelItem(int code, std::unique_ptr<tagBackupDirNotify> record) {
  if (code != 0) {
    FailureNotice(L"文件删除失败，请稍后重试！");
    return;
  }
  list_.RemoveItem(std::move(record));
  LowerBoundCounter();
  CountRows();
  MGR_LOG(CLog::kInfo, L"CAutoBackupDlg::DelItem", L"【自动备份界面】后台返回删除结果，手动点击删除任务结束");
}

void CAutoBackupDlg::FailureNotice(const wchar_t* text) { Notice(text, L"提示", kBoxOk, kIconNotice); }

// Stops at 0, as a removed folder need not have been counted by AddFolder.
void CAutoBackupDlg::LowerBoundCounter() {
  if (boundCounter_ > 0) --boundCounter_;
}

// OnPaint draws shownCount_ beside the title, hence the repaint.
void CAutoBackupDlg::CountRows() {
  shownCount_ = list_.FolderCount();
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}
