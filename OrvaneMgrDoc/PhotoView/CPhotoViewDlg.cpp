/*
 * Runs the preview window's life and the state of the picture on show. ShowPhoto fills the strip
 * and photos_ before the window is made; OnInitDialog selects the start picture, and a new
 * selection goes through ShowCurrent, which shows the file on disk or starts the spinner and a
 * download. A strip item's state steers this: 0 is still to be asked for, 1 is there, 2 has
 * failed. Results come back as messages to OnPhotoResult, which touches the large picture only for
 * the current item, while a timer asks for the neighbours.
 */
#include "PhotoView/CPhotoViewDlg.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>

#include "Log/Log.h"
#include "PhotoDown/CPhotoDown.h"
#include "PhotoView/IPhotoViewHost.h"
#include "VideoPlayer/IPlayerHost.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

constexpr plat::UINT kSpinMs = 100;
constexpr plat::UINT kNeighbourMs = 200;
constexpr int kHostFloatWindow = 2824;
constexpr int kHostReadReport = 4946;

const wchar_t* FailureText(int code) {
  switch (code) {
    case kNoNetwork: return L"网络不给力";
    case kDownloadNotStarted: return L"图片下载投递错误";
    case kNoAddress: return L"获取URL错误";
    case kRenameFailed: return L"图片重命名错误";
    default: return L"图片下载错误";
  }
}

bool FileExists(const std::wstring& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(plat::ToUtf8(path)), error);
}

}  // namespace

CPhotoViewDlg::CPhotoViewDlg(IPlayerHost& host, IPhotoViewHost& catalog, CPhotoDown& downloader, plat::Clock& clock)
    : host_(host), catalog_(catalog), downloader_(downloader), clock_(clock), strip_(clock), tooltip_(clock) {}

// Done here, while this class's OnDestroy override and the members and hosts it uses are still
// alive; in the base destructor they would be gone.
CPhotoViewDlg::~CPhotoViewDlg() { DestroyWindow(); }

// Call it before Create: OnInitDialog lays out by mode_ and selects startIndex_. Strip items and
// photos_ share the id as key, which is how CurrentFacts gets from one to the other.
void CPhotoViewDlg::ShowPhoto(int mode, int index, const std::wstring& thumbnailFolder, const std::wstring& folderId,
                              const std::wstring& folderPath, const std::vector<CacheItem*>& listing) {
  mode_ = mode;
  folderId_ = folderId;
  folderPath_ = folderPath;
  strip_.SetThumbFolder(thumbnailFolder);
  PhotoList list = CollectPhotos(listing, index);
  for (PhotoFacts& photo : list.photos) {
    strip_.AddItem(MakePhotoItem(photo));
    photos_.emplace(photo.id, std::move(photo));
  }
  startIndex_ = list.current;
}

bool CPhotoViewDlg::Create(plat::HWND owner) {
  const int w = plat::ui::GetSystemMetrics(plat::ui::SM_CXSCREEN);
  const int h = plat::ui::GetSystemMetrics(plat::ui::SM_CYSCREEN);
  return CreateEx(plat::ui::WS_EX_LAYERED, L"CPhotoViewDlg", L"图片预览", plat::ui::WS_POPUP, {0, 0, w, h}, owner) !=
         plat::FALSE;
}

plat::BOOL CPhotoViewDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // Set before ShowCurrent below, whose download reports to this window.
  downloader_.SetNotifyWindow(GetSafeHwnd());
  host_.HostCode(kHostFloatWindow, 0, 0);
  plat::ui::RECT client{};
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  layout_ = std::make_unique<PhotoViewLayout>(client.right, client.bottom, mode_);
  MakeButtons();
  PlaceControls();
  LoadLoadingImages();
  plat::ui::LOGFONT font;
  font.lfHeight = -12;
  std::wcscpy(font.lfFaceName, L"微软雅黑");
  tooltip_.Create(GetSafeHwnd(), font);
  // layout_ is in place now; until this is set OnPaint draws nothing.
  initialised_ = true;
  strip_.SetCurSel(startIndex_);
  picture_.LoadImage(std::wstring());
  ShowCurrent();
  host_.SetDataPoint(L"Term.Mgr.PhotoPreview");
  plat::SetTimer(GetSafeHwnd(), kNeighbourTimer, kNeighbourMs);
  plat::ui::SetForegroundWindow(GetSafeHwnd());
  return plat::TRUE;
}

