/*
 * Keeps a list of photos and turns it into a scrolled grid that can be painted, clicked and filled
 * with thumbnails. Relayout derives grid_, scrollOffset_ and firstRow_ from the client size and
 * the item count, and painting, hit testing and thumbnail queueing all work from these. AddFile
 * and DropUnselected change the list without laying out, so the caller runs Relayout afterwards.
 * For the thumbnails a timer posts a load message, the wanted items go to the reader thread, and
 * its posted notice brings a repaint. Create must come before StartLoading, which needs the window
 * handle.
 */
#include "DevicePhotoView/CScanView.h"

#include <algorithm>

#include "ExternDevice/CExternDeviceManager.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "Untils/Untils.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

// The reader's notice that the queued thumbnails are in: repaint.
constexpr plat::UINT WM_SCAN_THUMBS_READY = 1059;

constexpr plat::ui::COLORREF kFrame = plat::ui::RGB(170, 170, 170);
constexpr plat::ui::COLORREF kSelection = plat::ui::RGB(63, 144, 246);

bool LoadFromManager(tagDeviceFile* file, std::uint64_t* size, std::uint8_t* buffer) {
  CExternDeviceManager* manager = CExternDeviceManager::GetInstance();
  return manager != nullptr && manager->LoadFileToMemory(file, size, buffer) != 0;
}

std::wstring ProgramImageDir() {
  std::wstring dir;
  return Untils::GetModuleDir(dir) ? dir + L"/images/MyDocImg" : std::wstring();
}

}  // namespace

// The reader gets no loaded callback yet, because the window it has to notify does not exist
// before Create; StartLoading sets it.
CScanView::CScanView(PhotoLoader loader, std::wstring imageDir)
    : imageDir_(imageDir.empty() ? ProgramImageDir() : std::move(imageDir)),
      thumbnails_(loader ? std::move(loader) : PhotoLoader(LoadFromManager), {}) {
  LoadImageFromFile(imageDir_ + L"/ScanSelect.png", &selectImage_);
  LoadImageFromFile(imageDir_ + L"/ScanUnSelect.png", &unselectImage_);
  LoadImageFromFile(imageDir_ + L"/defphoto.png", &defaultImage_);
  bar_.SetVisible(plat::FALSE);
}

// The reader is stopped first, with a limited wait, so that it normally no longer posts to the
// window destroyed next.
CScanView::~CScanView() {
  thumbnails_.Stop(ScanThumbnails::kStopWaitMs);
  DestroyWindow();
}

plat::BOOL CScanView::Create(plat::HWND parent, const plat::ui::RECT& rect) {
  return CreateEx(0, L"ScanView", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE, rect, parent);
}

void CScanView::StartLoading() {
  const plat::HWND self = GetSafeHwnd();
  bar_.SetOwner(self);
  bar_.LoadImage(imageDir_ + L"/scrollbar.bmp");
  // The callback captures the handle by value and not the view, so the reader thread touches no
  // member of it, and posting moves the repaint to the GUI thread. It has to be set before Start,
  // as the thread reads it without a lock.
  thumbnails_.SetLoaded([self] { plat::PostMessage(self, WM_SCAN_THUMBS_READY, 0, 0); });
  thumbnails_.Start();
  plat::SetTimer(self, kLoadTimer, kLoadMs);
}

// The file record is borrowed, not owned. A new item starts ticked, but the record's bSelected is
// not written here.
void CScanView::AddFile(tagDeviceFile* file) {
  auto item = std::make_shared<ScanItem>();
  item->file = file;
  items_.push_back(std::move(item));
}

void CScanView::Reverse() { std::reverse(items_.begin(), items_.end()); }

plat::ui::RECT CScanView::ClientRect() const {
  plat::ui::RECT client{};
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  return client;
}

void CScanView::Repaint() const { plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::TRUE); }

// Tries the full width first and gives up 14 pixels for the bar only when the photos do not fit. A
// 575 x 330 client holds 5 columns and 2 rows, so 11 photos need the bar; their 3 rows are 334
// pixels high and the offset can reach 4. Without a window there is no client size, so nothing is
// done.
void CScanView::Relayout() {
  if (GetSafeHwnd() == nullptr) return;
  const plat::ui::RECT client = ClientRect();
  const int count = static_cast<int>(items_.size());
  grid_ = ScanGrid::Calc(client);
  if (grid_.rows * grid_.columns >= count) {
    scrollOffset_ = 0;
    bar_.SetVisible(plat::FALSE);
  } else {
    grid_ = ScanGrid::Calc({client.left, client.top, client.right - kBarWidth, client.bottom});
    const int content = ScanGrid::ContentHeight(count, grid_.columns);
    const int page = client.bottom - client.top;
    bar_.SetPage(page);
    bar_.SetMax(content);
    bar_.SetRect(client.right - kBarWidth, client.top + 1, client.right - 1, client.bottom - 1);
    bar_.SetVisible(plat::TRUE);
    // When photos leave, the content may become shorter than the old offset allows; the clamp
    // pulls the view back to the last full page.
    scrollOffset_ = std::clamp(scrollOffset_, 0, std::max(0, content - page));
    bar_.SetScrollPos(scrollOffset_);
  }
  firstRow_ = ScanFirstRow::At(scrollOffset_, grid_.columns);
  Repaint();
}

