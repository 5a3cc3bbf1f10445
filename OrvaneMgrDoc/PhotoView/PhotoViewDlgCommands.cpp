/*
 * Turns the window's messages, clicks and keys into actions on the current picture. WindowProc
 * sends control clicks to OnCommand, and the arrow and Delete keys caught in PreTranslateMessage
 * end up there too, by a direct call or a posted click. The share, download and delete actions
 * look up CurrentFacts, stop when there is none or the network is down, and hand the work to the
 * hosts. Delete also locks further deletes and the keys through actionsEnabled_ until the question
 * is declined or the cache's answer reaches OnDeleted.
 */
#include <memory>

#include "Cache/Manager/CacheEditMessages.h"
#include "Cache/Transfer/ThumbnailRecords.h"
#include "ErrorTexts/ModuleErrorTexts.h"
#include "FileManager/DocItemRequests.h"
#include "PhotoDown/CPhotoDown.h"
#include "PhotoView/CPhotoViewDlg.h"
#include "PhotoView/IPhotoViewHost.h"
#include "VideoPlayer/IPlayerHost.h"
#include "mfcctrl/Controls/DUIThumbList.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/Keys.h"

namespace {

constexpr plat::UINT kTipIcon = 0x20;
constexpr plat::UINT kQueuedIcon = 0x4000;
constexpr std::uint64_t kArrowGapMs = 100;
constexpr std::uint64_t kDeleteGapMs = 1000;
constexpr int kTransferStates[] = {201, 250, 299};

}  // namespace

plat::LRESULT CPhotoViewDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_DUI_CLICKED:
      OnCommand(static_cast<int>(wParam));
      return 0;
    case WM_DUI_TOOLTIP:
      if (wParam != 0 && lParam != 0) {
        // This flag also makes OnSetCursor show the hand; the tip is placed by the rectangle of
        // the hovered control.
        overNavigation_ = true;
        for (CDUIBase* control : controls_.Controls()) {
          if (control->IsHover()) {
            const plat::ui::RECT& r = *control->GetRect();
            tooltip_.Show(reinterpret_cast<const wchar_t*>(lParam), r.left, r.top, r.right, r.bottom);
          }
        }
      } else {
        overNavigation_ = false;
        tooltip_.Hide();
      }
      return 0;
    case kRequestPhoto:
      if (const auto key = plat::AdoptRecord<std::wstring>(wParam)) RequestPhoto(strip_.FindByKey(*key));
      return 0;
    case kPhotoDownResult:
      OnPhotoResult(wParam, lParam);
      return 1;
    case WM_DELETE_FILE:
      OnDeleted(static_cast<int>(wParam));
      return 0;
    case WM_THUMB_REQUEST:
      OnThumbRequest(wParam);
      return 0;
    // OnPaint clears the whole back buffer itself, so there is no background to erase.
    case plat::WM_ERASEBKGND:
      return plat::TRUE;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

void CPhotoViewDlg::OnThumbRequest(plat::WPARAM list) {
  auto* requests = reinterpret_cast<ThumbRequestList*>(list);
  if (requests == nullptr) return;
  std::vector<ThumbRequest> tasks;
  for (const std::unique_ptr<StringTriple>& triple : *requests) {
    // first and second are the key and the small picture's address; the third text isn't passed
    // on.
    if (triple) tasks.push_back({triple->first, triple->second});
  }
  catalog_.AddThumbTasks(folderId_, std::move(tasks));
}

