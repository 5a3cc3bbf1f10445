#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "mfcctrl/Draw/CThreePartBar.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/Painter/ListColumns.h"
#include "mfcctrl/Painter/ListMetrics.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Font.h"
#include "plat/ui/GdiObjects.h"

// A view that sorts its items when a header of the detail list is clicked. The painter asks
// its owner window for it; owners without it are not asked.
class IListSortTarget {
 public:
  virtual ~IListSortTarget() = default;
  virtual void SetSort(int key, int descending, int direction, int extra) = 0;
};

// Posted to the view window when a band selection is released over the header.
inline constexpr plat::UINT WM_PAINTER_BAND_OVER_HEADER = 4868;

// The detail list: rows under a column header. Derived painters append their columns in
// their constructors (then PlaceColumns) and draw each row's cells in DrawItem with the
// column routines below; a view that shows transfers adds the state column (kStateWidth)
// after the last column, counted in the content's width while a row is in transfer. That
// is looked up in the items once per revision of the view data (the view tells its data
// when the cache changed the items' states, CViewBase::ItemStatesChanged), and a paint
// that finds the answer moved asks the view for a new layout. In a view wider than the
// columns the last column's header cell and the rows' hover and selection pictures reach
// its right edge. The header is drawn over the rows and scrolls only sideways; a column's
// right edge drags its width (never three header heights or less) and a click on a header
// toggles its sort. Rows are (left margin, header + i x row, left margin + first column's
// width, ...) in document coordinates. GUI thread only.
class CDrawListBase : public CDrawBase {
 public:
  static constexpr int kGradientWidth = 50;
  static constexpr int kStateWidth = ListMetrics::kStateWidth;
  static constexpr int kCancelLeft = 120;  // the cancel link within the state cell
  static constexpr int kCancelRight = 150;
  static constexpr int kRowCapWidth = 10;  // end caps of the row pictures
  static constexpr plat::ui::COLORREF kFrameColour = plat::ui::RGB(125, 162, 205);
  static constexpr plat::ui::COLORREF kSortColour = plat::ui::RGB(165, 165, 165);
  static constexpr plat::ui::COLORREF kPressedColour = plat::ui::RGB(215, 221, 229);
  static constexpr plat::ui::COLORREF kLinkColour = plat::ui::RGB(51, 128, 255);
  static constexpr const wchar_t* kRowHoverImage = L"/images/MyDocImg/DetailMouseOn.png";
  static constexpr const wchar_t* kRowSelectedImage = L"/images/MyDocImg/DetailMouseSelected.png";
  static constexpr const wchar_t* kShareBadge = L"ShareReprotIcon";
  static constexpr const wchar_t* kCancelText = L"取消";

  // Width and height of a text in the view's plain DC.
  using TextMeasure = std::function<SIZE(plat::HWND view, const std::wstring& text)>;

  // Row pictures from the running program's folder.
  CDrawListBase();
  // Row pictures from programDir (empty: none).
  explicit CDrawListBase(const std::wstring& programDir);
  ~CDrawListBase() override;