// Pass 0 or 1, since CountSelected counts only items equal to 1. The parent gets no
// WM_SCAN_SELECTION_CHANGED from here, so the caller updates whatever depends on the count.
void CScanView::SetAllSelected(int selected) {
  for (const ScanItemPtr& item : items_) {
    item->selected = selected;
    if (item->file != nullptr) item->file->bSelected = selected;
  }
  Repaint();
}

void CScanView::DropUnselected() {
  selectable_ = false;
  // The stable partition keeps the ticked photos in their order. The others move to removed_ with
  // shown cleared, which makes the reader skip those still in its queue.
  auto keep = std::stable_partition(items_.begin(), items_.end(), [](const ScanItemPtr& item) { return item->selected != 0; });
  for (auto it = keep; it != items_.end(); ++it) {
    (*it)->shown = 0;
    removed_.push_back(*it);
  }
  items_.erase(keep, items_.end());
}

bool CScanView::RemoveFile(int key, std::int64_t* size) {
  const auto it = std::find_if(items_.begin(), items_.end(), [key](const ScanItemPtr& item) {
    return item->file != nullptr && item->file->llSeq == static_cast<std::int64_t>(key);
  });
  if (it == items_.end()) return false;
  if (size != nullptr) *size = (*it)->file->llSize;
  (*it)->shown = 0;
  // As in DropUnselected, the cleared flag spares the reader a photo nobody will see. Relayout
  // then closes the gap in the grid.
  removed_.push_back(*it);
  items_.erase(it);
  Relayout();
  return true;
}

int CScanView::CountSelected() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const ScanItemPtr& item) { return item->selected == 1; }));
}

// Painting and hit testing share this walk, so a click meets the cell that was drawn there. It
// starts at firstRow_, whose top may be negative, and ends at the first row that begins below the
// client area. The fifth column, for example, spans x 438 to 538.
template <class F>
void CScanView::ForEachCell(F f) const {
  const int bottom = ClientRect().bottom;
  int column = 0;
  int y = firstRow_.top;
  for (int i = firstRow_.first; i < static_cast<int>(items_.size()) && y < bottom; ++i) {
    const int x = ScanGrid::kMargin + column * ScanGrid::kPitch;
    f(i, plat::ui::RECT{x, y, x + ScanGrid::kItem, y + ScanGrid::kItem});
    if (++column == grid_.columns) {
      column = 0;
      y += ScanGrid::kPitch;
    }
  }
}

int CScanView::HitTest(plat::POINT point) const {
  int hit = -1;
  ForEachCell([&](int index, const plat::ui::RECT& cell) {
    if (plat::ui::PtInRect(cell, point)) hit = index;
  });
  return hit;
}

void CScanView::OnPaint(plat::ui::DC& dc) {
  const plat::ui::RECT client = ClientRect();
  dc.FillSolidRect(client, plat::ui::RGB(255, 255, 255));
  ForEachCell([&](int index, const plat::ui::RECT& cell) { DrawItem(dc, *items_[index], cell); });
  // The frame and the bar come after the cells, so partly scrolled photos cannot cover them.
  dc.FrameRect(client, plat::ui::CreateSolidBrush(kFrame));
  if (bar_.IsVisible()) bar_.Draw(dc);
}

void CScanView::DrawItem(plat::ui::DC& dc, const ScanItem& item, const plat::ui::RECT& cell) const {
  // The shared pointer keeps the picture alive during the copy, even if the reader stores another
  // one meanwhile.
  if (const std::shared_ptr<const plat::ui::BufferDC> thumbnail = thumbnails_.Thumbnail(item)) {
    dc.BitBlt(cell.left, cell.top, ScanGrid::kItem, ScanGrid::kItem, *thumbnail, 0, 0);
  } else if (!defaultImage_.IsNull()) {
    dc.DrawImage(defaultImage_, cell);
  }
  const int signX = cell.right - 16;
  const int signY = cell.bottom - 16;
  if (item.selected != 0) {
    dc.FrameRect(cell, plat::ui::CreateSolidBrush(kSelection));
    if (selectable_ && !selectImage_.IsNull()) dc.DrawImage(selectImage_, signX, signY);
  } else if (selectable_) {
    dc.FillRect(cell, plat::ui::Brush{plat::ui::Color{60, 0, 0, 0}});
    if (!unselectImage_.IsNull()) dc.DrawImage(unselectImage_, signX, signY);
  }
}

