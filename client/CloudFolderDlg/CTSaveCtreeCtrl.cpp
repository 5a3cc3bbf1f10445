/*
 * Draws and drives a folder tree whose rows come from model_, with handle 0 standing for no item.
 * Painting, hit testing and row rectangles share firstRow_ and kItemHeight, and whatever can
 * shorten the list ends in ScrollTo, which keeps firstRow_ in range. When the user opens a folder
 * it is noted in awaiting_ and the owner is told; the children show once Expand is called. A new
 * folder passes from BeginNewFolder through EndEdit to the commit callback, and FinishNewFolder
 * settles it; editing_ and tempItem_ mark the edit under way.
 */
#include "CloudFolderDlg/CTSaveCtreeCtrl.h"

#include <algorithm>

#include "CloudFolderDlg/FolderNameRules.h"
#include "CloudFolderDlg/IFolderPickHost.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/DC.h"
#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

constexpr plat::UINT kNameEditId = 13800;
constexpr COLORREF kSelection = RGB(193, 205, 253);
constexpr COLORREF kHover = RGB(235, 239, 254);
constexpr COLORREF kScrollThumb = RGB(190, 190, 190);
constexpr int kGlyphSize = 11;
constexpr int kScrollWidth = 6;
constexpr int kWheelRows = 3;
constexpr plat::DWORD kEditStyle = WS_CHILD | WS_BORDER | ES_MULTILINE;

}  // namespace

CTSaveCtreeCtrl::CTSaveCtreeCtrl(IFolderPickHost& host) : host_(host) {}

CTSaveCtreeCtrl::~CTSaveCtreeCtrl() { DestroyWindow(); }

plat::BOOL CTSaveCtreeCtrl::Create(const RECT& rect, plat::HWND parent) {
  // Set before creation, since Windows sends double-click messages only to windows whose class has
  // this style.
  SetClassStyle(CS_DBLCLKS);
  if (!CreateEx(0, L"SysTreeView32", L"", WS_CHILD | WS_VISIBLE, rect, parent)) return plat::FALSE;
  owner_ = parent;
  edit_ = std::make_unique<CNewFolderEditEx>([this] { EndEdit(false); });
  if (!edit_->Create(kEditStyle, RECT{0, 0, 100, 20}, GetSafeHwnd(), kNameEditId)) return plat::FALSE;
  edit_->SetEditFont(font_);
  edit_->SetLimitText(CNewFolderEditEx::kLimit);
  ShowWindow(edit_->GetSafeHwnd(), SW_HIDE);
  return plat::TRUE;
}

CTSaveCtreeCtrl::Item CTSaveCtreeCtrl::InsertFolderItem(Item parent, const FolderTreeItem& record) {
  const Item item = model_.Insert(parent, record);
  Repaint();
  return item;
}

bool CTSaveCtreeCtrl::GetItemRecord(Item item, FolderTreeItem& record) const {
  const FolderTreeItem* found = model_.Record(item);
  if (found == nullptr) return false;
  record = *found;
  return true;
}

std::wstring CTSaveCtreeCtrl::GetItemId(Item item) const {
  const FolderTreeItem* found = model_.Record(item);
  return found == nullptr ? std::wstring() : found->id;
}

bool CTSaveCtreeCtrl::UpdateItem(Item item, const std::wstring& id, const std::wstring& name) {
  FolderTreeItem* found = model_.Record(item);
  if (found == nullptr) return false;
  found->id = id;
  found->name = name;
  Repaint();
  return true;
}

// Deletes depth first, so each descendant also leaves awaiting_, the selection and the edit. With
// C selected in A > B > C, deleting A moves the selection to B, then A, then A's parent.
void CTSaveCtreeCtrl::DeleteItem(Item item) {
  DeleteChildren(item);
  if (const FolderTreeItem* record = model_.Record(item)) awaiting_.erase(record->id);
  if (item == tempItem_) {
    // Cleared before EndEdit, which then no longer sees this item and cannot delete it a second
    // time.
    tempItem_ = 0;
    EndEdit(false);
  }
  if (selected_ == item) selected_ = model_.Parent(item);
  if (hover_ == item) hover_ = 0;
  model_.Remove(item);
  ScrollTo(firstRow_);
}

void CTSaveCtreeCtrl::DeleteChildren(Item item) {
  // Iterates over a copy, because each DeleteItem changes the model's own list of children.
  for (Item child : std::vector<Item>(model_.Children(item))) DeleteItem(child);
}

std::optional<CTSaveCtreeCtrl::Item> CTSaveCtreeCtrl::FindOpenFolderItem(const std::wstring& id) const {
  auto found = awaiting_.find(id);
  if (found == awaiting_.end()) return std::nullopt;
  return found->second;
}