void CPhotoViewDlg::OnDestroy() {
  if (!downloaded_.empty()) catalog_.UpdateBigThumbState(downloaded_);
  // The host gets the address of the member itself, so readReports_ must still be alive here.
  host_.HostCode(kHostReadReport, 0, reinterpret_cast<plat::LPARAM>(&readReports_));
  host_.HostCode(kHostFloatWindow, 5, 0);
  downloader_.CancelAll();
  plat::KillTimer(GetSafeHwnd(), kNeighbourTimer);
  controls_.ReleaseImages();
  for (plat::ui::Image& image : loadingImages_) image = plat::ui::Image();
  Dialog::OnDestroy();
}

const PhotoFacts* CPhotoViewDlg::CurrentFacts() const {
  const PhotoItem* item = strip_.GetCurrent();
  if (item == nullptr) return nullptr;
  const auto it = photos_.find(item->key);
  return it != photos_.end() ? &it->second : nullptr;
}

// The state covers this item's known result, downloaded_ the transfers reported to this window,
// and the disk check finds a file that was there already.
bool CPhotoViewDlg::HasPicture(const PhotoItem& item) const {
  return item.state == 1 || std::find(downloaded_.begin(), downloaded_.end(), item.key) != downloaded_.end() ||
         FileExists(downloader_.GetPhotoPath(item.key));
}

void CPhotoViewDlg::ShowCurrent() {
  PhotoItem* item = strip_.GetCurrent();
  if (item == nullptr) return;
  overPicture_ = false;
  NoteRead(*item);
  UpdateNavigation();
  if (HasPicture(*item)) {
    item->state = 1;
    ShowLoaded();
  } else {
    // A failed picture gets a new try when it is selected again: RequestPhoto takes state 0 only.
    if (item->state == 2) item->state = 0;
    downloader_.CancelOthers(item->key);
    picture_.SetMessage(0, std::wstring());
    picture_.LoadImage(std::wstring());
    loading_ = true;
    plat::SetTimer(GetSafeHwnd(), kSpinTimer, kSpinMs);
    RequestPhoto(item);
    Repaint();
  }
  // The picture under a resting mouse has changed without a mouse move, so hover and cursor are
  // worked out afresh.
  plat::POINT cursor{};
  plat::ui::GetCursorPos(&cursor);
  plat::ui::ScreenToClient(GetSafeHwnd(), &cursor);
  UpdateHover(cursor);
}

void CPhotoViewDlg::ShowLoaded() {
  loading_ = false;
  plat::KillTimer(GetSafeHwnd(), kSpinTimer);
  picture_.SetMessage(0, std::wstring());
  if (const PhotoItem* item = strip_.GetCurrent()) picture_.LoadImage(downloader_.GetPhotoPath(item->key));
  Repaint();
}

void CPhotoViewDlg::ShowFailure(const std::wstring& text) {
  loading_ = false;
  plat::KillTimer(GetSafeHwnd(), kSpinTimer);
  picture_.LoadImage(std::wstring());
  picture_.SetMessage(1, text);
  Repaint();
}

void CPhotoViewDlg::NoteRead(const PhotoItem& item) {
  const auto it = photos_.find(item.key);
  if (mode_ != 1 || folderId_ != kShareRoot || it == photos_.end() || it->second.beRead != 1) return;
  if (std::find(readReports_.begin(), readReports_.end(), item.key) == readReports_.end()) {
    readReports_.push_back(item.key);
  }
}

