/*
 * Places items in one column of fixed-height rows, so that drawing, hit testing and focus moves
 * need only arithmetic on the row height. Layout stores the client size and reports the document
 * size; Paint then refreshes the visible range and draws those rows. Slot rectangles and hit
 * points are in document coordinates, and Paint alone subtracts the scroll offset.
 */
#pragma once

#include <algorithm>

#include "Cache/CacheItem.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "plat/ui/DC.h"
#include "plat/ui/WindowApi.h"

// A plain painter for view tests: one row of kRow pixels per item, kRowWidth wide, so the
// space right of the rows is empty (band selection); the whole row counts as the name.
class TestListPainter : public CDrawBase {
 public:
  static constexpr int kRow = 30;
  static constexpr int kRowWidth = 200;

  int contentWidth = kRowWidth;  // wider makes the view scroll sideways

  int GetViewKind() override { return 0; }

  void Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) override {
    UpdateVisibleRange(clientWidth, clientHeight, sx, sy);
    // An empty list has -1 as its first row, which the test for i >= 0 turns into no drawing at
    // all.
    for (int i = firstVisible_; i >= 0 && i <= lastVisible_; ++i) {
      const RECT r = SlotRect(i);
      DrawItem(dc, i, r.left - sx, r.top - sy, r.right - sx, r.bottom - sy);
    }
    if (bandActive_) DrawSelectionBand(dc, clientWidth, clientHeight, sx, sy);
  }

  void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) override {
    // Selection wins over hover, and hover over the striping of odd rows.
    const plat::ui::COLORREF fill = IsSelected(index) ? plat::ui::RGB(62, 155, 247)
                                    : index == hoverIndex_ ? plat::ui::RGB(225, 238, 252)
                                    : index % 2          ? plat::ui::RGB(245, 245, 245)
                                                         : plat::ui::RGB(255, 255, 255);
    // The fill stops one pixel short of the slot, leaving a thin gap between rows.
    dc.FillSolidRect({left, top, right, bottom - 1}, fill);
    if (const CacheItem* item = ItemAt(index)) {
      RECT text{left + 8, top, right, bottom};
      dc.SetTextColor(IsSelected(index) ? plat::ui::RGB(255, 255, 255) : plat::ui::RGB(55, 55, 55));
      dc.DrawText(item->Name, &text, rowTextFormat_);
    }
  }

  bool Layout(plat::HWND view, SIZE* size) override {
    RECT client;
    plat::ui::GetClientRect(view, &client);
    clientWidth_ = client.right;
    clientHeight_ = client.bottom;
    SetSlotCount(itemCount_);
    columns_ = 1;
    rows_ = itemCount_;
    *size = {contentWidth, itemCount_ * kRow};
    return true;
  }

  RECT SlotRect(int index) const override { return {0, index * kRow, kRowWidth, (index + 1) * kRow}; }

  // With sy 600 and a client height of 300 the range is rows 20 to 30, cut to the last item. Row
  // 30 starts right at the lower edge, so the range may hold one row that is not seen.
  void UpdateVisibleRange(int, int clientHeight, int, int sy) override {
    if (itemCount_ == 0) {
      firstVisible_ = lastVisible_ = -1;
      return;
    }
    firstVisible_ = std::min(sy / kRow, itemCount_ - 1);
    lastVisible_ = std::min((sy + clientHeight) / kRow, itemCount_ - 1);
  }

  bool OnMouseMove(int sx, int sy, int x, int y, RECT* rect) override { return HandleMouseMove(sx, sy, x, y, rect); }

  bool HitTest(int x, int y, int* index) override {
    *index = -1;
    // Negative points must be refused before the division, which rounds towards zero and would put
    // y -5 in row 0.
    if (x < 0 || x >= kRowWidth || y < 0 || y >= itemCount_ * kRow) return false;
    *index = y / kRow;
    return true;
  }

  bool MoveFocus(plat::UINT, int delta, bool, bool, RECT* rect) override {
    if (itemCount_ == 0) return false;
    // Without a focus the move counts from row 0, so a delta of 1 lands on row 1. The empty list
    // has returned already, since clamp needs an upper bound not below the lower one.
    const int next = std::clamp((focusIndex_ < 0 ? 0 : focusIndex_) + delta, 0, itemCount_ - 1);
    ClearSelection();
    SelectIndex(next);
    focusIndex_ = anchorIndex_ = next;
    *rect = SlotRect(next);
    return true;
  }

  bool IsOnItemName(int, int, int, int, int) override { return true; }
};