// Sets the model's open state and the record's flag together; ToggleByUser, when opening, sets
// only the flag.
void CTSaveCtreeCtrl::Expand(Item item, bool open) {
  model_.SetOpen(item, open);
  if (FolderTreeItem* record = model_.Record(item)) record->expanded = open ? 1 : 0;
  ScrollTo(firstRow_);
}

void CTSaveCtreeCtrl::SelectItem(Item item) {
  if (item != 0 && !model_.Has(item)) return;
  selected_ = item;
  EnsureVisible(item);
  Repaint();
}

RECT CTSaveCtreeCtrl::ItemRect(Item item) const {
  const std::optional<int> row = model_.RowOf(item);
  if (!row) return {};
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  // With firstRow_ 3, row 5 spans 52 to 78; a row scrolled off above gets a negative top.
  const int top = (*row - firstRow_) * kItemHeight;
  return RECT{0, top, client.right, top + kItemHeight};
}

CTSaveCtreeCtrl::Item CTSaveCtreeCtrl::HitTest(plat::POINT point) const {
  // Division rounds toward zero, so without this test y = -10 would hit the first visible row.
  if (point.y < 0) return 0;
  const std::vector<Item> rows = model_.Rows();
  // With firstRow_ 3, y = 60 gives 3 + 60 / 26 = row 5. The x position does not matter.
  const std::size_t row = static_cast<std::size_t>(firstRow_ + point.y / kItemHeight);
  return row < rows.size() ? rows[row] : 0;
}

CTSaveCtreeCtrl::Item CTSaveCtreeCtrl::BeginNewFolder(Item parent) {
  // An edit still open is committed first, as there is only one edit control and one tempItem_.
  if (editing_) EndEdit(true);
  FolderTreeItem record;
  record.name = L"NULL";
  tempItem_ = model_.Insert(parent, record);
  if (tempItem_ == 0) return 0;
  // The parent must be open and the scrolling settled before ItemRect is asked; otherwise the new
  // row might have no rectangle or an outdated one.
  Expand(parent, true);
  SelectItem(tempItem_);
  const RECT row = ItemRect(tempItem_);
  const int left = TextLeft(tempItem_) + 14;
  MoveWindow(edit_->GetSafeHwnd(), left, row.top + 2, 160, kItemHeight - 4, plat::TRUE);
  edit_->SetText(kNewFolderName);
  editing_ = true;
  ShowWindow(edit_->GetSafeHwnd(), SW_SHOW);
  SetFocus(edit_->GetSafeHwnd());
  edit_->SetSel(0, -1);
  edit_->ScrollCaret();
  edit_->AutoSize();
  Repaint();
  return tempItem_;
}

void CTSaveCtreeCtrl::FinishNewFolder(Item item, bool created, const std::wstring& id, const std::wstring& name) {
  // The outcome may come after the item was deleted, for example with its parent; it is then
  // dropped.
  if (!model_.Has(item)) return;
  if (created) {
    UpdateItem(item, id, name);
  } else {
    DeleteItem(item);
  }
}

void CTSaveCtreeCtrl::EndEdit(bool commit) {
  if (!editing_) return;
  // Cleared before the edit is hidden: hiding a focused edit raises EN_KILLFOCUS, which calls
  // EndEdit(true) again. The test above stops that call; without it, Escape would commit the name.
  editing_ = false;
  ShowWindow(edit_->GetSafeHwnd(), SW_HIDE);
  const Item item = tempItem_;
  tempItem_ = 0;
  if (!model_.Has(item)) return;
  const std::wstring name = NewFolderName(edit_->GetText());
  const std::wstring parentId = GetItemId(model_.Parent(item));
  // A parent without an id cannot be named to the callback, so the temporary item goes, just as on
  // Escape.
  if (!commit || parentId.empty() || !commit_) return DeleteItem(item);
  // The item shows its new name with an empty id until FinishNewFolder supplies the real one.
  UpdateItem(item, L"", name);
  // Looked up again after the callback, which may already have reported a failure through
  // FinishNewFolder and so removed the item.
  if (!commit_(item, parentId, name) && model_.Has(item)) DeleteItem(item);
}

plat::LRESULT CTSaveCtreeCtrl::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // The edit is a child of the tree, so its notifications arrive here: the control id in the low
  // word, the event in the high word.
  if (message == plat::WM_COMMAND && LOWORD(wParam) == kNameEditId) {
    if (HIWORD(wParam) == EN_KILLFOCUS) EndEdit(true);
    if (HIWORD(wParam) == EN_CHANGE) edit_->AutoSize();
    return 0;
  }
  return Window::WindowProc(message, wParam, lParam);
}

