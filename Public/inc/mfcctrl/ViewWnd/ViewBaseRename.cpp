// CViewBase: renaming an item in place with the rename box, and the name tip.
#include <vector>

#include "Cache/CacheItem.h"
#include "Log/Log.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/Tips/CFileNameTipDlg.h"
#include "mfcctrl/Tips/FileNameRules.h"
#include "mfcctrl/Tips/RenameBoxRules.h"
#include "mfcctrl/Tips/TipTextMetrics.h"
#include "mfcctrl/ViewWnd/CViewBase.h"
#include "mfcctrl/ViewWnd/RenameEdit.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/DC.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

constexpr int kIconGridKind = 3;
constexpr int kMeasureSlack = 2000;  // the list's box is measured this much wider than the name
constexpr plat::UINT kMeasureFormat =
    plat::ui::DT_CALCRECT | plat::ui::DT_EDITCONTROL | plat::ui::DT_NOPREFIX | plat::ui::DT_VCENTER;

// The window's rectangle in its parent's client coordinates.
plat::ui::RECT ChildRect(plat::HWND parent, plat::HWND child) {
  plat::ui::RECT rect;
  plat::ui::GetWindowRect(child, &rect);
  plat::POINT topLeft{rect.left, rect.top};
  plat::ui::ScreenToClient(parent, &topLeft);
  return plat::ui::OffsetRect(rect, topLeft.x - rect.left, topLeft.y - rect.top);
}

void Place(plat::HWND window, const plat::ui::RECT& rect) {
  plat::ui::MoveWindow(window, rect.left, rect.top, plat::ui::Width(rect), plat::ui::Height(rect), plat::TRUE);
}

}  // namespace

void CViewBase::CreateRenameBox() {
  if (!renameEnabled_ || renameBox_) return;
  renameBox_ = std::make_unique<CRenameEdit>([this] { EscapeRename(); });
  const plat::DWORD style = plat::ui::WS_CHILD | WS_BORDER | ES_AUTOVSCROLL | ES_MULTILINE;
  if (!renameBox_->Create(style, {0, 0, 100, kRenameBoxHeight}, GetSafeHwnd(), kRenameBoxId)) {
    MGR_LOG(CLog::kError, L"CViewBase::CreateRenameBox", L"[Rename] Edit Create Fail.");
    renameBox_.reset();
    return;
  }
  renameBox_->SetFont(font_);
  renameBox_->SetLimitText(kRenameLimit);
}

CXEdit* CViewBase::GetRenameBox() const { return renameBox_.get(); }

bool CViewBase::RenameBoxVisible() const {
  return renameBox_ && plat::ui::IsWindowVisible(renameBox_->GetSafeHwnd());
}

bool CViewBase::IsRenaming() const { return RenameBoxVisible(); }

bool CViewBase::BeginRename(const CacheItem& item) {
  plat::ui::RECT rect;
  if (!renameBox_ || painter_ == nullptr || !painter_->GetEditRect(item.Id, &rect)) return false;
  painter_->SetEditingKey(item.Id);
  renamedName_ = item.Name;
  renameBox_->SetText(item.Name);
  PlaceRenameBox(rect, item.Name);
  const plat::HWND box = renameBox_->GetSafeHwnd();
  plat::ui::ShowWindow(box, plat::ui::SW_SHOW);
  plat::ui::SetFocus(box);
  renameBox_->SetSel(0, RenameSelectionEnd(item));
  renameBox_->ScrollCaret();
  nameChanged_ = 0;
  Repaint();
  return true;
}

// rect is the name's in document coordinates.
void CViewBase::PlaceRenameBox(plat::ui::RECT rect, const std::wstring& text) {
  const plat::HWND box = renameBox_->GetSafeHwnd();
  rect = plat::ui::OffsetRect(rect, -horizontalOffset_, -verticalOffset_);
  if (painter_->GetViewKind() == kIconGridKind) {
    renameBox_->SetCenter(true);
    rect.bottom = rect.top + kRenameBoxHeight;
    Place(box, rect);  // the lines are counted at the box's width
    rect.bottom = rect.top + RenameGridHeight(renameBox_->GetLineCount());
  } else {
    renameBox_->SetCenter(false);
    rect.top += 1;
    rect.bottom -= 1;
    rect.right = rect.left + RenameListWidth(RenameTextWidth(text));
  }
  Place(box, rect);
}

int CViewBase::RenameTextWidth(const std::wstring& text) {
  return renameMetrics_->Measure(text, clientWidth_ + kMeasureSlack, kMeasureFormat).cx;
}

