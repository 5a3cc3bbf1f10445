#pragma once

#include <memory>
#include <vector>

#include "BenchItems.h"
#include "Cache/Manager/CCacheManager.h"
#include "FileView/CViewControl.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Image.h"
#include "plat/ui/Window.h"

// The file-manager's file view (CViewControl with its icon grid and detail list painters)
// over a catalogue cache whose threads never start, holding the items; in a top-level
// window of the client size, painted the way the screen gets it: the view window rendered
// whole into a buffer (its back buffer filled, the painter, the bars, the copy out). Made
// hidden, on the icon grid: Show shows it.
class OwnView {
 public:
  // The font the view window paints with.
  static constexpr const wchar_t* kViewFace = L"微软雅黑";
  static constexpr int kViewFontHeight = 18;

  OwnView(const std::vector<BenchItem>& items, int width, int height);
  ~OwnView();
  OwnView(const OwnView&) = delete;
  OwnView& operator=(const OwnView&) = delete;

  bool Ready() const { return ready_; }
  // Shows the window and lets Qt handle what the show posted.
  void Show();
  // Shows the detail list (CViewControl::kPainterList) or the icon grid (kPainterIcon),
  // which lays the items out.
  void Switch(int kind);
  void ScrollTo(ScrollPlace place);
  // One paint of the whole view window.
  void Frame();
  // The painter alone at the view's offsets into a client-sized buffer in the view's font.
  void PainterFrame();
  // Ctrl+A on the painter.
  void SelectAll();
  void ClearSelection();
  // A click on the name column's header: the view's sort request, then the cache's sort of
  // the shown list, then the view takes the list again.
  void SortByName(bool descending);

  // The shown painter's pitches between items (same row, next row) and an item's height.
  int ColumnPitch() const;
  int RowPitch() const;
  int ItemHeight() const;

 private:
  int width_;
  int height_;
  plat::ui::Image listIcon_;
  plat::ui::Image tileIcon_;
  std::unique_ptr<CCacheManager> cache_;
  std::unique_ptr<CImageCache> images_;
  plat::ui::Window host_;
  std::unique_ptr<CViewControl> control_;
  plat::ui::BufferDC shot_;
  plat::ui::BufferDC painterShot_;
  bool ready_ = false;
};
