// CViewBase: the message map, the timers and the cache's notifications.
#include <memory>
#include <string>
#include <vector>

#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/ThumbnailRecords.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "mfcctrl/DragDrop/CPendingDeletions.h"
#include "mfcctrl/DragDrop/CViewDragDrop.h"
#include "mfcctrl/Tips/CXEdit.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/ViewWnd/CViewBase.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"

namespace {

// The catalogue cache's edit results and a failed listing, which belong to the host.
bool IsEditResult(plat::UINT message) {
  return (message >= 2048 && message <= 2053) || message == WM_CACHE_LISTING_FAILED || message == 2056 ||
         message == 2057 || message == 4868;
}

// The cache records a thumbnail under the temporary ending ".jp"; the file ends in ".jpg".
std::wstring ThumbnailFile(const std::wstring& recorded) {
  // A recorded "a.jp" becomes "a.jpg", while "a.jpg" does not end in ".jp" and is returned as it
  // is.
  return recorded.ends_with(L".jp") ? recorded + L"g" : recorded;
}

}  // namespace

// WindowProc searches this table from the top and takes the first match, so a second row for the
// same message would never run.
const CViewBase::Route CViewBase::kRoutes[] = {
    {plat::WM_ERASEBKGND, &CViewBase::OnEraseBackground},
    {plat::ui::WM_GETDLGCODE, &CViewBase::OnGetDlgCode},
    {plat::ui::WM_NCLBUTTONDOWN, &CViewBase::OnNcLButtonDown},
    {WM_DUI_VSCROLL, &CViewBase::OnVerticalBar},
    {WM_DUI_HSCROLL, &CViewBase::OnHorizontalBar},
    {WM_CACHE_THUMB_EVENT, &CViewBase::OnThumbnailsArrived},
    {WM_CACHE_THUMBNAILS, &CViewBase::OnThumbnailsOutdated},
    {WM_PAINTER_RELAYOUT, &CViewBase::OnRelayout},
    {WM_PAINTER_STOP_FILE_DROP, &CViewBase::OnStopFileDrop},
    {WM_PAINTER_DELAYED_RENAME, &CViewBase::OnDelayedRenameRequest},
    {WM_XEDIT_FORBIDDEN_CHAR, &CViewBase::OnForbiddenChar},
    {WM_VIEW_DRAG_START, &CViewBase::OnDragStart},
    {WM_VIEW_DRAG_NOTICE, &CViewBase::OnDragNotice},
    {WM_VIEW_UPLOAD_DROPPED, &CViewBase::OnUploadDropped},
    {CViewDragDrop::kNoticeMessage, &CViewBase::OnStagedFileNotice},
};

// An edit result is reposted to the host and still goes on through the table. The tip sees the
// message before its handler runs. A routed message returns the handler's result without reaching
// Window::WindowProc, so a handler that needs the default handling has to call it itself.
plat::LRESULT CViewBase::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (IsEditResult(message)) RepostEditResult(message, wParam, lParam);
  RelayToTip(message, lParam);
  for (const Route& route : kRoutes) {
    if (route.message == message) return (this->*route.handler)(wParam, lParam);
  }
  return Window::WindowProc(message, wParam, lParam);
}

// Posting returns before the host handles the message; without a host window the result is
// dropped.
void CViewBase::RepostEditResult(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) const {
  if (host_) plat::PostMessage(host_, message, wParam, lParam);
}

void CViewBase::OnSize(plat::UINT type, int cx, int cy) {
  Window::OnSize(type, cx, cy);
  // Relayout returns early without a painter or when its layout fails, so the client size is taken
  // here first; the background fill in OnPaint depends on it. Passing true puts both offsets back
  // to 0.
  MeasureClient();
  Relayout(true);
}

void CViewBase::OnTimer(plat::UINT_PTR id) {
  switch (id) {
    case kTimerAutoScroll:
      // The timer keeps firing until a step reports that it has finished.
      if (StepAutoScroll()) timers_.Kill(GetSafeHwnd(), kTimerAutoScroll);
      return;
    case kTimerDelayedRename:
      // The timer would repeat, so it is killed before the request is posted and each arming gives
      // one rename at most.
      timers_.Kill(GetSafeHwnd(), kTimerDelayedRename);
      PostDelayedRename();
      return;
    case kTimerLoading:
      AnimateLoading();
      return;
    case kTimerTypeToFind:
      timers_.Kill(GetSafeHwnd(), kTimerTypeToFind);
      FindTyped();
      return;
    case CPendingDeletions::kTimerId:
      if (dragDrop_) dragDrop_->Deletions().OnTimer();
      return;
    default:
      // Ids the view does not know are offered to both bars, which share the window's timers.
      verticalBar_.OnTimer(id);
      horizontalBar_.OnTimer(id);
  }
}

void CViewBase::PostDelayedRename() {
  if (host_) {
    plat::PostMessage(host_, WM_VIEW_DELAYED_RENAME, RootKind() != 0 ? kViewRenameShared : kViewRenameOwn, 0);
  }
}

plat::LRESULT CViewBase::OnRelayout(plat::WPARAM, plat::LPARAM) {
  // False keeps the scroll offsets, unlike the relayout after a size change.
  Relayout(false);
  return 1;
}

plat::LRESULT CViewBase::OnStopFileDrop(plat::WPARAM, plat::LPARAM) { return 1; }

// A press on the name of the only selected item: rename after a pause, unless a double
// click comes first. Not at the root of received shares.
plat::LRESULT CViewBase::OnDelayedRenameRequest(plat::WPARAM, plat::LPARAM) {
  const int kind = RootKind();
  // Kind 0 can be renamed at once, kind 1 only with data that is not at its root, and other kinds
  // not at all. The 600 ms timer is killed by OnLButtonDblClk if a double click comes first.
  if (kind == 0 || (kind == 1 && data_ != nullptr && !data_->IsRoot())) {
    timers_.Set(GetSafeHwnd(), kTimerDelayedRename, 600);
  }
  return 1;
}

plat::LRESULT CViewBase::OnThumbnailsArrived(plat::WPARAM, plat::LPARAM list) {
  TellApplication(kHostThumbnailsArrived);
  // The message hands over a heap-allocated list: the view owns it from here and frees it on both
  // returns. The application has been told by then, even when the list is null.
  std::unique_ptr<ThumbFinishedList> finished(reinterpret_cast<ThumbFinishedList*>(list));
  if (finished == nullptr) return 0;
  for (const ThumbFinished& thumb : *finished) {
    // A record without a path adds no image, but the rest of the list is still processed.
    if (!thumb.path.empty()) images_.AddImage(thumb.itemId, ThumbnailFile(thumb.path));
  }
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::TRUE);
  return 0;
}

plat::LRESULT CViewBase::OnThumbnailsOutdated(plat::WPARAM, plat::LPARAM ids) {
  // The view takes ownership of the posted keys too. Dropping the images makes room for newer
  // ones, and the repaint follows even when no keys came.
  std::unique_ptr<std::vector<std::wstring>> keys(reinterpret_cast<std::vector<std::wstring>*>(ids));
  if (keys) {
    for (const std::wstring& key : *keys) images_.RemoveImage(key);
  }
  Repaint();
  return 1;
}
