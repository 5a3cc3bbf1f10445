#pragma once

#include <optional>
#include <string>
#include <vector>

// One header cell of the detail list. Positions are document coordinates; the first
// column starts at x = 0.
struct ListColumn {
  std::wstring title;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width = 0;
  int sort = 0;   // 0 none, 1 ascending (triangle up), 2 descending (triangle down)
  int state = 0;  // 0 normal, 1 hover, 2 pressed
  int key = 0;    // the sort key the column stands for
  int visible = 1;
};

// What a click on a header asks the view for.
struct ListSortRequest {
  int key = 0;
  bool descending = false;
};

// The detail list's columns: placement, widths, the header's hover and pressed states, the
// sort flags and resizing by a column's right edge. The first column always counts as
// visible. x values are document coordinates.
class CListColumns {
 public:
  // Appends a column; call Place afterwards.
  void Add(std::wstring title, int width, int key, bool visible);
  void SetVisible(int index, bool visible);
  // A column's header text and the sort key it stands for; nothing outside the columns.
  void SetTitle(int index, std::wstring title);
  void SetKey(int index, int key);

  // The first column spans [0, width]; each following visible column starts at the
  // previous visible column's right edge; hidden columns keep their old positions.
  void Place();
  // Stores the width, places again and recomputes the total width.
  void SetWidth(int index, int width);
  // Header height: the cells' bottoms and the divider tolerance (a quarter of it).
  void SetHeaderHeight(int height);

  int Count() const { return static_cast<int>(columns_.size()); }
  const ListColumn& At(int index) const { return columns_[static_cast<std::size_t>(index)]; }
  bool IsShown(int index) const { return index == 0 || At(index).visible != 0; }
  int TotalWidth() const { return totalWidth_; }
  int HeaderHeight() const { return headerHeight_; }
  int DividerTolerance() const { return dividerTolerance_; }
  int Pressed() const { return pressed_; }

  // The header band: docY - sy <= header height and x <= total width + tolerance.
  bool InBand(int x, int docY, int sy) const;
  // The visible column whose right edge lies strictly closer to x than the tolerance, or -1.
  int DividerAt(int x) const;

  // Mouse over the header band: the column under x turns to hover unless it is already
  // hovered or pressed, every other one turns normal. True when a state changed.
  bool Hover(int x);
  // Press on a cell (not a divider): the column under x becomes pressed, the others normal.
  void Press(int x);
  // Release after a press. At the press point: the other sort flags are cleared and the
  // pressed column's flag toggles (none or descending → ascending → descending), and its
  // key is returned to sort by. Elsewhere: states reset, hover kept only when x is still
  // on the pressed column, and nothing to sort. The pressed column is cleared either way;
  // without a pressed column nothing changes.
  std::optional<ListSortRequest> Release(int x, bool atPressPoint);
  // Every state back to normal; the pressed column stays pressed until its release. True
  // when a state changed.
  bool ClearStates();
  // Every state back to normal and no pressed column; true when something changed.
  bool ResetStates();
  // Clears every sort flag, then sets flag on the first column with the key. Returns flag,
  // or the number of columns when no column has the key.
  int SetSortColumn(int key, int flag);
  // Dragging the column's right edge to x: width x - left is applied when it exceeds three
  // header heights. True when applied.
  bool ResizeTo(int index, int x);

 private:
  int ColumnAt(int x) const;
  ListColumn& Mutable(int index) { return columns_[static_cast<std::size_t>(index)]; }

  std::vector<ListColumn> columns_;
  int totalWidth_ = 0;
  int headerHeight_ = 0;
  int dividerTolerance_ = 0;
  int pressed_ = -1;
};