plat::LRESULT CScanView::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    // OnPaint fills the whole client area itself; reporting the background as erased avoids
    // flicker.
    case plat::WM_ERASEBKGND:
      return 1;
    case WM_SCAN_LOAD_THUMBNAILS:
      QueueThumbnails();
      return 0;
    case WM_SCAN_THUMBS_READY:
      Repaint();
      return 0;
    case WM_DUI_VSCROLL:
      OnBarScroll(static_cast<int>(wParam), static_cast<int>(lParam));
      return 1;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

// Each photo is queued at most once: queued is set here and not cleared again, so one that could
// not be read keeps the default picture. Only kBatch items from the first visible row on are
// looked at, which makes photos load as the user scrolls to them.
void CScanView::QueueThumbnails() {
  std::vector<ScanItemPtr> wanted;
  const int end = std::min(static_cast<int>(items_.size()), firstRow_.first + kBatch);
  for (int i = firstRow_.first; i < end; ++i) {
    ScanItem& item = *items_[i];
    if (item.queued != 0 || thumbnails_.Thumbnail(item) != nullptr) continue;
    item.queued = 1;
    wanted.push_back(items_[i]);
  }
  if (!wanted.empty()) thumbnails_.Queue(wanted);
}

void CScanView::ScrollTo(int position) {
  bar_.SetScrollPos(position);
  // The offset is read back from the bar and not taken from position, so the grid and the bar
  // agree on any limit the bar applies.
  scrollOffset_ = bar_.GetPos();
  firstRow_ = ScanFirstRow::At(scrollOffset_, grid_.columns);
  Repaint();
}

void CScanView::OnBarScroll(int code, int position) {
  const int moves[] = {-kLine, kLine, -kPage, kPage};
  // The code doubles as the index into moves, so the four codes must run from 0 to 3 in the order
  // line up, line down, page up, page down.
  if (code >= DUI_SB_LINEUP && code <= DUI_SB_PAGEDOWN) return ScrollTo(bar_.GetPos() + moves[code]);
  if (code == DUI_SB_THUMBPOSITION) return ScrollTo(position);
  // During a drag the grid follows the reported position while the bar's own position is not set
  // from here.
  if (code == DUI_SB_THUMBTRACK) {
    scrollOffset_ = position;
    firstRow_ = ScanFirstRow::At(scrollOffset_, grid_.columns);
  }
  Repaint();
}

void CScanView::OnLButtonDown(plat::UINT, plat::POINT point) {
  // With the capture, the release and the moves of a drag reach the view even when the mouse has
  // left it.
  plat::ui::SetCapture(GetSafeHwnd());
  bar_.OnLButtonDown(point.x, point.y);
  if (!selectable_) return;
  const int hit = HitTest(point);
  if (hit < 0) return;
  ScanItem& item = *items_[hit];
  item.selected = item.selected != 0 ? 0 : 1;
  if (item.file != nullptr) item.file->bSelected = item.selected;
  Repaint();
  plat::PostMessage(plat::GetParent(GetSafeHwnd()), WM_SCAN_SELECTION_CHANGED, 0, 0);
}

void CScanView::OnLButtonUp(plat::UINT, plat::POINT point) {
  plat::ui::ReleaseCapture();
  bar_.OnLButtonUp(point.x, point.y);
}

void CScanView::OnMouseMove(plat::UINT, plat::POINT point) {
  plat::ui::TrackMouseLeave(GetSafeHwnd(), tracking_);
  bar_.OnMouseMove(point.x, point.y);
}

void CScanView::OnMouseLeave() {
  tracking_ = false;
  bar_.OnMouseLeave();
}

plat::BOOL CScanView::OnMouseWheel(plat::UINT, short delta, plat::POINT) {
  // One wheel message moves 100 pixels however large delta is; only its sign counts.
  if (bar_.IsVisible()) ScrollTo(bar_.GetPos() + (delta <= 0 ? kLine : -kLine));
  return plat::TRUE;
}

void CScanView::OnTimer(plat::UINT_PTR id) {
  if (id == kLoadTimer) {
    plat::PostMessage(GetSafeHwnd(), WM_SCAN_LOAD_THUMBNAILS, 0, 0);
    return;
  }
  bar_.OnTimer(id);
}

// The timer goes first so that it starts no further batches, then the reader is stopped while the
// handle it posts to is still being torn down.
void CScanView::OnDestroy() {
  plat::KillTimer(GetSafeHwnd(), kLoadTimer);
  thumbnails_.Stop(ScanThumbnails::kStopWaitMs);
  bar_.ReleaseImages();
  Window::OnDestroy();
}
