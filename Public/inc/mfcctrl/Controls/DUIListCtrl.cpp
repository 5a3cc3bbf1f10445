/*
 * Shows the rows of the address drop list and turns mouse and key input into a choice posted to
 * the requesting window. SetItems replaces the whole content, and hiding the control discards it,
 * so each showing needs a new request. SetScrollOffset turns the host's scroll position into
 * firstRow_ and topOffset_, from which DrawRows and HitRow walk the rows in the same way; a change
 * to one walk must be made in the other too. Keys never scroll the list directly: they ask the
 * host, which owns the position.
 */
#include "mfcctrl/Controls/DUIListCtrl.h"

#include <algorithm>
#include <utility>

#include "Untils/Untils.h"
#include "mfcctrl/Controls/DUIScrollCtrl.h"
#include "mfcctrl/Draw/ImageDraw.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "mfcctrl/Draw/StringTriple.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Keys.h"

using plat::ui::RECT;

namespace {

constexpr const wchar_t* kFormalRoot = L"00019700101000000500";
constexpr const wchar_t* kDraftsRoot = L"00019700101000000502";
constexpr const wchar_t* kFontFace = L"微软雅黑";
constexpr plat::LONG kFontHeight = -12;
// The order matters: IconFor uses the row number of the category list as index, and a plain folder
// list uses the first picture for its rows.
constexpr const wchar_t* kIconNames[] = {L"Adress_Folder_Icon_n.png", L"SideBarPicIcon.png",
                                         L"SideBarVideoIcon.png",      L"SideBarDocIcon.png",
                                         L"SideBarMusicIcon.png",      L"SideBarOtherIcon.png"};

// The root's id may stand anywhere in the id, so longer ids containing it are hidden as well as
// the root itself.
bool UnderHiddenRoot(const std::wstring& id) {
  return id.find(kFormalRoot) != std::wstring::npos || id.find(kDraftsRoot) != std::wstring::npos;
}

std::wstring ProgramImageDir() {
  std::wstring dir;
  if (!Untils::GetModuleDir(dir)) return {};
  return dir + L"/images/MyDocImg";
}

plat::ui::Image LoadOrNull(const std::wstring& path) {
  plat::ui::Image image;
  LoadImageFromFile(path, &image);
  return image;
}

}  // namespace

CDUIListCtrl::CDUIListCtrl() : CDUIListCtrl(ProgramImageDir()) {}

CDUIListCtrl::CDUIListCtrl(const std::wstring& imageDir) { LoadImages(imageDir); }

CDUIListCtrl::~CDUIListCtrl() = default;

void CDUIListCtrl::LoadImages(const std::wstring& dir) {
  // Without a folder the pictures stay as default-constructed images.
  if (dir.empty()) return;
  hotImage_ = LoadOrNull(dir + L"/Tray_MenuItemHot.png");
  for (std::size_t i = 0; i < icons_.size(); ++i) icons_[i] = LoadOrNull(dir + L"/" + kIconNames[i]);
}

void CDUIListCtrl::ReleaseImages() {
  hotImage_ = plat::ui::Image();
  icons_.fill(plat::ui::Image());
}

void CDUIListCtrl::SetItems(tagAddrListParam& request) {
  entries_.clear();
  choiceKind_ = request.kind;
  hotRow_ = 0;
  target_ = request.owner;
  boldIndex_ = request.boldIndex;
  currentId_ = request.id;
  category_ = request.category;
  for (auto& entry : request.entries) {
    // Null entries are dropped here because GetEntry dereferences without a check. Ownership moves
    // to this list, and the request is left without entries.
    if (entry && !UnderHiddenRoot(entry->id)) entries_.push_back(std::move(entry));
  }
  request.entries.clear();
}

// The row shift is zero or negative, being the part of the first row scrolled out above. Position
// 10 gives row 0 shifted by -10; position 50 gives row 2 shifted by 42 - 50 = -8.
void CDUIListCtrl::SetScrollOffset(int position) {
  if (position <= 0) {
    topOffset_ = 0;
    firstRow_ = 0;
  } else if (position < kRowHeight) {
    topOffset_ = -position;
    firstRow_ = 0;
  } else {
    firstRow_ = std::max(1, position / kRowHeight);
    topOffset_ = kRowHeight * firstRow_ - position;
  }
}

void CDUIListCtrl::SetVisible(plat::BOOL visible) {
  CDUIBase::SetVisible(visible);
  // The entries do not outlive the showing, so Choose after hiding finds no row and posts nothing.
  if (!visible) entries_.clear();
}

// Rows are drawn into a buffer of the control's size, which clips the partly shown first
// and last rows to the rectangle.
void CDUIListCtrl::Draw(plat::ui::DC& dc) {
  const int width = rect_.right - rect_.left;
  const int height = rect_.bottom - rect_.top;
  if (!visible_ || width <= 0 || height <= 0) return;
  plat::ui::BufferDC rows(width, height);
  DrawRows(rows, width, height);
  dc.AlphaBlend(rect_.left, rect_.top, width, height, rows, 0, 0, width, height, 255);
}

