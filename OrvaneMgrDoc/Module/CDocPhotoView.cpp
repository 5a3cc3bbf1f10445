/*
 * Runs the photo preview as a modal dialog and answers its requests while it is open. Show notes
 * the dialog's window and the sender's cache for the length of the modal loop. Deletes go to that
 * cache, whereas thumbnail work stays with the module's own cache.
 */
#include "Module/CDocPhotoView.h"

#include "Cache/Manager/CCacheManager.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "OrvaneMsgBox.h"
#include "PhotoDown/CPhotoDown.h"
#include "PhotoView/CPhotoViewDlg.h"
#include "QuorelSdk/SdkEvent.h"
#include "server/src/disk/CatalogMoveRecords.h"

namespace {

constexpr plat::UINT kOkAndCancelWithCheck = 0x2000;
constexpr plat::UINT kQuestionIcon = 0x10;

}  // namespace

void CDocPhotoView::Show(plat::HWND owner, const PhotoViewRequest& request, const std::vector<CacheItem*>& items) {
  CPhotoViewDlg dialog(host_, *this, CPhotoDown::GetInstance());
  // The strip's thumbnails are the ones this module's cache fetches (AddThumbTasks), also
  // for a share's pictures, whose own cache keeps its thumbnails elsewhere.
  const std::wstring thumbnails = cache_.GetThumbDir();
  // The request's folder is only a fallback for when the cache has no thumbnail folder to give.
  dialog.ShowPhoto(request.mode, request.index, thumbnails.empty() ? request.thumbnailDir : thumbnails,
                   request.folderId, request.folderPath, items);
  // Leaving here is clean because window_ and owner_ are set only after the window exists.
  if (!dialog.Create(owner)) return;
  window_ = dialog.GetSafeHwnd();
  owner_ = request.cache;
  dialog.RunModal();
  window_ = nullptr;
  owner_ = nullptr;
}

bool CDocPhotoView::NetworkUp() { return InternetTrackCheckNetState() != 0; }

int CDocPhotoView::AskDelete(plat::HWND parent) {
  return UMessageBox(parent, L"确定要删除选择的内容吗？", L"删除", kOkAndCancelWithCheck, kQuestionIcon, 0, 0,
                     L"下次不再提示", nullptr);
}

void CDocPhotoView::AddThumbTasks(const std::wstring& folderId, std::vector<ThumbRequest> requests) {
  if (CThumbnailManager* thumbnails = cache_.GetThumbnailManager()) thumbnails->AddThumbTasks(folderId, std::move(requests));
}

// Sends a list of one id. Outside Show owner_ is null and the module's cache takes the delete.
void CDocPhotoView::DeleteFile(const std::wstring& fileId, plat::HWND replyWindow) {
  MgtVirDirInfoReq request;
  request.contentIDList.push_back(fileId);
  (owner_ != nullptr ? *owner_ : cache_).deleteFile(request, replyWindow);
}

void CDocPhotoView::UpdateBigThumbState(const std::vector<std::wstring>& fileIds) { cache_.UpdateBigThumbState(fileIds); }