// The text changed: the box follows its lines (icon grid) or its width (list).
void CViewBase::FitRenameBox() {
  const plat::HWND box = renameBox_->GetSafeHwnd();
  plat::ui::RECT rect = ChildRect(GetSafeHwnd(), box);
  if (painter_ != nullptr && painter_->GetViewKind() == kIconGridKind) {
    rect.bottom = rect.top + RenameGridHeightAfterEdit(plat::ui::Height(rect), renameBox_->GetLineCount());
  } else {
    rect.right = rect.left + RenameListWidth(RenameTextWidth(renameBox_->GetText()));
  }
  Place(box, rect);
}

void CViewBase::CancelRename() {
  if (!RenameBoxVisible()) return;
  commitOnFocusLoss_ = 0;
  if (painter_) painter_->SetEditingKey(std::wstring());
  plat::ui::ShowWindow(renameBox_->GetSafeHwnd(), plat::ui::SW_HIDE);
  if (hideTipOnEnd_) HideNameTip();
  commitOnFocusLoss_ = 1;
  Repaint();
}

void CViewBase::EscapeRename() {
  CancelRename();
  TakeFocus();
}

// The box lost the focus. Empty names and the old name are not sent; "." or ".." shows the
// name tip and the rename starts over, as a refused character does.
void CViewBase::CommitRename() {
  if (!RenameBoxVisible() || !commitOnFocusLoss_) return;
  if (FocusTakenByNameTip()) return;
  const std::wstring name = TrimNameText(renameBox_->GetText());
  if (nameChanged_ && CheckNewName(name) == kNewNameDots && RestartRename(CFileNameTipDlg::Reason::kDotName)) {
    MGR_LOG(CLog::kWarn, L"CViewBase::CommitRename", L"[Rename] Name Refused, Reason:%d", kNewNameDots);
    return;
  }
  commitOnFocusLoss_ = 0;  // hiding the box moves the focus again
  if (painter_) painter_->SetEditingKey(std::wstring());
  plat::ui::ShowWindow(renameBox_->GetSafeHwnd(), plat::ui::SW_HIDE);
  if (hideTipOnEnd_) HideNameTip();
  commitOnFocusLoss_ = 1;
  Repaint();
  if (!nameChanged_ || name == renamedName_) {
    committedName_ = renamedName_;
    return;
  }
  if (const int check = CheckNewName(name); check != kNewNameOk) {
    MGR_LOG(CLog::kWarn, L"CViewBase::CommitRename", L"[Rename] Name Refused, Reason:%d", check);
    committedName_ = renamedName_;
    return;
  }
  committedName_ = name;
  if (host_) plat::PostMessage(host_, WM_RENAME_COMMITTED, 0, 0);
}

// Where the window system activates the name tip although it asks not to be, the box loses
// the focus to no window of ours while the tip shows: the rename goes on.
bool CViewBase::FocusTakenByNameTip() const {
  return nameTip_ != nullptr && plat::ui::IsWindowVisible(nameTip_->GetSafeHwnd()) && plat::ui::GetFocus() == nullptr;
}

void CViewBase::HideNameTip() {
  if (nameTip_) nameTip_->Hide();
}

plat::BOOL CViewBase::OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) {
  if (!renameBox_ || plat::ui::LOWORD(wParam) != kRenameBoxId) return Window::OnCommand(wParam, lParam);
  switch (plat::ui::HIWORD(wParam)) {
    case EN_KILLFOCUS:
      CommitRename();
      return plat::TRUE;
    case EN_CHANGE:
      nameChanged_ = 1;
      FitRenameBox();
      if (hideTipOnEnd_) HideNameTip();
      return plat::TRUE;
    default:
      return plat::FALSE;
  }
}

// A character the name may not hold was refused: the tip shows under the box and the box
// starts over from the first selected item's name. Notices left over from an ended rename
// change nothing.
plat::LRESULT CViewBase::OnForbiddenChar(plat::WPARAM, plat::LPARAM) {
  return RestartRename(CFileNameTipDlg::Reason::kForbiddenChar) ? 1 : 0;
}

bool CViewBase::RestartRename(CFileNameTipDlg::Reason reason) {
  std::vector<CacheItem*> items;
  GetSelectedItems(items);
  if (items.empty() || !RenameBoxVisible()) return false;
  const plat::ui::RECT box = [this] {
    plat::ui::RECT rect;
    plat::ui::GetWindowRect(renameBox_->GetSafeHwnd(), &rect);
    return rect;
  }();
  commitOnFocusLoss_ = 0;
  if (nameTip_) nameTip_->ShowAt({(box.left + box.right) / 2, box.bottom}, reason);
  BeginRename(*items.front());
  commitOnFocusLoss_ = 1;
  return true;
}