void CDUIListCtrl::DrawRows(plat::ui::DC& dc, int width, int height) const {
  const plat::ui::Font bold(kFontFace, kFontHeight, plat::ui::FW_BOLD);
  const plat::ui::Font regular(kFontFace, kFontHeight, plat::ui::FW_NORMAL);
  dc.SetTextColor(0);
  dc.SetBkMode(plat::ui::TRANSPARENT);
  // Names start at kTextX of the host; in the buffer that is kTextX - left.
  const int textLeft = kTextX - rect_.left;
  int y = topOffset_;
  for (int r = firstRow_; r < GetCount() && y < height; ++r, y += kRowHeight) {
    // The highlight is painted first, so that icon and text lie on top of it.
    if (r == hotRow_) DrawImageNineGrid(hotImage_, dc, RECT{0, y, width, y + kRowHeight}, 10, 5, 10, 5, false);
    if (const plat::ui::Image* icon = IconFor(r)) dc.DrawImage(*icon, 3, y + 2);
    dc.SelectFont(IsBold(r) ? bold : regular);
    // The right edge is the control's own right edge in buffer coordinates. With left 1 and width
    // 200, the text runs from 34 to 199.
    RECT text{textLeft, y, textLeft + (width - kTextX), y + kRowHeight};
    dc.DrawText(GetEntry(r).name, &text,
                plat::ui::DT_LEFT | plat::ui::DT_VCENTER | plat::ui::DT_SINGLELINE | plat::ui::DT_END_ELLIPSIS |
                    plat::ui::DT_NOPREFIX);
  }
}

const plat::ui::Image* CDUIListCtrl::IconFor(int row) const {
  if (!category_) return &icons_[0];
  // A category row beyond the last icon is drawn without one.
  if (row < 0 || row >= static_cast<int>(icons_.size())) return nullptr;
  return &icons_[static_cast<std::size_t>(row)];
}

bool CDUIListCtrl::IsBold(int row) const {
  const std::wstring& id = GetEntry(row).id;
  // An empty id is ruled out first, otherwise entries without an id would turn bold whenever the
  // request named no current folder.
  return (!id.empty() && id == currentId_) || row == boldIndex_;
}

// Rows are tested from the partly hidden first one on. With the rectangle's top at 0, first row 2
// and shift -8, row 2 covers y up to 12 and row 3 starts at 13.
int CDUIListCtrl::HitRow(int x, int y) const {
  if (!plat::ui::PtInRect(rect_, plat::POINT{x, y})) return -1;
  int top = rect_.top + topOffset_;
  for (int r = firstRow_; r < GetCount() && top < rect_.bottom; ++r, top += kRowHeight) {
    if (y >= top && y < top + kRowHeight) return r;
  }
  return -1;
}

void CDUIListCtrl::OnMouseMove(int x, int y) {
  const int row = HitRow(x, y);
  // Off the rows the last hot row stays, so the keyboard carries on from there.
  if (row < 0 || row == hotRow_) return;
  hotRow_ = row;
  Invalidate();
}

void CDUIListCtrl::OnLButtonUp(int x, int y) {
  const int row = HitRow(x, y);
  if (row < 0) return;
  hotRow_ = row;
  Choose(row);
}

void CDUIListCtrl::OnKey(plat::UINT key) {
  if (key == plat::ui::VK_DOWN) {
    // In an empty list the limit is -1, so the hot row stays at 0.
    if (hotRow_ < GetCount() - 1) ++hotRow_;
  } else if (key == plat::ui::VK_UP) {
    if (hotRow_ > 0) --hotRow_;
  } else {
    if (key == plat::ui::VK_RETURN) Choose(hotRow_);
    return;
  }
  BringHotRowIntoView();
}

void CDUIListCtrl::BringHotRowIntoView() {
  const int rowTop = kRowHeight * hotRow_;
  const int position = scrollBar_ ? scrollBar_->GetPos() : 0;
  const int height = rect_.bottom - rect_.top;
  if (rowTop >= position && height + position >= kRowHeight + rowTop) {
    Invalidate();
    return;
  }
  // Scrolls by the least that shows the whole row: a row above goes to the top edge, one below to
  // the bottom edge. With height 210, position 0 and hot row 10, the wanted position is 210 + 21 -
  // 210 = 21.
  const int wanted = rowTop >= position ? rowTop + kRowHeight - height : rowTop;
  // Sent rather than posted, so the host has handled the new position before the repaint is
  // requested.
  if (owner_) plat::SendMessage(owner_, WM_ADDR_LIST_SCROLL, static_cast<plat::WPARAM>(wanted), 0);
  Invalidate();
}

void CDUIListCtrl::Choose(int index) {
  // The owner's window may have been destroyed since the request, and the hot row may not exist in
  // an empty list.
  if (!target_ || !plat::IsWindow(target_) || index < 0 || index >= GetCount()) return;
  const AddrListEntry& entry = GetEntry(index);
  // The receiver adopts the record by the type agreed for the kind, so type and kind must change
  // together. Each record is a copy, because the list may drop its entries before the message is
  // read.
  switch (choiceKind_) {
    case 0:
      plat::PostOwnedMessage(target_, WM_ADDR_NAVIGATE, std::make_unique<AddrChoicePair>(entry.id, entry.name));
      break;
    case 1:
      // The name goes last here, after the third text, unlike the order in AddrListEntry.
      plat::PostOwnedMessage(target_, WM_ADDR_NAVIGATE,
                             std::make_unique<StringTriple>(StringTriple{entry.id, entry.third, entry.name}));
      break;
    case 2:
      plat::PostOwnedMessage(target_, WM_ADDR_NAVIGATE, std::make_unique<AddrListEntry>(entry));
      break;
    default:
      break;
  }
}