void CPhotoViewDlg::OnCommand(int id) {
  switch (id) {
    case kClose:
      plat::PostMessage(GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
      return;
    case kTurnRight:
    case kTurnLeft:
      picture_.Rotate(id == kTurnRight ? -90 : 90);
      picture_.Invalidate();
      return;
    case kLink:
      host_.SetDataPoint(L"Term.Mgr.PhotoPreviewOutlink");
      ShareLink();
      return;
    case kShare:
      host_.SetDataPoint(L"Term.Mgr.PhotoPreviewShare");
      ShareFile();
      return;
    case kDownload:
      host_.SetDataPoint(L"Term.Mgr.PhotoPreviewDownload");
      Download();
      return;
    case kDelete:
      host_.SetDataPoint(L"Term.Mgr.PhotoPreviewDelete");
      Delete();
      return;
    case kPrevious:
    case kNext:
      Select(strip_.GetCurSel() + (id == kNext ? 1 : -1));
      return;
    case kStrip:
      // The strip has already moved its own selection, so SetCurSel isn't called here, unlike in
      // Select.
      ResetZoom();
      ShowCurrent();
      return;
    default:
      return;
  }
}

// True means the network is down and the user has been told, so callers stop on true.
bool CPhotoViewDlg::NetworkTip() {
  if (catalog_.NetworkUp()) return false;
  host_.ShowTip(GetSafeHwnd(), L"网络不给力，请稍后再试！", L"Tessaly提示", kTipIcon);
  return true;
}

void CPhotoViewDlg::ShareLink() {
  const PhotoFacts* photo = CurrentFacts();
  if (photo == nullptr || NetworkTip()) return;
  host_.ShareLink(GetSafeHwnd(), ShareRequest{photo->id, photo->parentId, photo->name, false, false});
}

void CPhotoViewDlg::ShareFile() {
  const PhotoFacts* photo = CurrentFacts();
  if (photo == nullptr || NetworkTip()) return;
  const bool managed = photo->shareType == 2 || photo->shareType == 3;
  host_.ShareFile(GetSafeHwnd(), ShareRequest{photo->id, photo->parentId, photo->name, false, managed}, L"DocShareDUI");
}

void CPhotoViewDlg::Download() {
  const PhotoFacts* photo = CurrentFacts();
  if (photo == nullptr || NetworkTip()) return;
  // Modes 1 and 2 both become source 1; mode 3 becomes 2 and mode 0 stays 0.
  const int source = mode_ == 3 ? 2 : mode_ == 0 ? 0 : 1;
  // The state was copied when the preview took the listing and can be out of date, so the host is
  // asked as well.
  if (std::find(std::begin(kTransferStates), std::end(kTransferStates), photo->fileState) != std::end(kTransferStates) ||
      host_.IsDownloading(source, photo->parentId, photo->id)) {
    host_.ShowTip(GetSafeHwnd(), L"该文件已经加入下载列表", L"Tessaly管家", kTipIcon);
    return;
  }
  MediaPlayInfo item;
  item.parentId = photo->parentId;
  item.contentId = photo->id;
  item.contentName = photo->name;
  item.source = source;
  item.digest = photo->digest;
  item.size = static_cast<std::int64_t>(photo->contentSize);
  if (mode_ != 0) item.idPath = folderPath_ + L"/" + photo->id;
  const std::wstring name = photo->name;
  if (!host_.QueueDownload(GetSafeHwnd(), item)) return;
  host_.ShowTip(GetSafeHwnd(), L"已加入下载队列", L"下载 " + name, kQueuedIcon);
}

void CPhotoViewDlg::Delete() {
  const PhotoFacts* photo = CurrentFacts();
  if (photo == nullptr || NetworkTip()) return;
  const std::uint64_t now = clock_.TickCount64();
  // 0 means no delete yet. With the last one at 5000, a click at 5600 is dropped (600 < 1000),
  // which catches a double click.
  if ((lastDelete_ != 0 && now - lastDelete_ < kDeleteGapMs) || !actionsEnabled_) return;
  lastDelete_ = now;
  actionsEnabled_ = false;
  // The window can be destroyed while the question is open; after that no member may be touched.
  const auto life = LifeToken();
  const int answer = catalog_.AskDelete(GetSafeHwnd());
  if (life.expired()) return;
  if (answer != 1) {
    actionsEnabled_ = true;
    return;
  }
  loading_ = false;
  plat::KillTimer(GetSafeHwnd(), kSpinTimer);
  // photo points into photos_, so its id is used before the erase. actionsEnabled_ stays false
  // until OnDeleted.
  catalog_.DeleteFile(mode_ == 1 ? folderPath_ + L"/" + photo->id : photo->id, GetSafeHwnd());
  photos_.erase(photo->id);
  strip_.RemoveCurSel();
  picture_.LoadImage(std::wstring());
  if (strip_.GetCount() > 0) {
    ShowCurrent();
  } else {
    OnCancel();
  }
}

// The picture left the strip when the delete was asked for; a delete the service refused
// says so, since the strip no longer shows the picture that is still there.
void CPhotoViewDlg::OnDeleted(int code) {
  actionsEnabled_ = true;
  Repaint();
  if (code != 0) host_.ShowTip(GetSafeHwnd(), GetContentErrorText(code), L"Tessaly管家", kTipIcon);
}

// While actionsEnabled_ is false, a key skips OnKey and goes to the base class.
plat::BOOL CPhotoViewDlg::PreTranslateMessage(plat::MSG* msg) {
  if (msg->message == plat::WM_KEYDOWN && actionsEnabled_ && OnKey(static_cast<plat::UINT>(msg->wParam))) {
    return plat::TRUE;
  }
  return Dialog::PreTranslateMessage(msg);
}

bool CPhotoViewDlg::OnKey(plat::UINT vk) {
  switch (vk) {
    // Swallowed here, so that Enter doesn't reach the base dialog's own handling.
    case plat::ui::VK_RETURN:
      return true;
    case plat::ui::VK_ESCAPE:
      OnCancel();
      return true;
    case plat::ui::VK_LEFT:
    case plat::ui::VK_RIGHT: {
      const std::uint64_t now = clock_.TickCount64();
      // Holding an arrow down repeats the key: after a step at 1000, a repeat at 1050 is swallowed
      // and one at 1100 steps again.
      if (lastArrow_ != 0 && now - lastArrow_ < kArrowGapMs) return true;
      lastArrow_ = now;
      OnCommand(vk == plat::ui::VK_RIGHT ? kNext : kPrevious);
      return true;
    }
    case plat::ui::VK_DELETE:
      // Posted, so the key message is finished before Delete opens its question. Other modes
      // swallow the key.
      if (mode_ == 0) plat::PostMessage(GetSafeHwnd(), WM_DUI_CLICKED, kDelete, 0);
      return true;
    default:
      return false;
  }
}
