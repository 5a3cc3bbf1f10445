/*
 * Keeps the contact rows as a two-level tree and flattens it into a list of shown rows whenever it
 * paints, scrolls or looks up a point, so a row's top is its index in that list times the row
 * height, less the scroll offset. A click goes from that index to the handler for the row's kind,
 * which checks the owner's limit before ticking, mirrors the tick between frequent and contact
 * rows of the same number, and posts a copy of the record to the owner. Rows must be added in
 * display order, because a contact goes under the group added last.
 */
#include "ShareDialogs/CUserTreeCtrl.h"

#include <algorithm>

#include "plat/Folders.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/DC.h"
#include "plat/ui/Font.h"
#include "plat/ui/GdiObjects.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using plat::ui::RECT;

namespace {

constexpr plat::UINT_PTR kLoadingTimer = 1;
// The constructor of Images loads exactly this many pictures and OnTimer wraps at it, which keeps
// the frame index in range; at 100 ms a frame one turn takes 1.2 seconds.
constexpr int kFrames = 12;
constexpr int kBox = 15;
constexpr int kTextRight = 300;
constexpr int kMemberLimit = 200;
constexpr int kRecipientLimit = 50;
const wchar_t* const kMemberNotice = L"成员人数超过200，请重新选择";
const wchar_t* const kRecipientNotice = L"分享的邮箱或手机数超过50，请重新选择";
constexpr plat::ui::COLORREF kBorder = plat::ui::RGB(217, 217, 217);
constexpr plat::ui::COLORREF kGrey = plat::ui::RGB(131, 131, 131);

plat::ui::Image LoadPicture(const std::string& name) {
  plat::ui::Image image;
  image.Load(plat::ProgramDir() + "/images/MyDocImg/" + name);
  return image;
}

// A row of that kind: a group by its id, a contact by its group and number, others by number.
bool Same(const tagContactItem& item, int kind, int groupId, const std::wstring& number) {
  if (item.kind != kind) return false;
  if (kind == kRowGroup) return item.groupId == groupId;
  return item.number == number && (kind != kRowContact || item.groupId == groupId);
}

// The right and bottom edges are outside, so a box of 15 pixels covers exactly 15 positions each
// way.
bool Inside(const RECT& r, plat::POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

struct CUserTreeCtrl::Images {
  plat::ui::Image hover = LoadPicture("DetailMouseOn.png");
  plat::ui::Image selected = LoadPicture("DetailMouseSelected.png");
  plat::ui::Image checked = LoadPicture("checked.png");
  plat::ui::Image unchecked = LoadPicture("check.png");
  plat::ui::Image user = LoadPicture("User.png");
  plat::ui::Image collapsed = LoadPicture("Tree_Add.png");
  plat::ui::Image expanded = LoadPicture("Tree_Sub.png");
  plat::ui::Image empty = LoadPicture("seco.png");
  std::vector<plat::ui::Image> frames;
  Images() {
    for (int i = 1; i <= kFrames; ++i) frames.push_back(LoadPicture("Loading/" + std::to_string(i) + ".png"));
  }
};

CUserTreeCtrl::CUserTreeCtrl(std::function<void(const std::wstring&)> notice) : notice_(std::move(notice)) {}

// Destroys the window here, while the members its message handlers use still exist; they are gone
// by the time the base destructor runs.
CUserTreeCtrl::~CUserTreeCtrl() { DestroyWindow(); }

bool CUserTreeCtrl::Create(plat::HWND parent, const RECT& rect) {
  // Loaded before the window exists, since OnPaint uses images_ without a null check.
  LoadImages();
  return CreateEx(0, L"SysTreeView32", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE, rect, parent) != plat::FALSE;
}

void CUserTreeCtrl::LoadImages() {
  if (!images_) images_ = std::make_unique<Images>();
}

// Restarts the animation at its first frame. While loading is on, OnPaint draws just that frame
// and OnLButtonDown ignores clicks, but the rows stay as they are.
void CUserTreeCtrl::SetLoading(bool on) {
  loading_ = on;
  frame_ = 0;
  if (on) {
    plat::SetTimer(GetSafeHwnd(), kLoadingTimer, 100);
  } else {
    plat::KillTimer(GetSafeHwnd(), kLoadingTimer);
  }
  Repaint();
}

void CUserTreeCtrl::OnTimer(plat::UINT_PTR id) {
  if (id != kLoadingTimer) return Window::OnTimer(id);
  frame_ = (frame_ + 1) % kFrames;
  Repaint();
}

void CUserTreeCtrl::Repaint() {
  // The background need not be erased, because OnPaint fills the whole client area itself. The
  // null check lets callers change rows before Create.
  if (GetSafeHwnd() != nullptr) plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void CUserTreeCtrl::Clear() {
  roots_.clear();
  currentGroup_ = -1;
  scroll_ = 0;
  // Both point into the rows just deleted, so they must be reset together with them.
  hovered_ = selected_ = nullptr;
}

void CUserTreeCtrl::AddRow(const tagContactItem& item) {
  // Appending can reallocate a vector and move its rows, which would leave these pointers
  // dangling; adding a row therefore drops the highlight and the selection.
  hovered_ = selected_ = nullptr;
  Row row{item, false, true, {}};
  // The current group is held as an index rather than a pointer, so it stays valid when roots_
  // grows.
  if (item.kind == kRowContact && currentGroup_ >= 0) {
    roots_[static_cast<std::size_t>(currentGroup_)].children.push_back(std::move(row));
    return;
  }
  roots_.push_back(std::move(row));
  if (item.kind == kRowGroup) currentGroup_ = static_cast<int>(roots_.size()) - 1;
}

// Lists the rows from top to bottom, leaving out the children of collapsed groups: a header, one
// frequent contact and a group of two give 5 rows, or 3 with the group collapsed. The pointers
// hold until the next AddRow or Clear. The const_cast lets const lookups share this list with the
// click handlers, which change rows through it.
std::vector<CUserTreeCtrl::Shown> CUserTreeCtrl::ShownRows() const {
  std::vector<Shown> shown;
  for (const Row& root : roots_) {
    Row* row = const_cast<Row*>(&root);
    shown.push_back({row, nullptr});
    if (root.item.kind != kRowGroup || !root.expanded) continue;
    for (Row& child : row->children) shown.push_back({&child, row});
  }
  return shown;
}

int CUserTreeCtrl::ClientHeight() const {
  RECT client{};
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  return client.bottom - client.top;
}

void CUserTreeCtrl::ScrollBy(int pixels) {
  const int content = static_cast<int>(ShownRows().size()) * kRowHeight;
  // The inner max keeps the upper bound from going below the lower one, as clamp requires, when
  // the content is shorter than the window. Twenty rows are 500 pixels, so a client 300 high
  // scrolls from 0 to 200.
  scroll_ = std::clamp(scroll_ + pixels, 0, std::max(0, content - ClientHeight()));
  Repaint();
}

plat::BOOL CUserTreeCtrl::OnMouseWheel(plat::UINT, short delta, plat::POINT) {
  // One notch up is a delta of 120 and gives -75 pixels, three rows towards the top.
  ScrollBy(-delta / 120 * 3 * kRowHeight);
  return plat::TRUE;
}

bool CUserTreeCtrl::BoxHit(plat::POINT point, int left, int top) {
  // These offsets must match where PaintRow draws a group's box. With left 2 the box spans x 9 to
  // 23.
  return Inside(RECT{left + 7, top + 4, left + 7 + kBox, top + 4 + kBox}, point);
}

void CUserTreeCtrl::OnLButtonDown(plat::UINT, plat::POINT point) {
  if (loading_) return;
  const std::vector<Shown> shown = ShownRows();
  // With scroll_ at 30, a click at y 50 gives 80 / 25, row 3, whose top is then 75 - 30 = 45.
  // Negative y is refused apart, because integer division would round a small one to row 0.
  const int index = (point.y + scroll_) / kRowHeight;
  if (point.y < 0 || index >= static_cast<int>(shown.size())) return;
  Click(shown[static_cast<std::size_t>(index)], point, index * kRowHeight - scroll_);
  Repaint();
}

void CUserTreeCtrl::Click(const Shown& shown, plat::POINT point, int top) {
  Row& row = *shown.row;
  switch (row.item.kind) {
    case kRowGroup:
      ClickGroup(row, BoxHit(point, 2, top));
      break;
    case kRowContact:
      ClickContact(shown);
      break;
    case kRowFrequent:
      ClickFrequent(row);
      break;
    default:
      return;
  }
  // Reached even when the limit refused the tick, so the clicked row is still highlighted; spacer
  // and header rows return earlier.
  selected_ = &row.item;
}

void CUserTreeCtrl::ClickGroup(Row& group, bool onBox) {
  if (!onBox) {
    group.expanded = !group.expanded;
    // Collapsing shortens the content, so the offset is clamped again to keep the view from ending
    // up past the last row.
    ScrollBy(0);
    return;
  }
  // Checked before anything changes, so a refusal leaves the group, its contacts and the frequent
  // rows as they were. Unticking skips the limit.
  if (!group.checked && LimitReached(static_cast<int>(group.children.size()))) return;
  SetRowCheck(group, nullptr, !group.checked);
  for (const Row& child : group.children) SetFrequentCheck(child.item, group.checked);
  // One message carries the group's own record; its contacts are not posted one by one.
  Tell(group);
}

void CUserTreeCtrl::ClickContact(const Shown& shown) {
  Row& row = *shown.row;
  if (!row.checked && LimitReached(1)) return;
  // Passing the group lets its tick follow from its contacts after this change.
  SetRowCheck(row, shown.group, !row.checked);
  SetFrequentCheck(row.item, row.checked);
  Tell(row);
}

void CUserTreeCtrl::ClickFrequent(Row& row) {
  if (!row.checked && LimitReached(1)) return;
  row.checked = !row.checked;
  // The frequent row's record must carry the contact's group id as well as its number to find the
  // matching contact row.
  SetContactCheck(row.item, row.checked);
  Tell(row);
}

bool CUserTreeCtrl::LimitReached(int adding) {
  int count = 0;
  const plat::UINT query = mode_ == 0 ? WM_MEMBER_COUNT : WM_RECIPIENT_COUNT;
  // Must be sent, not posted: the owner writes through a pointer to this local variable, which has
  // to be alive until it answers. Without an owner the count stays 0.
  if (owner_ != nullptr) plat::SendMessage(owner_, query, reinterpret_cast<plat::WPARAM>(&count), 0);
  const int limit = mode_ == 0 ? kMemberLimit : kRecipientLimit;
  // Reaching the limit exactly is allowed: in mode 1, 48 recipients plus 2 pass, while 48 plus 3
  // show the notice.
  if (count + adding <= limit) return false;
  if (notice_) notice_(mode_ == 0 ? kMemberNotice : kRecipientNotice);
  return true;
}

// The owner gets its own copy: the tree may rebuild its rows before the post is handled.
void CUserTreeCtrl::Tell(const Row& row) {
  if (owner_ == nullptr) return;
  auto* copy = new tagContactItem(row.item);
  if (plat::PostMessage(owner_, WM_CONTACT_CHECK, row.checked ? 1 : 0, reinterpret_cast<plat::LPARAM>(copy)) ==
      plat::FALSE) {
    // A failed post has no receiver to free the copy, so it is freed here.
    delete copy;
  }
}

// Ticks downwards to the children, then recomputes the parent. A group is ticked just while all
// its contacts are: in a group of three, ticking the last unticked one ticks the group, and
// unticking one clears it.
void CUserTreeCtrl::SetRowCheck(Row& row, Row* group, bool checked) {
  row.checked = checked;
  for (Row& child : row.children) child.checked = checked;
  if (group == nullptr) return;
  group->checked = std::all_of(group->children.begin(), group->children.end(), [](const Row& r) { return r.checked; });
}

// Walks the stored tree instead of ShownRows, so contacts in collapsed groups are found too.
void CUserTreeCtrl::SetContactCheck(const tagContactItem& item, bool checked) {
  auto same = [&](const Row& row) {
    return row.item.kind == kRowContact && row.item.groupId == item.groupId && row.item.number == item.number;
  };
  for (Row& root : roots_) {
    if (root.item.kind == kRowGroup) {
      for (Row& child : root.children) {
        if (!same(child)) continue;
        SetRowCheck(child, &root, checked);
        return Repaint();
      }
    } else if (same(root)) {
      SetRowCheck(root, nullptr, checked);
      return Repaint();
    }
  }
}

void CUserTreeCtrl::SetFrequentCheck(const tagContactItem& item, bool checked) {
  for (Row& root : roots_) {
    if (root.item.kind == kRowFrequent && root.item.number == item.number) root.checked = checked;
  }
  Repaint();
}

bool CUserTreeCtrl::IsChecked(int kind, int groupId, const std::wstring& number) const {
  for (const Shown& shown : ShownRows()) {
    if (Same(shown.row->item, kind, groupId, number)) return shown.row->checked;
  }
  return false;
}

RECT CUserTreeCtrl::RowRect(int kind, int groupId, const std::wstring& number) const {
  const std::vector<Shown> shown = ShownRows();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (!Same(shown[i].row->item, kind, groupId, number)) continue;
    const int top = static_cast<int>(i) * kRowHeight - scroll_;
    // A row cut off at either edge counts as not shown: with scroll_ at 30, row 1 has its top at
    // -5 and gives an empty rectangle.
    if (top < 0 || top + kRowHeight > ClientHeight()) return {};
    return RECT{2, top, 280, top + kRowHeight - 1};
  }
  return {};
}

void CUserTreeCtrl::OnMouseMove(plat::UINT, plat::POINT point) {
  const std::vector<Shown> shown = ShownRows();
  const int index = (point.y + scroll_) / kRowHeight;
  const tagContactItem* now =
      point.y >= 0 && index < static_cast<int>(shown.size()) ? &shown[static_cast<std::size_t>(index)].row->item : nullptr;
  // Repaints on a change of row, not on each mouse move.
  if (now == hovered_) return;
  hovered_ = now;
  Repaint();
}

void CUserTreeCtrl::OnPaint(plat::ui::DC& dc) {
  RECT client{};
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  dc.FillRect(client, plat::ui::CreateSolidBrush(plat::ui::RGB(255, 255, 255)));
  if (loading_) {
    const plat::ui::Image& frame = images_->frames[static_cast<std::size_t>(frame_)];
    dc.DrawImage(frame, client.right / 2 - 16, client.bottom / 2 - 16);
    return;
  }
  dc.SelectFont(plat::ui::Font(L"微软雅黑", 18));
  dc.SetBkMode(plat::ui::TRANSPARENT);
  const std::vector<Shown> shown = ShownRows();
  // Turns true at the first group or contact row painted, so the separator is drawn at most once,
  // above that row; if it stays false, PaintEmpty fills the space below the rows.
  bool lined = false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int top = static_cast<int>(i) * kRowHeight - scroll_;
    if (top >= client.bottom) break;
    if (top + kRowHeight <= 0) continue;
    const RECT rect{2, top, client.right - 2, top + kRowHeight - 1};
    const int kind = shown[i].row->item.kind;
    // A row at the top edge has nothing above it to separate. This also keeps the line away when
    // the list is scrolled, as the first row painted then starts at 0 or above.
    if (!lined && (kind == kRowGroup || kind == kRowContact) && top > 7) {
      dc.SelectPen(plat::ui::CreatePen(plat::ui::PS_SOLID, 1, kBorder));
      dc.MoveTo(10, top - 1);
      dc.LineTo(rect.right - 10, top - 1);
    }
    lined = lined || kind == kRowGroup || kind == kRowContact;
    PaintRow(dc, shown[i], rect);
  }
  if (!lined) PaintEmpty(dc, RECT{0, static_cast<int>(shown.size()) * kRowHeight, client.right, client.bottom});
}

void CUserTreeCtrl::PaintRow(plat::ui::DC& dc, const Shown& shown, const RECT& rect) {
  const Row& row = *shown.row;
  if (&row.item == selected_) {
    dc.DrawImage(images_->selected, rect);
  } else if (&row.item == hovered_ && row.item.kind != kRowSpacer && row.item.kind != kRowHeader) {
    dc.DrawImage(images_->hover, rect);
  }
  dc.SetTextColor(plat::ui::RGB(55, 55, 55));
  const plat::ui::Image& box = row.checked ? images_->checked : images_->unchecked;
  RECT text = rect;
  switch (row.item.kind) {
    case kRowHeader:
      text.left += 7;
      dc.DrawText(L"常用联系人", &text, plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_NOPREFIX);
      return;
    case kRowFrequent:
    case kRowGroup: {
      dc.DrawImage(box, rect.left + 7, rect.top + 4);
      text.left += 27;
      text.right = kTextRight;
      break;
    }
    case kRowContact: {
      // The indented box needs no hit test of its own, since a click anywhere on a contact row
      // toggles it.
      const int indent = shown.group != nullptr && showGroups_ ? 20 : 0;
      dc.DrawImage(box, rect.left + 7 + indent, rect.top + 4);
      dc.DrawImage(images_->user, rect.left + 29 + indent, rect.top + 3);
      text.left += 50 + indent;
      text.right = kTextRight;
      break;
    }
    default:
      return;
  }
  dc.DrawText(row.item.name, &text,
              plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_NOPREFIX | plat::ui::DT_END_ELLIPSIS);
  if (row.item.kind == kRowGroup && !row.children.empty()) {
    // DT_CALCRECT changes the rectangle it is given, so the name is measured in a copy. A name 60
    // pixels wide starting at 29 ends at 89 and puts the sign at 96; a long name stops it at 304.
    RECT measure = text;
    dc.DrawText(row.item.name, &measure, plat::ui::DT_SINGLELINE | plat::ui::DT_NOPREFIX | plat::ui::DT_CALCRECT);
    const int x = std::min(measure.right + 3, kTextRight) + 4;
    dc.DrawImage(row.expanded ? images_->expanded : images_->collapsed, x, rect.top + 9);
  }
}

void CUserTreeCtrl::PaintEmpty(plat::ui::DC& dc, const RECT& area) {
  if (loadFailed_) {
    RECT text = area;
    dc.SetTextColor(kGrey);
    dc.DrawText(L"联系人加载失败，请稍后再试", &text,
                plat::ui::DT_SINGLELINE | plat::ui::DT_CENTER | plat::ui::DT_VCENTER | plat::ui::DT_NOPREFIX);
    return;
  }
  const plat::ui::Image& empty = images_->empty;
  // Centres the picture in the area, whose left edge is 0: between top 50 and bottom 350, a
  // picture 100 high starts at 150.
  dc.DrawImage(empty, (area.right - static_cast<int>(empty.GetWidth())) / 2, area.top + (area.bottom - area.top - static_cast<int>(empty.GetHeight())) / 2);
}
