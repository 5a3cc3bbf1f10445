#pragma once

#include <string>
#include <vector>

#include "Transport/Records/TaskRecords.h"
#include "plat/ui/Font.h"
#include "plat/ui/Image.h"
#include "plat/ui/Window.h"

class CTaskViewCommand;
class ITransferWindowHost;

// A light self-drawn list of task records: a header of four resizable columns, fixed-height
// rows, hover and selection, wheel scrolling and scroll actions (WM_TASKLIST_SCROLL). It
// draws the records the transfer window hands it and never changes them: rows point into
// the window's vectors from one set of rows to the next WM_TASKLIST_RESET.
//
// GUI thread only. The command object, the host and the images must outlive the list.
class CViewControl2 : public plat::ui::Window {
 public:
  struct Column {
    std::wstring title;
    int width = 0;
    plat::ui::RECT rect;  // content coordinates
  };
  struct Row {
    const TaskItemRecord* item = nullptr;
    const TaskElementRecord* element = nullptr;  // set on a child row: a failed file of item
    bool download = false;
    bool expanded = false;
    bool IsChild() const { return element != nullptr; }
  };

  // Text measured in the stock font of the window system these lists were laid out for.
  static constexpr int kStockTextHeight = 16;
  static constexpr int kWheelStep = 100;
  static constexpr int kPageStep = 330;
  static constexpr int kMinHighlightWidth = 682;

  CViewControl2(std::vector<Column> columns, ITransferWindowHost* host);
  ~CViewControl2() override;

  // A visible child window with the id; the metrics follow from the text height.
  plat::BOOL Create(plat::HWND parent, int id, const plat::ui::RECT& rect);
  void SetListFont(const plat::ui::Font& font) { font_ = font; }
  void SetCommand(const CTaskViewCommand* command) { command_ = command; }
  // The pictures the rows draw, in the list's own order; a null one is left out.
  void SetImages(std::vector<plat::ui::Image> images) { images_ = std::move(images); }
  // Keeps the last picture of the rows until the next rows come (after a command).
  void MarkRowsStale() { rowsCurrent_ = false; }

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const Row& RowAt(int index) const { return rows_[static_cast<std::size_t>(index)]; }
  const Column& ColumnAt(int index) const { return columns_[static_cast<std::size_t>(index)]; }
  int RowHeight() const { return rowHeight_; }
  int HeaderHeight() const { return headerHeight_; }
  int CellMargin() const { return margin_; }
  int SelectedRow() const { return selected_; }
  int HoverRow() const { return hover_; }
  int ScrollPos() const { return scrollY_; }
  bool DataReady() const { return dataReady_; }
  bool RowsCurrent() const { return rowsCurrent_; }
  bool Hot() const { return hot_; }
  // The client point of x (content) in the middle of the row.
  plat::POINT RowPoint(int row, int x) const;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  plat::BOOL OnMouseWheel(plat::UINT flags, short delta, plat::POINT screenPoint) override;
  plat::BOOL OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) override;

  // Rows from a set-rows message; the base has set data-ready and lays out afterwards.
  virtual void TakeRows(plat::WPARAM wParam, plat::LPARAM lParam) = 0;
  virtual void DrawRow(plat::ui::DC& dc, const Row& row, const plat::ui::RECT& rect) = 0;
  // A release at the press point (content coordinates), before the selection moves.
  virtual void ClickTest(int /*row*/, plat::POINT /*point*/) {}
  // Sets hot_ for the point (content) over row (-1: none) and shows tooltips.
  virtual void HoverTest(int row, plat::POINT point);
  // Extra content height below the rows.
  virtual int ContentTail() const { return 0; }
  virtual void AfterLayout() {}
  virtual void MouseGone() {}

  plat::LRESULT SendCommand(int code, plat::LPARAM arg) const;
  // Lays out after new rows and repaints.
  void RowsChanged();
  void Repaint();
  int ScrollX() const { return 0; }
  // The row under a content point; -1 above the first, right of the content or below the last.
  int RowUnder(plat::POINT point) const;
  bool InNameColumn(plat::POINT point) const;
  // The picture with the index, vertically centred in the cell at x; nothing when it is not there.
  void DrawCentred(plat::ui::DC& dc, std::size_t image, int x, const plat::ui::RECT& cell) const;
  void DrawFileIcon(plat::ui::DC& dc, const std::wstring& id, const std::wstring& name, int kind, int x,
                    const plat::ui::RECT& cell) const;
  void DrawCellText(plat::ui::DC& dc, const std::wstring& text, plat::ui::RECT cell, bool right) const;
  // The row's cell of a column, in client coordinates.
  plat::ui::RECT Cell(const plat::ui::RECT& row, int column) const;

  std::vector<Column> columns_;
  std::vector<Row> rows_;
  ITransferWindowHost* host_;
  std::vector<plat::ui::Image> images_;
  int rowHeight_ = 0;
  int headerHeight_ = 0;
  int margin_ = 0;
  bool hot_ = false;

 private:
  void Layout();
  void ScrollTo(int position);
  void OnScrollAction(plat::WPARAM action, plat::LPARAM position);
  int ContentWidth() const;
  int ContentHeight() const;
  int ClientHeight() const;
  int MaxScroll() const;
  // The column whose right edge is within the grab distance of x in the header; -1 for none.
  int ColumnEdgeAt(plat::POINT point) const;
  void DragColumn(int x);
  void DrawRows(plat::ui::DC& dc);
  void DrawHighlight(plat::ui::DC& dc, int row, bool selected) const;
  void DrawHeader(plat::ui::DC& dc) const;
  plat::POINT ToContent(plat::POINT client) const { return {client.x + ScrollX(), client.y + scrollY_}; }

  const CTaskViewCommand* command_ = nullptr;
  plat::ui::Font font_;
  int grab_ = 0;
  int laidOutRows_ = -1;
  int hover_ = -1;
  int selected_ = -1;
  int scrollY_ = 0;
  int dragColumn_ = -1;
  bool dataReady_ = false;
  bool rowsCurrent_ = false;
  bool tracking_ = false;
  bool overEdge_ = false;
  plat::POINT press_{-1, -1};
};
