/*
 * Keeps the folder rows in rows_ and flattens them into visible_, which the mouse handlers index
 * by row number. A record handed in changes rows_ first, then visible_ is rebuilt, the window
 * repainted and the summary recomputed. Two timers advance the animation frames and stop
 * themselves once no entry is in their state. Hit testing turns a pointer position into a button
 * code, which the move handler uses for tips and the click handler for commands.
 */
#include "BkListCtrl/CBkListCtrl.h"

#include <algorithm>

#include "BkListCtrl/BkListTexts.h"
#include "BkListCtrl/IBkCommand.h"
#include "BkListCtrl/IBkListHost.h"
#include "Untils/Untils.h"
#include "plat/Text.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"

using plat::ui::RECT;

namespace {

const std::vector<int> kWidths{180, 155, 190};

std::vector<CBkListCtrl::FailRow> FailRows(const std::list<BackupFailItem>& items) {
  std::vector<CBkListCtrl::FailRow> rows;
  for (const BackupFailItem& item : items) rows.push_back({item, {}});
  return rows;
}

// Both ends are excluded: for low 120 and high 136, the values 121 to 135 are inside.
bool Inside(int value, int low, int high) { return value > low && value < high; }

}  // namespace

CBkListCtrl::CBkListCtrl(IBkListHost& host) : host_(host) {}

// The window goes here, while the members that its message handlers use still exist.
CBkListCtrl::~CBkListCtrl() { DestroyWindow(); }

void CBkListCtrl::Init(const plat::ui::LOGFONT& font) {
  SetRowCount(0, kWidths);
  tooltip_.Create(GetSafeHwnd(), font);
  LoadImages();
}

void CBkListCtrl::LoadImages() {
  Untils::GetModuleDir(imageFolder_);
  imageFolder_ += L"/images/BkImage/";
  const std::string folder = plat::ToUtf8(imageFolder_);
  const std::pair<plat::ui::Image*, const char*> pictures[] = {
      {&expand_, "expand.png"},   {&complete_, "complete.png"},     {&pause_, "pause.png"},
      {&delete_, "delete.png"},   {&deleteHot_, "delete_h.png"},    {&start_, "start.png"},
      {&startHot_, "start_h.png"}, {&suspend_, "suspend.png"},       {&suspendHot_, "suspend_h.png"},
      {&modify_, "modify.png"},   {&modifyHot_, "modify_h.png"},    {&toLocal_, "ToLocal_n.png"},
      {&toLocalHot_, "ToLocal_h.png"},
  };
  for (const auto& [image, file] : pictures) image->Load(folder + file);
  search_.Load(imageFolder_ + L"search.gif");
  backup_.Load(imageFolder_ + L"backup.gif");
  // One picture sets the size used for centring and hit testing; if it did not load, the 16 by 16
  // default stays.
  if (!complete_.IsNull()) {
    iconWidth_ = static_cast<int>(complete_.GetWidth());
    iconHeight_ = static_cast<int>(complete_.GetHeight());
  }
}

void CBkListCtrl::ReleaseAnimations() {
  search_ = CLoadingPicture();
  backup_ = CLoadingPicture();
  empty_ = plat::ui::Image();
}

// The pointer leads into a std::list, so it survives adding or removing other rows, but not the
// removal of its own row.
const CBkListCtrl::DirRow* CBkListCtrl::FindRow(const std::wstring& path) const {
  for (const DirRow& row : rows_)
    if (row.dir.strLocalPath == path) return &row;
  return nullptr;
}

void CBkListCtrl::AddItem(std::unique_ptr<tagBackupDirNotify> record) {
  if (!record) return;
  DirRow row;
  // The failures are copied out before the record is moved into the row; in the other order this
  // would read a moved-from list.
  row.fails = FailRows(record->listFailItem);
  row.dir = std::move(*record);
  rows_.push_back(std::move(row));
  RebuildRows();
  Repaint();
  ReportOverallState();
}

void CBkListCtrl::UpdateItem(std::unique_ptr<tagBackupDirNotify> record) {
  if (!record) return;
  // Runs before the row search, so the entry is noted even when no row has the record's path.
  // Entries are matched by strDirName, rows by strLocalPath.
  NoteAnimation(record->strDirName, record->nShowState);
  for (DirRow& row : rows_) {
    if (row.dir.strLocalPath != record->strLocalPath) continue;
    row.dir.strBackupTime = record->strBackupTime;
    row.dir.nShowState = record->nShowState;
    // In other states, or with a negative count, the row keeps its last count: a row at 12 stays
    // at 12 through a state 3 record.
    if ((record->nShowState == 4 || record->nShowState == 2) && record->nRemainCount >= 0)
      row.dir.nRemainCount = record->nRemainCount;
    row.dir.listFailItem = record->listFailItem;
    // Replacing the vector frees the old FailRows that visible_ may still point to, so RebuildRows
    // must run before visible_ is read again. The row's expanded flag is left as it was.
    row.fails = FailRows(record->listFailItem);
    break;
  }
  RebuildRows();
  Repaint();
  ReportOverallState();
}

