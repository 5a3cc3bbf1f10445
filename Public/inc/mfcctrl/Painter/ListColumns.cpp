/*
 * Places the header cells of a list side by side and turns mouse positions into hover, press, sort
 * and resize results. Place derives the edges and the total width from the stored widths, so
 * changes of width or visibility run it again. Press remembers the column in pressed_, and Release
 * consumes it to decide whether a sort is due.
 */
#include "mfcctrl/Painter/ListColumns.h"

#include <cstdlib>
#include <utility>

void CListColumns::Add(std::wstring title, int width, int key, bool visible) {
  ListColumn column;
  column.title = std::move(title);
  column.width = width;
  column.key = key;
  column.visible = visible ? 1 : 0;
  column.bottom = headerHeight_;
  columns_.push_back(std::move(column));
}

void CListColumns::SetVisible(int index, bool visible) {
  if (index < 0 || index >= Count()) return;
  Mutable(index).visible = visible ? 1 : 0;
  Place();
}

void CListColumns::Place() {
  int edge = 0;
  totalWidth_ = 0;
  for (int i = 0; i < Count(); ++i) {
    // A hidden column takes no room, so the next shown one starts at the same edge; its stale
    // edges are harmless to lookups, which test IsShown first.
    if (!IsShown(i)) continue;
    ListColumn& c = Mutable(i);
    c.left = edge;
    c.right = edge + c.width;
    edge = c.right;
    totalWidth_ += c.width;
  }
}

void CListColumns::SetTitle(int index, std::wstring title) {
  if (index >= 0 && index < Count()) Mutable(index).title = std::move(title);
}

void CListColumns::SetKey(int index, int key) {
  if (index >= 0 && index < Count()) Mutable(index).key = key;
}

void CListColumns::SetWidth(int index, int width) {
  if (index < 0 || index >= Count()) return;
  Mutable(index).width = width;
  Place();
}

void CListColumns::SetHeaderHeight(int height) {
  headerHeight_ = height;
  dividerTolerance_ = height / 4;
  for (ListColumn& c : columns_) c.bottom = height;
}

bool CListColumns::InBand(int x, int docY, int sy) const {
  return docY - sy <= headerHeight_ && x <= totalWidth_ + dividerTolerance_;
}

int CListColumns::DividerAt(int x) const {
  for (int i = 0; i < Count(); ++i) {
    // With a header 24 high the tolerance is 6, so x counts up to 5 on either side; where two
    // edges are in reach, the lower index wins.
    if (IsShown(i) && std::abs(x - At(i).right) < dividerTolerance_) return i;
  }
  return -1;
}

int CListColumns::ColumnAt(int x) const {
  for (int i = 0; i < Count(); ++i) {
    if (IsShown(i) && x >= At(i).left && x < At(i).right) return i;
  }
  return -1;
}

bool CListColumns::Hover(int x) {
  const int under = ColumnAt(x);
  bool changed = false;
  for (int i = 0; i < Count(); ++i) {
    if (!IsShown(i)) continue;
    int& state = Mutable(i).state;
    // A pressed column under the mouse keeps state 2, so moving over it does not turn it back to
    // hover.
    const int next = i == under ? (state == 0 ? 1 : state) : 0;
    changed = changed || next != state;
    state = next;
  }
  return changed;
}

void CListColumns::Press(int x) {
  const int under = ColumnAt(x);
  for (int i = 0; i < Count(); ++i) {
    if (IsShown(i)) Mutable(i).state = i == under ? 2 : 0;
  }
  if (under >= 0) pressed_ = under;
}

std::optional<ListSortRequest> CListColumns::Release(int x, bool atPressPoint) {
  if (pressed_ < 0) return std::nullopt;
  // The pressed column is taken out first, so a second release without a new press finds -1 and
  // asks for nothing.
  const int index = std::exchange(pressed_, -1);
  ListColumn& column = Mutable(index);
  if (!atPressPoint) {
    for (ListColumn& c : columns_) c.state = 0;
    if (x >= column.left && x < column.right) column.state = 1;
    return std::nullopt;
  }
  for (int i = 0; i < Count(); ++i) {
    if (i != index) Mutable(i).sort = 0;
  }
  column.state = 1;
  // A flag of 0 or 2 becomes 1 and 1 becomes 2, so repeated clicks alternate and a fresh column
  // starts ascending.
  column.sort = column.sort == 1 ? 2 : 1;
  return ListSortRequest{column.key, column.sort == 2};
}

bool CListColumns::ClearStates() {
  bool changed = false;
  for (ListColumn& c : columns_) {
    changed = changed || c.state != 0;
    c.state = 0;
  }
  return changed;
}

bool CListColumns::ResetStates() {
  const bool wasPressed = std::exchange(pressed_, -1) != -1;
  // ClearStates comes first because || would skip it when wasPressed is already true.
  return ClearStates() || wasPressed;
}

int CListColumns::SetSortColumn(int key, int flag) {
  for (ListColumn& c : columns_) c.sort = 0;
  for (ListColumn& c : columns_) {
    if (c.key == key) {
      c.sort = flag;
      return flag;
    }
  }
  return Count();
}

bool CListColumns::ResizeTo(int index, int x) {
  if (index < 0 || index >= Count()) return false;
  const int width = x - At(index).left;
  // With a header 24 high the width must be at least 73; a drag left of the column gives a
  // negative width and is refused too.
  if (width <= 3 * headerHeight_) return false;
  SetWidth(index, width);
  return true;
}