void CPhotoViewDlg::UpdateNavigation() {
  const int count = strip_.GetCount();
  const int at = strip_.GetCurSel();
  // With 3 pictures and the last one selected (at is 2), previous is on and next off; a single
  // picture turns both off.
  const bool before = count >= 2 && at != 0;
  const bool after = count >= 2 && at != count - 1;
  if (previous_.IsEnabled() != before) {
    previous_.SetEnabled(before);
    previous_.Invalidate();
  }
  if (next_.IsEnabled() != after) {
    next_.SetEnabled(after);
    next_.Invalidate();
  }
}

void CPhotoViewDlg::RequestPhoto(PhotoItem* item) {
  if (item == nullptr) return;
  if (HasPicture(*item)) {
    item->state = 1;
    return;
  }
  // The state is tested first, so a loaded or failed picture doesn't enter onTheirWay_; insert
  // fails for a key already there, which keeps a second request from going out before the first
  // one's report.
  if (item->state != 0 || !onTheirWay_.insert(item->key).second) return;
  auto request = std::make_unique<PhotoDownRequest>();
  request->contentId = item->key;
  request->name = item->texts[kPhotoName];
  request->url = item->texts[kPhotoBigUrl];
  if (mode_ == 1) request->idPath = folderPath_ + L"/" + item->key;
  downloader_.Download(std::move(request));
}

void CPhotoViewDlg::OnPhotoResult(plat::WPARAM id, plat::LPARAM code) {
  const std::unique_ptr<std::wstring> key = plat::AdoptRecord<std::wstring>(id);
  // Taken out before the strip is searched, so the key also goes when its picture has been deleted
  // meanwhile.
  if (key) onTheirWay_.erase(*key);
  PhotoItem* item = key ? strip_.FindByKey(*key) : nullptr;
  if (item == nullptr) return;
  const bool current = item == strip_.GetCurrent();
  if (code == kPhotoReady) {
    item->state = 1;
    if (std::find(downloaded_.begin(), downloaded_.end(), *key) == downloaded_.end()) downloaded_.push_back(*key);
    if (current) ShowLoaded();
    return;
  }
  // State 2 makes TickNeighbours pass over the item, so a failure isn't asked for again every 200
  // ms.
  item->state = 2;
  if (current) ShowFailure(FailureText(static_cast<int>(code)));
}

// The current picture first, then the previous, then the next: one at a time, the next one
// asked once the one before has come or failed.
void CPhotoViewDlg::TickNeighbours() {
  for (PhotoItem* item : {strip_.GetCurrent(), strip_.GetPrevious(), strip_.GetNext()}) {
    if (item == nullptr || item->state != 0) continue;
    if (!onTheirWay_.contains(item->key)) {
      // Posted with the key, not the item: the picture may leave the strip before the message is
      // handled, and RequestPhoto accepts a null from the lookup.
      plat::PostOwnedMessage(GetSafeHwnd(), kRequestPhoto, std::make_unique<std::wstring>(item->key));
    }
    return;
  }
}

void CPhotoViewDlg::Select(int index) {
  ResetZoom();
  strip_.SetCurSel(index);
  ShowCurrent();
}

void CPhotoViewDlg::OnTimer(plat::UINT_PTR id) {
  switch (id) {
    case kSpinTimer:
      frame_ = (frame_ + 1) % static_cast<int>(loadingImages_.size());
      Repaint();
      return;
    case kNeighbourTimer:
      TickNeighbours();
      return;
    case kZoomTimer:
      // The wheel sets zoomShown_ to 1; the first tick makes it 2, the second 3, which hides the
      // label about 1 s after the last wheel step. A 0 from ResetZoom ends the timer at the next
      // tick.
      if (zoomShown_ == 0 || ++zoomShown_ > 2) {
        plat::KillTimer(GetSafeHwnd(), kZoomTimer);
        zoomShown_ = 0;
        Repaint();
      }
      return;
    default:
      Dialog::OnTimer(id);
  }
}
