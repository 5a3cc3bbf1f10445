#pragma once

#include <vector>

#include "mfcctrl/Controls/DUIScrollCtrl.h"
#include "plat/ui/Font.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/Window.h"

// A small owner-drawn list window: a header row, rows of equal height, a hover and a
// selection fill, a drawn vertical scroll bar at the right edge. The derived class draws
// every cell and header cell and reacts to the mouse through the virtual operations; it
// tells the base how many rows there are and the column widths (SetRowCount).
//
// Coordinates: cell rectangles and points given to the virtual operations are client
// coordinates. Rows scroll vertically only (the columns fit the width the plug-in gives).
// GUI thread only.
class CListCtrlBase : public plat::ui::Window {
 public:
  static constexpr int kWheelStep = 100;
  static constexpr int kLineStep = 100;
  static constexpr int kPageStep = 330;
  static constexpr int kScrollBarWidth = 14;

  CListCtrlBase();
  ~CListCtrlBase() override;

  // The visible child window at rect in parent, in the parent's font (font);
  // the row and header heights follow from its character height. FALSE when parent is no
  // window or the list has one already.
  plat::BOOL Create(const plat::ui::RECT& rect, plat::HWND parent, const plat::ui::LOGFONT& font);
  // A negative count is ignored; hovered and selected rows beyond the end move to the last.
  void SetRowCount(int count, const std::vector<int>& widths);

  int RowCount() const { return rowCount_; }
  int RowHeight() const { return rowHeight_; }
  int HeaderHeight() const { return headerHeight_; }
  int TextHeight() const { return textHeight_; }
  int VertPos() const { return vpos_; }
  int HoverRow() const { return hoverRow_; }
  int SelectedRow() const { return selectedRow_; }
  bool VertScrollNeeded() const { return contentHeight_ > clientHeight_; }
  int ContentHeight() const { return contentHeight_; }
  const plat::ui::Font& ListFont() const { return font_; }
  // The row, column and cell (client coordinates) at a client point; false outside the rows.
  bool HitTest(plat::POINT point, int* row, int* column, plat::ui::RECT* cell) const;
  // After a modal dialog: the hover row becomes the one under the pointer now (none outside
  // the list), since the list hears of no leave while the dialog holds the pointer, and the
  // next move arms the leave tracking again.
  void RecheckHover();

 protected:
  struct Column {
    int left = 0;
    int right = 0;
  };

  virtual void DrawCell(plat::ui::DC& dc, int row, int column, const plat::ui::RECT& cell) = 0;
  virtual void DrawHeaderCell(plat::ui::DC& dc, int column, const plat::ui::RECT& cell) = 0;
  virtual void FillHoverRow(plat::ui::DC& dc, int row, const plat::ui::RECT& rect);
  virtual void FillSelectedRow(plat::ui::DC& dc, int row, const plat::ui::RECT& rect);
  virtual void OnCellLButtonDown(int, int, plat::POINT, const plat::ui::RECT&) {}
  virtual void OnCellClick(int, int, plat::POINT, const plat::ui::RECT&) {}
  virtual void OnCellMouseMove(int, int, plat::POINT, const plat::ui::RECT&) {}
  virtual void OnCellDblClk(int, int, plat::POINT, const plat::ui::RECT&) {}
  virtual void OnCellsMouseLeave() {}
  // The cursor over the cells; null: the default.
  virtual plat::ui::HCURSOR GetCellCursor() { return nullptr; }
  virtual void OnHoverRowChanged(int, int, plat::POINT, const plat::ui::RECT&) {}
  // The first and last row to paint for the client size and scroll position.
  virtual void CalcVisibleRows(int clientHeight, int vpos);

  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnLButtonDblClk(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  plat::BOOL OnMouseWheel(plat::UINT flags, short delta, plat::POINT screenPoint) override;
  plat::BOOL OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnDestroy() override;

  const std::vector<Column>& Columns() const { return columns_; }
  int firstRow_ = 0;
  int lastRow_ = -1;

 private:
  void CalcContentSize();
  void ApplyContentSize();
  void LayoutScrollBar();
  void ScrollTo(int pos);
  void Repaint();
  // Whether the pointer is over the client area now; *point: where, in client coordinates.
  bool PointerInside(plat::POINT* point) const;
  plat::LRESULT OnScrollCode(plat::WPARAM code, plat::LPARAM position);

  plat::ui::Font font_;
  CDUIScrollCtrl scroll_;
  std::vector<Column> columns_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int textHeight_ = 0;
  int indent_ = 0;
  int rowHeight_ = 0;
  int headerHeight_ = 0;
  int rowCount_ = 0;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  int vpos_ = 0;
  bool recalcRows_ = true;
  int hoverRow_ = -1;
  int selectedRow_ = -1;
  bool tracking_ = false;
};
