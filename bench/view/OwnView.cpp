/*
 * Runs the file view over a made-up list of benchmark items, so that its painting, scrolling,
 * selecting and sorting can be measured. The constructor fills the cache's folder getter, builds
 * the display list, and then creates a hidden host window with the view control inside it. Later
 * calls go to the control or its current painter, and the two frame methods render into separate
 * buffers of the client size. Check Ready first: when a window cannot be created, the control
 * stays uninitialised.
 */
#include "OwnView.h"

#include <QCoreApplication>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Untils/Untils.h"
#include "mfcctrl/Controls/DUIScrollCtrl.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Font.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

plat::ui::Image ToImage(const QImage& picture) {
  const QImage bgra = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return plat::ui::Image::FromBgra(bgra.width(), bgra.height(), bgra.constBits(), static_cast<int>(bgra.bytesPerLine()),
                                   true);
}

CacheItemPtr MakeItem(const BenchItem& source, std::size_t index) {
  CacheItemPtr item;
  if (source.folder) {
    item = std::make_unique<CacheFolder>();
  } else {
    item = std::make_unique<CacheFile>();
    // Spreads the sizes over 0 to 49999999 in a repeatable way: index 1 gives 7919, and index 6314
    // gives 50000566, which wraps to 566.
    item->ContentSize = static_cast<double>(index * 7919 % 50000000);
  }
  item->Id = L"I" + std::to_wstring(index);
  item->Name = source.name;
  item->UpdateTime = L"20140521093045";
  return item;
}

}  // namespace

OwnView::OwnView(const std::vector<BenchItem>& items, int width, int height)
    : width_(width),
      height_(height),
      listIcon_(ToImage(BenchPicture(16))),
      tileIcon_(ToImage(BenchPicture(48))),
      cache_(std::make_unique<CCacheManager>(0, plat::ProcessClock())),
      images_(std::make_unique<CImageCache>(plat::ProcessClock())),
      shot_(width, height),
      painterShot_(width, height) {
  // The host is set on the class, not on one painter, and its lambda hands out pointers to two
  // member images. It must therefore be replaced before this object goes, as the destructor does.
  // Other codes get null.
  CDrawBase::SetPictureHost([this](int code, const CacheItem*, const std::wstring&, plat::ui::Image** slot) {
    *slot = code == kPictureIconList ? &listIcon_ : code == kPictureIconTile ? &tileIcon_ : nullptr;
  });
  CFolderGetter& getter = cache_->FolderGetter();
  for (std::size_t i = 0; i < items.size(); ++i) getter.AdoptItem(MakeItem(items[i], i));
  getter.RebuildDisplayList(false);

  painterShot_.SelectFont(plat::ui::Font(kViewFace, kViewFontHeight));
  painterShot_.SetBkMode(plat::ui::TRANSPARENT);
  std::wstring programDir;
  Untils::GetModuleDir(programDir);
  ViewControlSetup setup;
  setup.base.images = images_.get();
  setup.base.programDir = programDir;
  setup.cache = cache_.get();
  setup.messageBox = [](plat::HWND, const std::wstring&, plat::UINT) { return 0; };
  control_ = std::make_unique<CViewControl>(setup);
  ready_ = host_.CreateEx(0, L"BenchHost", L"", plat::ui::WS_POPUP, {0, 0, width, height}, nullptr) &&
           control_->CreateEx(0, L"ViewControl", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE, {0, 0, width, height},
                              host_.GetSafeHwnd());
  if (!ready_) return;
  control_->ViewData().SetReady(1);
  control_->InitControl(host_.GetSafeHwnd());
}

OwnView::~OwnView() {
  // The control goes first, while its parent window, the cache and the image cache it was set up
  // with still exist.
  control_.reset();
  host_.DestroyWindow();
  CDrawBase::SetPictureHost({});
}

void OwnView::Show() {
  plat::ui::ShowWindow(host_.GetSafeHwnd(), plat::ui::SW_SHOW);
  QCoreApplication::processEvents();
}

void OwnView::Switch(int kind) { control_->SwitchPainter(kind); }

void OwnView::ScrollTo(ScrollPlace place) {
  const int offset = PlaceOffset(place, control_->GetContentHeight(), control_->GetClientHeight());
  plat::SendMessage(control_->GetSafeHwnd(), WM_DUI_VSCROLL, DUI_SB_THUMBPOSITION, offset);
}

void OwnView::Frame() { plat::ui::RenderWindow(control_->GetSafeHwnd(), shot_); }

void OwnView::PainterFrame() {
  painterShot_.Clear(plat::ui::Color::FromRgb(plat::ui::RGB(255, 255, 255)));
  control_->GetPainter()->Paint(width_, height_, control_->GetScrollX(), control_->GetScrollY(), painterShot_);
}

void OwnView::SelectAll() { control_->GetPainter()->SelectAll(true); }

void OwnView::ClearSelection() { control_->GetPainter()->ClearSelection(); }

void OwnView::SortByName(bool descending) {
  control_->SetSort(0, descending ? 1 : 0, descending ? 2 : 1, 0);
  cache_->FolderGetter().Sort();
  control_->Reattach(false);
}

// Items side by side give the distance of their left edges, for example 110 - 10 = 100. When the
// second item is missing or in another row, the view width stands in.
int OwnView::ColumnPitch() const {
  const std::optional<plat::ui::RECT> first = control_->GetPainter()->GetItemRect(0);
  const std::optional<plat::ui::RECT> second = control_->GetPainter()->GetItemRect(1);
  if (!first || !second || second->top != first->top) return width_;
  return second->left - first->left;
}

int OwnView::RowPitch() const {
  const CDrawBase& painter = *control_->GetPainter();
  const std::optional<plat::ui::RECT> first = painter.GetItemRect(0);
  // Walks on to the first item whose top differs. With five items per row, items 1 to 4 share item
  // 0's top and item 5 gives the pitch. If the items end first, the result is 0.
  for (int i = 1; first && painter.GetItemRect(i); ++i) {
    if (painter.GetItemRect(i)->top != first->top) return painter.GetItemRect(i)->top - first->top;
  }
  return 0;
}

int OwnView::ItemHeight() const {
  const std::optional<plat::ui::RECT> first = control_->GetPainter()->GetItemRect(0);
  return first ? first->bottom - first->top : 0;
}