void CBkListCtrl::RemoveItem(std::unique_ptr<tagBackupDirNotify> record) {
  if (!record) return;
  std::erase_if(animations_, [&](const Animation& a) { return a.name == record->strDirName; });
  // Until the rebuild below, visible_ may still hold pointers to the erased rows.
  rows_.remove_if([&](const DirRow& row) { return row.dir.strLocalPath == record->strLocalPath; });
  RebuildRows();
  Repaint();
  ReportOverallState();
}

void CBkListCtrl::NoteAnimation(const std::wstring& name, int state) {
  auto found = std::find_if(animations_.begin(), animations_.end(), [&](const Animation& a) { return a.name == name; });
  if (found != animations_.end())
    found->state = state;
  else
    animations_.push_back({name, state});
  StartAnimation(state);
}

void CBkListCtrl::StartAnimation(int state) {
  // For states other than 3 this binds backupIdle_, which is harmless because the next line leaves
  // for anything but 3 and 4. The flag also keeps a running timer from being set again by each new
  // record.
  bool& idle = state == 3 ? searchIdle_ : backupIdle_;
  if ((state != 3 && state != 4) || !idle) return;
  idle = false;
  plat::SetTimer(GetSafeHwnd(), state == 3 ? kSearchTimer : kBackupTimer, kAnimationMs);
}

void CBkListCtrl::OnTimer(plat::UINT_PTR id) {
  if (id != kBackupTimer && id != kSearchTimer) {
    CListCtrlBase::OnTimer(id);
    return;
  }
  const int state = id == kSearchTimer ? 3 : 4;
  const bool any = std::any_of(animations_.begin(), animations_.end(), [&](const Animation& a) { return a.state == state; });
  // A folder going from 3 to 4 leaves the search timer without entries, so its next tick ends it.
  // Marking it idle lets StartAnimation set it again later.
  if (!any) {
    (id == kSearchTimer ? searchIdle_ : backupIdle_) = true;
    plat::KillTimer(GetSafeHwnd(), id);
  }
  int& frame = id == kSearchTimer ? searchFrame_ : backupFrame_;
  // Frames run from 0 to 4 and wrap, so 4 is followed by 0.
  frame = (frame + 1) % 5;
  Repaint();
}

// Must follow every change to rows_, to a fails vector or to expanded, since visible_ holds raw
// pointers into them. An expanded folder with 3 failures takes 4 rows, a collapsed one takes 1.
// The name rectangles are emptied because rows may have moved; until they are measured again no
// name can be hit.
void CBkListCtrl::RebuildRows() {
  visible_.clear();
  for (DirRow& row : rows_) {
    row.nameRect = {};
    visible_.push_back({&row, nullptr});
    for (FailRow& fail : row.fails) {
      fail.nameRect = {};
      if (row.expanded) visible_.push_back({&row, &fail});
    }
  }
  SetRowCount(static_cast<int>(visible_.size()), kWidths);
}

void CBkListCtrl::ReportOverallState() {
  std::vector<int> states;
  for (const DirRow& row : rows_) states.push_back(row.dir.nShowState);
  const int state = BkOverallState(states);
  // reported_ holds the list's own code, 8 for none, while the host is given 7. As it starts at 8,
  // a list that is still empty reports nothing.
  if (state == reported_) return;
  reported_ = state;
  host_.ReportOverallState(state == 8 ? 7 : state);
}

