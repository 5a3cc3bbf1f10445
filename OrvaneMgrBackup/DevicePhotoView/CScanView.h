#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DevicePhotoView/ScanGrid.h"
#include "DevicePhotoView/ScanThumbnails.h"
#include "mfcctrl/Controls/DUIScrollCtrl.h"
#include "plat/ui/Image.h"
#include "plat/ui/Window.h"

// The child window of the device photo backup dialog that shows a device's photos as a grid
// of 100 x 100 thumbnails (the default picture until a thumbnail is read), scrolled by
// pixels with a drawn bar. Before the backup a press ticks or unticks a photo (the file's
// bSelected follows, and the parent gets WM_SCAN_SELECTION_CHANGED); DropUnselected ends
// that, and uploaded photos leave with RemoveFile.
//
// Thumbnails: every 300 ms (timer 548) up to 21 shown photos from the first visible one that
// have none are queued for the reader (ScanThumbnails). GUI thread only.
class CScanView : public plat::ui::Window {
 public:
  static constexpr int kControlId = 356;
  static constexpr plat::UINT_PTR kLoadTimer = 548;
  static constexpr plat::UINT kLoadMs = 300;
  static constexpr int kBatch = 21;
  static constexpr int kBarWidth = 14;
  static constexpr int kLine = 100;
  static constexpr int kPage = 330;

  // loader reads a photo (empty: the device manager's LoadFileToMemory); imageDir holds the
  // view's pictures (empty: images/MyDocImg of the program folder).
  explicit CScanView(PhotoLoader loader = {}, std::wstring imageDir = {});
  ~CScanView() override;

  // The visible child window, id kControlId, at rect of the parent's client area.
  plat::BOOL Create(plat::HWND parent, const plat::ui::RECT& rect);
  // The scroll bar's owner and picture, the reader and the timer.
  void StartLoading();

  // Filling: the dialog appends, reverses and lays out.
  void AddFile(tagDeviceFile* file);
  void Reverse();
  void Relayout();

  void SetAllSelected(int selected);
  // Ends the choosing: unticked photos leave the grid.
  void DropUnselected();
  // The photo whose llSeq is key (sign-extended) leaves the grid; its size in *size. False,
  // *size untouched, when no photo has it.
  bool RemoveFile(int key, std::int64_t* size);
  int CountSelected() const;
  int ItemCount() const { return static_cast<int>(items_.size()); }
  // The index of the item whose cell holds the client point, or -1.
  int HitTest(plat::POINT point) const;
  int ScrollOffset() const { return scrollOffset_; }
  bool ScrollBarShown() const { return bar_.IsVisible() != plat::FALSE; }
  const std::vector<ScanItemPtr>& Items() const { return items_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  plat::BOOL OnMouseWheel(plat::UINT flags, short delta, plat::POINT screenPoint) override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnDestroy() override;

 private:
  // Calls f(index, cell) for the cells painted from the first visible row down.
  template <class F>
  void ForEachCell(F f) const;
  void DrawItem(plat::ui::DC& dc, const ScanItem& item, const plat::ui::RECT& cell) const;
  void QueueThumbnails();
  void ScrollTo(int position);
  void OnBarScroll(int code, int position);
  plat::ui::RECT ClientRect() const;
  void Repaint() const;

  std::wstring imageDir_;
  ScanThumbnails thumbnails_;
  ScanGrid grid_;
  ScanFirstRow firstRow_;
  bool tracking_ = false;
  plat::ui::Image selectImage_;
  plat::ui::Image unselectImage_;
  plat::ui::Image defaultImage_;
  CDUIScrollCtrl bar_;
  std::vector<ScanItemPtr> items_;
  std::vector<ScanItemPtr> removed_;
  int scrollOffset_ = 0;
  bool selectable_ = true;
};
