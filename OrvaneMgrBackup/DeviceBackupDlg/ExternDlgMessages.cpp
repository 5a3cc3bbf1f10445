// The photo backup dialog's messages: drawn-control clicks, the photo view's selection, the
// device item's reports (1112) and the end of the window (1113).

#include <memory>

#include "DeviceBackupDlg/CExternDlg.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "Log/Log.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

plat::LRESULT CExternDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // The shadow window sees each message before the dialog does, including those the switch below
  // consumes, for as long as it has a window of its own.
  if (shadow_ && shadow_->GetSafeHwnd() != nullptr) shadow_->OnOwnerMessage(message, wParam);
  switch (message) {
    case UM_DUI_CLICK:
      OnDUIClick(static_cast<int>(wParam));
      return 0;
    // The view stores the new tick before it posts this, so counting here gives the current state;
    // with no photo ticked the start button is disabled.
    case WM_SCAN_SELECTION_CHANGED: {
      const int count = scanView_.CountSelected();
      startButton_.SetEnabled(count > 0 ? plat::TRUE : plat::FALSE);
      UpdateStatusText(count);
      Repaint();
      return 0;
    }
    case WM_EXTERN_MESSAGE:
      OnExternMessage(lParam);
      return 0;
    case WM_EXTERN_CLOSE:
      OnExternClose(wParam == 1);
      return 0;
    default:
      return CBaseDialog::WindowProc(message, wParam, lParam);
  }
}

// The record arrives as a raw pointer in lParam and the unique_ptr takes it over, so each return
// below frees it. The sender must have allocated it with new and must not use it after posting.
// Cases that change what the dialog paints break to the Repaint at the end; the others return.
void CExternDlg::OnExternMessage(plat::LPARAM record) {
  const std::unique_ptr<tagExternMessage> message(reinterpret_cast<tagExternMessage*>(record));
  if (message == nullptr) return;
  const plat::HWND self = GetSafeHwnd();
  switch (message->nType) {
    case EXTERN_PROGRESS:
      if (message->param1 == percent_) return;
      percent_ = message->param1;
      break;
    case EXTERN_FILE_DONE: {
      std::int64_t size = 0;
      // The size counts only when the photo was still in the grid, so a second report for the same
      // photo adds nothing. The view lays itself out again, hence no repaint here.
      if (scanView_.RemoveFile(message->param2, &size)) uploadedBytes_ += size;
      return;
    }
    case EXTERN_ENDED:
      return OnEnded();
    case EXTERN_PAUSED:
    case EXTERN_RESUMED:
      SetStartButton(message->nType == EXTERN_PAUSED ? kContinue : kPause,
                     message->nType == EXTERN_PAUSED ? L"继续备份" : L"暂停备份");
      clickArmed_ = true;
      stage_ = message->nType == EXTERN_PAUSED ? kStopped : kUploading;
      UpdateStatusText(scanView_.ItemCount());
      break;
    case EXTERN_CANCELLED:
      clickArmed_ = true;
      return;
    case EXTERN_REMOVED:
      if (stage_ != kChoosing && stage_ != kCaching) return;
      // With the host locked or a confirmation open the removal is only noted in removedPending_,
      // and no closing message is posted from here.
      if ((hooks_.uiLocked && hooks_.uiLocked()) || confirmOpen_) {
        removedPending_ = true;
      } else {
        // Posted, not called, so that this handler has returned before the window and with it the
        // object go away. The 1 asks for the notice about the removed device.
        plat::PostMessage(self, WM_EXTERN_CLOSE, 1, 0);
      }
      confirmOpen_ = false;
      return;
    case EXTERN_COPYING: {
      folderName_ = message->folderName;
      // The ids come as parent, backslash, folder: "12\34" gives parentId_ 12 and folderId_ 34.
      // Without a backslash the whole text becomes parentId_ and folderId_ is empty.
      const std::size_t cut = message->folderIds.find(L'\\');
      parentId_ = message->folderIds.substr(0, cut);
      folderId_ = cut == std::wstring::npos ? std::wstring() : message->folderIds.substr(cut + 1);
      return;
    }
    case EXTERN_UPLOADING:
      loading_ = false;
      plat::KillTimer(self, kLoadingTimer);
      captionText_.SetVisible(plat::FALSE);
      progressShown_ = true;
      stage_ = kUploading;
      clickArmed_ = true;
      SetStartButton(kPause, L"暂停备份");
      startButton_.SetEnabled(plat::TRUE);
      UpdateStatusText(scanView_.ItemCount());
      break;
    case EXTERN_NETWORK:
      offline_ = message->param1 == 1;
      break;
    default:
      return;
  }
  Repaint();
}

// Finished photos have left the grid through EXTERN_FILE_DONE, so whatever is still in it counts
// as failed. In that case the dialog stays open and offers to continue; with an empty grid it
// hands over the totals and closes.
void CExternDlg::OnEnded() {
  const int left = scanView_.ItemCount();
  MGR_LOG(CLog::kInfo, L"CExternDlg::OnExternMessage", L"备份完成-%d", left);
  if (left > 0) {
    SetStartButton(kContinue, L"继续备份");
    partialFailure_ = true;
    stage_ = kStopped;
    Repaint();
    return;
  }
  if (hooks_.openResult) hooks_.openResult({total_, uploadedBytes_, folderName_, parentId_, folderId_});
  plat::PostMessage(GetSafeHwnd(), WM_EXTERN_CLOSE, 0, 0);
}

void CExternDlg::OnExternClose(bool removed) {
  if (removed) {
    if (removedNoticeShown_) return;
    removedNoticeShown_ = true;
    // The box runs while messages are still handled, so the dialog may be destroyed and deleted
    // before it returns. The token tells whether this object still exists; no member may be
    // touched once it has expired. The flag set above keeps a second removal message from opening
    // another box meanwhile.
    const std::weak_ptr<const void> alive = LifeToken();
    Box(L"设备已拔出，请重新插入！(5秒后自动关闭)", L"Tessaly提示", 0x0001, 0x20, 5000);
    if (alive.expired()) return;
  }
  if (plat::IsWindow(GetSafeHwnd())) DestroyWindow();
}