void CTSaveCtreeCtrl::OnPaint(DC& dc) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(client, RGB(255, 255, 255));
  dc.SelectFont(font_);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  const std::vector<Item> rows = model_.Rows();
  for (int row = firstRow_; row < static_cast<int>(rows.size()); ++row) {
    if ((row - firstRow_) * kItemHeight > client.bottom) break;
    DrawItem(dc, rows[static_cast<std::size_t>(row)], row);
  }
  DrawScrollBar(dc, static_cast<int>(rows.size()));
}

void CTSaveCtreeCtrl::DrawItem(DC& dc, Item item, int row) {
  FolderTreeItem& record = *model_.Record(item);
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  const int top = (row - firstRow_) * kItemHeight;
  const int bottom = top + kItemHeight;
  const int left = TextLeft(item);
  if (item == selected_) {
    dc.FillSolidRect(RECT{2, top + 1, client.right - 2, bottom - 1}, kSelection);
  } else if (item == hover_) {
    dc.FillSolidRect(RECT{2, top + 1, client.right - 2, bottom - 1}, kHover);
  }
  if (record.IsFolder()) {
    // The same band, left - 19 to left - 9, is tested in OnLButtonDown; change both together.
    record.glyphLeft = left - 19;
    record.glyphTop = top;
    record.glyphRight = left - 9;
    record.glyphBottom = bottom;
    // A folder without children goes by its record, so it shows as open while its listing is
    // awaited or when the listing was empty. With children, the model decides.
    const bool open = model_.Children(item).empty() ? record.expanded == 1 : model_.IsOpen(item);
    if (const Image* glyph = host_.NamedImage(open ? L"TreeExpandOn" : L"TreeExpandOff")) {
      dc.DrawImage(*glyph, left - 19, top + (kItemHeight - kGlyphSize) / 2);
    }
  }
  if (const Image* icon = host_.ItemIcon(record)) {
    dc.DrawImage(*icon, left - 6, top + (kItemHeight - static_cast<int>(icon->GetHeight())) / 2);
  }
  // The edit lies over this row, so the placeholder name is not drawn.
  if (item == tempItem_ && editing_) return;
  RECT text{left + 15, top, client.right - kScrollWidth, bottom};
  dc.DrawText(record.name, &text, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void CTSaveCtreeCtrl::DrawScrollBar(DC& dc, int rows) {
  const int shown = VisibleRowCount();
  if (rows <= shown || rows == 0) return;
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  const int height = client.bottom;
  // The thumb's share of the height is the share of rows shown, but at least 20 pixels. With
  // height 260, 10 of 40 rows shown and firstRow_ 15, the thumb is 65 high and its top is 195 * 15
  // / 30 = 97.
  const int thumb = std::max(20, height * shown / rows);
  const int top = (height - thumb) * firstRow_ / std::max(1, rows - shown);
  dc.FillSolidRect(RECT{client.right - kScrollWidth, top, client.right - 1, top + thumb}, kScrollThumb);
}

void CTSaveCtreeCtrl::OnLButtonDown(plat::UINT flags, plat::POINT point) {
  // Comes before the hit test: taking the focus from the name edit commits it, which can remove a
  // row and shift those below.
  SetFocus(GetSafeHwnd());
  const Item item = HitTest(point);
  if (item == 0) return Window::OnLButtonDown(flags, point);
  const FolderTreeItem& record = *model_.Record(item);
  const int left = TextLeft(item);
  if (record.IsFolder() && point.x >= left - 19 && point.x <= left - 9) ToggleByUser(item);
  // The owner handles the toggle message at once and may have removed the item.
  if (model_.Has(item)) SelectItem(item);
  Window::OnLButtonDown(flags, point);
}

// The second press of a double click comes here and not to OnLButtonDown, so two quick presses on
// the glyph toggle the folder twice.
void CTSaveCtreeCtrl::OnLButtonDblClk(plat::UINT flags, plat::POINT point) {
  const Item item = HitTest(point);
  if (item != 0 && model_.Record(item)->IsFolder()) ToggleByUser(item);
  Window::OnLButtonDblClk(flags, point);
}

void CTSaveCtreeCtrl::OnMouseMove(plat::UINT flags, plat::POINT point) {
  const Item item = HitTest(point);
  if (item != hover_) {
    hover_ = item;
    Repaint();
  }
  Window::OnMouseMove(flags, point);
}

plat::BOOL CTSaveCtreeCtrl::OnMouseWheel(plat::UINT, short delta, plat::POINT) {
  // A delta of 120 scrolls up three rows, -240 scrolls down six.
  ScrollTo(firstRow_ - delta / 120 * kWheelRows);
  return plat::TRUE;
}

void CTSaveCtreeCtrl::OnKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) {
  // One row less than is visible, so that a page step keeps a row in common with the last view.
  const int page = std::max(1, VisibleRowCount() - 1);
  const FolderTreeItem* record = model_.Record(selected_);
  switch (vk) {
    case VK_UP: return MoveSelection(-1);
    case VK_DOWN: return MoveSelection(1);
    case VK_PRIOR: return MoveSelection(-page);
    case VK_NEXT: return MoveSelection(page);
    // Stepping by the full row count overshoots on purpose; MoveSelection clamps it to the first
    // or last row.
    case VK_HOME: return MoveSelection(-static_cast<int>(model_.Rows().size()));
    case VK_END: return MoveSelection(static_cast<int>(model_.Rows().size()));
    case VK_RIGHT:
      if (record != nullptr && record->IsFolder() && record->expanded == 0) ToggleByUser(selected_);
      return;
    case VK_LEFT:
      if (record != nullptr && record->IsFolder() && record->expanded == 1) return ToggleByUser(selected_);
      if (model_.Parent(selected_) != 0) SelectItem(model_.Parent(selected_));
      return;
    default: Window::OnKeyDown(vk, repeat, flags);
  }
}

void CTSaveCtreeCtrl::OnSize(plat::UINT type, int cx, int cy) {
  Window::OnSize(type, cx, cy);
  // A taller window shows more rows, so the old firstRow_ may now lie past the limit.
  ScrollTo(firstRow_);
}

void CTSaveCtreeCtrl::OnDestroy() {
  // Cleared first, so a focus loss while the edit is destroyed does not commit a name.
  editing_ = false;
  edit_.reset();
  Window::OnDestroy();
}

// Closing takes effect in the model at once; opening changes only the record and leaves the model
// to Expand.
void CTSaveCtreeCtrl::ToggleByUser(Item item) {
  FolderTreeItem& record = *model_.Record(item);
  record.expanded = record.expanded == 1 ? 0 : 1;
  Item handle = item;
  if (record.expanded == 1) {
    // Noted before the message, so that FindOpenFolderItem already works inside the owner's
    // handler.
    NoteOpenFolder(record.id, item);
    // The pointer is to a local, so this must be sent, not posted, and the receiver must copy the
    // handle before it returns.
    plat::SendMessage(owner_, WM_TREE_OPEN_FOLDER, reinterpret_cast<plat::WPARAM>(&handle), 0);
  } else {
    ForgetOpenFolder(record.id);
    model_.SetOpen(item, false);
    plat::SendMessage(owner_, WM_TREE_CLOSE_FOLDER, reinterpret_cast<plat::WPARAM>(&handle), 0);
  }
  ScrollTo(firstRow_);
}

void CTSaveCtreeCtrl::MoveSelection(int rows) {
  const std::vector<Item> shown = model_.Rows();
  if (shown.empty()) return;
  const int at = selected_ == 0 ? 0 : model_.RowOf(selected_).value_or(0);
  const int last = static_cast<int>(shown.size()) - 1;
  // With 10 rows and the selection at row 4, End asks for row 14 and gets row 9.
  SelectItem(shown[static_cast<std::size_t>(std::clamp(at + rows, 0, last))]);
}

void CTSaveCtreeCtrl::ScrollTo(int firstRow) {
  // With 40 rows and 10 visible, firstRow_ may run from 0 to 30; a list that fits stays at 0.
  const int limit = std::max(0, static_cast<int>(model_.Rows().size()) - VisibleRowCount());
  firstRow_ = std::clamp(firstRow, 0, limit);
  Repaint();
}

void CTSaveCtreeCtrl::EnsureVisible(Item item) {
  const std::optional<int> row = model_.RowOf(item);
  if (!row) return;
  if (*row < firstRow_) ScrollTo(*row);
  // Scrolls just far enough: with 10 rows visible, row 15 becomes the last one when firstRow_ is
  // 6.
  if (*row >= firstRow_ + VisibleRowCount()) ScrollTo(*row - VisibleRowCount() + 1);
}

int CTSaveCtreeCtrl::VisibleRowCount() const {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  // Counts whole rows only, 270 / 26 = 10, and never less than 1, so that a tiny window still has
  // a row to scroll by.
  return std::max(1, client.bottom / kItemHeight);
}

// Depth 1 starts at 25 and depth 3 at 25 + 2 * 19 = 63; glyph, icon and name are placed relative
// to this.
int CTSaveCtreeCtrl::TextLeft(Item item) const { return 25 + (model_.Depth(item) - 1) * kIndent; }

void CTSaveCtreeCtrl::Repaint() {
  // Does nothing without a window, so the model may change before creation. No background erase is
  // asked for, as OnPaint fills the whole client area.
  if (GetSafeHwnd() != nullptr) InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}