  // Replaces how Layout and GetEditRect measure text (tests give fixed metrics).
  void SetTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }
  void SetShareBadges(int on) { shareBadges_ = on; }

  // ---- columns ----
  void AddColumn(std::wstring title, int width, int key, bool visible) {
    listColumns_.Add(std::move(title), width, key, visible);
  }
  void PlaceColumns() { listColumns_.Place(); }
  // Stores the width, places the columns again and recomputes the total width.
  void SetColumnWidth(int index, int width) { listColumns_.SetWidth(index, width); }
  void SetColumnVisible(int index, bool visible) { listColumns_.SetVisible(index, visible); }
  void SetColumnTitle(int index, std::wstring title) { listColumns_.SetTitle(index, std::move(title)); }
  void SetColumnKey(int index, int key) { listColumns_.SetKey(index, key); }
  const CListColumns& Columns() const { return listColumns_; }
  const ListMetrics& Metrics() const { return metrics_; }
  int GetTotalWidth() const { return listColumns_.TotalWidth(); }

  // ---- overrides of the painter interface ----
  int GetViewKind() override { return 0; }
  void Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) override;
  bool Attach(plat::HWND view, SIZE* size) override;
  bool Layout(plat::HWND view, SIZE* contentSize) override;
  void UpdateVisibleRange(int clientWidth, int clientHeight, int sx, int sy) override;
  bool OnMouseMove(int sx, int sy, int x, int y, RECT* rect) override;
  bool OnMouseLeave() override;
  bool OnLButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  bool OnLButtonUp(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  bool OnLButtonDblClk(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  bool OnKeyDown(plat::UINT key, plat::UINT repeat, plat::UINT flags, bool ctrl, bool shift, RECT* rect) override;
  bool OnSpareInput(int a, int b, int c, int d, int e, int f) override;
  int FirstSelectedOffset(int from, int to) override;
  bool CancelTracking() override;
  bool FocusWithAnchor(int index, RECT* rect) override;
  bool SetFocusItem(int index, RECT* rect) override;
  bool GetEditRect(const std::wstring& id, RECT* rect) override;
  bool HitTest(int x, int y, int* index) override;
  RECT GetBandRect(RECT* out, int sx, int sy, int x, int y) override;
  RECT GetItemHitRect(RECT* out, int left, int top, int right, int bottom) override;
  bool OnItemPartClick(int x, int y, int index) override;
  bool MoveFocus(plat::UINT key, int delta, bool ctrl, bool shift, RECT* rect) override;
  bool IsOnItemName(int index, int x, int y, int sx, int sy) override;

  // ---- routines for derived painters (cells in client coordinates) ----
  // The item's list icon at left + 8, in the middle of the row's height (top is the row's),
  // faded when it is dimmed or in transfer; the share badge on shared rows when share badges
  // are on.
  void DrawRowIcon(DC& dc, int index, int left, int top);
  // Black name in (left + 30, top, right - 40, bottom); the keyword highlighted in search
  // mode; nothing for the item under rename.
  void DrawNameColumn(DC& dc, int index, const RECT& cell);
  // "--" for folders, else the size text, right-aligned.
  void DrawSizeColumn(DC& dc, int index, const RECT& cell);
  void DrawTimeColumn(DC& dc, int index, const RECT& cell);
  // A stamp's time text in (left, top, right - half line, bottom) with the time format.
  void DrawTimeText(DC& dc, std::wstring stamp, const RECT& cell);
  // The transfer text and cancel link of an item in transfer when transfers are shown.
  void DrawStateColumn(DC& dc, int index, const RECT& cell);
  void DrawCountColumn(DC& dc, int number, const RECT& cell);
  // The cell of a column that follows previous in a row.
  RECT CellAfter(const RECT& previous, int column) const {
    return RECT{previous.right, previous.top, previous.right + listColumns_.At(column).width, previous.bottom};
  }

  // The header resize in progress (column index), or -1.
  int GetResizingColumn() const { return resizing_; }
  int IsResizeCursor() const { return resizeCursorFlag_; }
  int IsHandCursor() const { return handCursorFlag_; }

 protected:
  // The row of index under the header, as wide as the first column at the last layout.
  RECT SlotRect(int index) const override;
  // The columns; derived painters append theirs in their constructors.
  CListColumns listColumns_;

 private:
  friend int SetSortColumn(CDrawListBase* painter, int key, int flag);

  void DrawRowPicture(DC& dc, CThreePartBar& bar, const Image& picture, int top, int sx, int sy);
  void DrawHeader(DC& dc, int clientWidth, int sx);
  // The cell's background from the column's left edge to right (document coordinates).
  void DrawHeaderCell(DC& dc, const ListColumn& column, int right, int sx);
  // Where the rows and the header end in document coordinates: the columns' right edge, or
  // the view's when the view is wider.
  int FillRight() const { return std::max(listColumns_.TotalWidth(), clientWidth_); }
  // The state column shows something: transfers are shown and a row is in transfer. The
  // items are looked at once per revision of the view data, not on every paint.
  bool StateColumnInUse();
  void DrawSortTriangle(DC& dc, const ListColumn& column, int sx);
  bool CreateHeaderBitmaps(plat::HWND view);
  SIZE Measure(plat::HWND view, const std::wstring& text) const;

  bool HeaderMouseMove(int x);
  bool CancelLinkMove(int x, int y, bool* handled);
  int CancelLinkRow(int x, int y) const;
  bool InCancelArea(int x) const;
  void StartResize(int column);
  bool ResizeMove(int x);
  bool EndResize();
  bool HeaderButtonUp(int x, int y);
  void AskToSort(const ListSortRequest& request);
  bool InHeaderRelease(int x, int y, int sy) const;
  RECT FocusRect(int index, bool back, bool forward) const;

  ListMetrics metrics_ = ListMetrics::ForLineHeight(0);
  int rowWidth_ = 0;  // the first column's width at the last layout
  bool stateCounted_ = false;  // the last layout counted the state column's width
  // What StateColumnInUse found, and in which view data at which revision.
  bool stateInUse_ = false;
  const CDataManager* stateData_ = nullptr;
  unsigned stateRevision_ = 0;
  int shareBadges_ = 0;
  plat::UINT nameFormat_ =
      plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_NOPREFIX | plat::ui::DT_END_ELLIPSIS;
  plat::UINT sizeFormat_ =
      plat::ui::DT_RIGHT | plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_END_ELLIPSIS;
  plat::UINT timeFormat_ = plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_END_ELLIPSIS;
  int gradientWidth_ = kGradientWidth;
  plat::ui::BufferDC separatorBitmap_{0, 0};
  plat::ui::BufferDC hoverBitmap_{0, 0};
  bool headerBitmapsMade_ = false;
  plat::ui::Pen framePen_;
  plat::ui::Pen sortPen_;
  plat::ui::Brush pressedBrush_;
  plat::ui::Brush headerBrush_;
  plat::ui::Font linkFont_;
  Image rowHoverPicture_;
  Image rowSelectedPicture_;
  // The row pictures stretched to the rows' width, copied to every row that shows them.
  CThreePartBar hoverBar_{kRowCapWidth, kRowCapWidth};
  CThreePartBar selectedBar_{kRowCapWidth, kRowCapWidth};
  int resizing_ = -1;  // column whose right edge is being dragged
  TextMeasure measure_;
};

// Clears every column's sort flag and sets flag on the first column with the key. Returns
// flag, or the number of columns when no column has the key.
int SetSortColumn(CDrawListBase* painter, int key, int flag);