void CBkListCtrl::Repaint() {
  if (GetSafeHwnd() != nullptr) plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

// Content coordinates do not change with scrolling, so stored name rectangles stay valid. With a
// header of 30 and a scroll position of 100, client y 50 becomes 120.
plat::POINT CBkListCtrl::ToContent(plat::POINT point) const { return {point.x, point.y + VertPos() - HeaderHeight()}; }

RECT CBkListCtrl::ToContent(const RECT& rect) const {
  return plat::ui::OffsetRect(rect, 0, VertPos() - HeaderHeight());
}

int CBkListCtrl::IconTop(const RECT& cell) const { return cell.top + (RowHeight() - iconHeight_) / 2; }

// The code counts only when the result is true, as the failed-file branch sets it before testing.
// That branch ignores the column: the move handler has already left for columns below 2, and the
// click handler tests for column 2 itself.
bool CBkListCtrl::HitTestButton(plat::POINT point, const Visible& row, int column, const RECT& cell, int* code) const {
  if (row.fail != nullptr) {
    *code = kBkToLocal;
    return Inside(point.x, cell.left + 150, cell.left + 150 + iconWidth_) && Inside(point.y, cell.top + 5, cell.bottom - 5);
  }
  const int state = row.dir->dir.nShowState;
  const plat::POINT content = ToContent(point);
  // For a partly failed folder, the area left of kExpandLimitX beside the name toggles the
  // failures: with a name from 40 to 100, x 30 and 300 hit and 60 does not. This comes before the
  // column test, so it also covers the start of the state column.
  if (state == 0 && (content.x < row.dir->nameRect.left || content.x >= row.dir->nameRect.right) &&
      point.x < kExpandLimitX) {
    *code = kBkExpand;
    return true;
  }
  if (column != 2) return false;
  // The icon's vertical band: in a row 40 high with a 16 high icon the margin is 12, so offsets 12
  // to 28 from the top pass.
  const int margin = (RowHeight() - iconHeight_) / 2;
  if (point.y - cell.top < margin || cell.bottom - point.y < margin) return false;
  for (int position = 0; position < 3; ++position) {
    const int left = cell.left + 120 + 30 * position;
    if (!Inside(point.x, left, left + iconWidth_)) continue;
    *code = BkButtonAt(state, position);
    return *code != kBkNone;
  }
  return false;
}

void CBkListCtrl::OnCellMouseMove(int row, int column, plat::POINT point, const RECT& cell) {
  // Cleared first, so each early return below leaves no hand cursor behind.
  cursor_ = nullptr;
  tooltip_.m_nHold = 0;
  if (row < 0 || row >= static_cast<int>(visible_.size())) return;
  const Visible& hit = visible_[static_cast<std::size_t>(row)];
  const plat::POINT content = ToContent(point);
  const RECT& name = hit.fail != nullptr ? hit.fail->nameRect : hit.dir->nameRect;
  if (column < 2) {
    if (plat::ui::PtInRect(name, content)) cursor_ = plat::ui::LoadCursor(nullptr, plat::ui::IDC_HAND);
    return;
  }
  int code = kBkNone;
  if (HitTestButton(point, hit, column, cell, &code)) {
    // The tip is shown when the code changes, not on every move over the same button; tipShown_
    // carries the answer to the later moves.
    if (code != button_) {
      const std::wstring tip = BkButtonTip(code);
      tipShown_ = !tip.empty();
      if (tipShown_) tooltip_.Show(tip, cell.left, cell.top, cell.right, cell.bottom);
      button_ = code;
    }
    if (tipShown_) {
      cursor_ = plat::ui::LoadCursor(nullptr, plat::ui::IDC_HAND);
      Repaint();
    }
    return;
  }
  if (button_ != kBkNone) Repaint();
  button_ = kBkNone;
}

void CBkListCtrl::OnHoverRowChanged(int row, int column, plat::POINT, const RECT& cell) {
  if (column != 0 || row < 0 || row >= static_cast<int>(visible_.size())) return;
  const Visible& hit = visible_[static_cast<std::size_t>(row)];
  tooltip_.Show(hit.fail != nullptr ? hit.fail->item.path : hit.dir->dir.strLocalPath, cell.left, cell.top, cell.right,
                cell.bottom);
}

void CBkListCtrl::OnCellLButtonDown(int, int, plat::POINT, const RECT&) { tooltip_.m_nHold = 1; }

void CBkListCtrl::OnCellsMouseLeave() {
  tipShown_ = false;
  cursor_ = nullptr;
  if (button_ != kBkNone) {
    button_ = kBkNone;
    Repaint();
  }
}

void CBkListCtrl::OnCellClick(int row, int column, plat::POINT point, const RECT& cell) {
  if (command_ == nullptr || row < 0 || row >= static_cast<int>(visible_.size())) return;
  // Entry and path are copies, because expanding clears visible_ and a command could lead to the
  // row being changed or removed while the path is still in use.
  const Visible hit = visible_[static_cast<std::size_t>(row)];
  const std::wstring path = hit.fail != nullptr ? hit.fail->item.path : hit.dir->dir.strLocalPath;
  const RECT& name = hit.fail != nullptr ? hit.fail->nameRect : hit.dir->nameRect;
  // The name is tested before the buttons, so a click on it opens the location and does nothing
  // else.
  if (plat::ui::PtInRect(name, ToContent(point))) {
    host_.ShowInFolder(path);
    return;
  }
  int code = kBkNone;
  if (!HitTestButton(point, hit, column, cell, &code)) return;
  switch (code) {
    case kBkExpand:
      hit.dir->expanded = !hit.dir->expanded;
      RebuildRows();
      Repaint();
      return;
    case kBkRemove:
      command_->CancelBackup(path);
      break;
    case kBkStart:
      command_->StartBackup(path);
      break;
    case kBkPause:
      command_->PauseBackup(path);
      break;
    case kBkCloud:
      command_->ShowCloudLocation(path);
      tooltip_.Hide();
      break;
    // The failed file's button, kBkToLocal, ends up here. The hit test did not check its column,
    // so that is done now.
    default:
      if (column == 2) host_.ShowInFolder(path);
      break;
  }
  RecheckHover();
}

plat::LRESULT CBkListCtrl::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  const bool key = message == plat::WM_KEYDOWN || message == plat::WM_SYSKEYDOWN;
  // The high bit of GetKeyState means the key is held. Alt+F4 is consumed even without a command
  // object, so the base class does not see it.
  if (key && wParam == plat::ui::VK_F4 && (plat::ui::GetKeyState(plat::ui::VK_MENU) & 0x8000) != 0) {
    if (command_ != nullptr) command_->CloseView();
    return 0;
  }
  return CListCtrlBase::WindowProc(message, wParam, lParam);
}
