/*
 * Keeps a row of text buttons inside a fixed span of the form by hiding the leftmost ones as
 * others are added. Bind must come first, since it finds the template that new buttons are cloned
 * from and the x where the row starts. A refill then runs Clear, ShowButton for the buttons that
 * exist, AddButton for further ones, and PlaceVisibleButtons to close up what is left. The used
 * width is an x position in the form, not a sum of widths: it starts at the first x and is
 * compared directly with the right limit.
 */
#include "mfcctrl/Skin/AddrSegmentRow.h"

#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

namespace {

constexpr int kFitSlack = 8;

// The control must not be null. The returned interface acts on the element selected last, so
// finish with it before selecting another one.
IDUIControlBase& On(CtrlBase* control) {
  control->ctrl->SelectElement(control->id);
  return *control->ctrl;
}

}  // namespace

CAddrSegmentRow::CAddrSegmentRow() : textWidth_(GetDuiTextWidth) {}

bool CAddrSegmentRow::CursorInRightZone(plat::HWND window, const DuiRect& rect, int zone) {
  plat::POINT point{};
  plat::ui::GetCursorPos(&point);
  plat::ui::ScreenToClient(window, &point);
  // The right and bottom edges are outside: with right 100 and zone 30, x from 70 to 99 counts.
  return point.x >= rect.right - zone && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool CAddrSegmentRow::ClosedOnArrow(plat::HWND window, CtrlBase* arrow) const {
  // The category arrow counts as shown without asking the kit. A null arrow still ends in false,
  // because its empty rectangle contains no point.
  const bool shown = arrow == category_ || IsDuiCtrlVisible(arrow);
  return shown && CursorInRightZone(window, GetDuiCtrlObject(arrow), kCloseZone);
}

void CAddrSegmentRow::SetTextWidth(TextWidthFn textWidth) {
  // Calling an empty std::function throws, so an empty argument restores the default measure.
  textWidth_ = textWidth ? std::move(textWidth) : TextWidthFn(GetDuiTextWidth);
}

void CAddrSegmentRow::Bind(Skin* skin, ISkinObjResBase* form) {
  form_ = form;
  edit_ = GetDuiChildCtrl(L"AddrEditCtrl", true, form);
  template_ = GetDuiChildCtrl(L"RdioFile", true, form);
  category_ = GetDuiChildCtrl(L"ArrowRightRadio", true, form);
  folderIcon_ = GetDuiChildCtrl(L"BtnFolderIcon", true, form);
  rightNormal_ = CallDuiCtrlByName(DUI_RES_IMAGE, L"ArrowRightBtn.Normal", skin);
  rightHot_ = CallDuiCtrlByName(DUI_RES_IMAGE, L"ArrowRightBtn.Hot", skin);
  down_ = CallDuiCtrlByName(DUI_RES_IMAGE, L"ArrowDownBtn.Normal", skin);
  // Clones from an earlier Bind are dropped from the row; the template, when found, is always
  // index 0.
  buttons_.clear();
  lastPlaced_.reset();
  if (template_ != nullptr) {
    buttons_.push_back(template_);
    lastPlaced_ = GetDuiCtrlObject(template_);
  }
  firstX_ = 0;
  if (category_ != nullptr) {
    firstX_ = GetDuiCtrlObject(category_).right;
  } else if (edit_ != nullptr) {
    firstX_ = GetDuiCtrlObject(edit_).left;
  }
  UpdateAvailableWidth();
}

bool CAddrSegmentRow::UpdateAvailableWidth() {
  if (form_ == nullptr || edit_ == nullptr) return false;
  // When this is not reached, the previous limit stays in force; Clear goes on with it.
  available_ = GetDuiCtrlObject(edit_).right;
  return true;
}

void CAddrSegmentRow::ResetArrows() {
  for (CtrlBase* button : buttons_) {
    IDUIControlBase& ctrl = On(button);
    ctrl.SetCheck(DUI_FALSE);
    // The last argument picks the picture set: DUI_FALSE for the unchecked looks, DUI_TRUE for the
    // checked ones. Pressed shows the down arrow in both.
    ctrl.SetStateImage(DuiState::Normal, rightNormal_, DUI_FALSE);
    ctrl.SetStateImage(DuiState::Hot, rightHot_, DUI_FALSE);
    ctrl.SetStateImage(DuiState::Pressed, down_, DUI_FALSE);
    for (DuiState state : {DuiState::Normal, DuiState::Hot, DuiState::Pressed})
      ctrl.SetStateImage(state, down_, DUI_TRUE);
  }
  if (category_ != nullptr) Uncheck(category_);
}

void CAddrSegmentRow::MarkOpen(CtrlBase* button) {
  IDUIControlBase& ctrl = On(button);
  // The category arrow keeps its own pictures and is only checked.
  if (button != category_) {
    for (DuiState state : {DuiState::Normal, DuiState::Hot, DuiState::Pressed})
      ctrl.SetStateImage(state, down_, DUI_TRUE);
  }
  ctrl.SetCheck(DUI_TRUE);
}

void CAddrSegmentRow::Uncheck(CtrlBase* control) { On(control).SetCheck(DUI_FALSE); }

void CAddrSegmentRow::LayoutButtons() {
  int x = firstX_;
  for (CtrlBase* button : buttons_) {
    DuiRect rect = GetDuiCtrlObject(button);
    // The width is read before left changes, since moving one edge alone would alter it.
    const int width = rect.Width();
    rect.left = x;
    rect.SetWidth(width);
    SetDuiCtrlRect(button, rect);
    x = rect.right;
  }
}

void CAddrSegmentRow::Clear() {
  UpdateAvailableWidth();
  LayoutButtons();
  for (CtrlBase* button : buttons_) On(button).SetVisible(DUI_FALSE);
  // Starting at the first x rather than 0 keeps the sum in FitButton comparable with the right
  // limit.
  used_ = firstX_;
}

void CAddrSegmentRow::SizeToText(CtrlBase* button, const std::wstring& text, int extra) {
  SetDuiCtrlText(text, true, button);
  DuiRect rect = GetDuiCtrlObject(button);
  // A text 50 pixels wide with extra 0 gives a button of 80.
  rect.SetWidth(textWidth_(text) + kTextMargins + extra);
  SetDuiCtrlRect(button, rect);
}

void CAddrSegmentRow::ShowButton(std::size_t index, const std::wstring& text, int extra) {
  // The index is not checked and must be below Count().
  CtrlBase* button = buttons_[index];
  On(button).SetVisible(DUI_TRUE);
  SizeToText(button, text, extra);
  FitButton(button);
}

bool CAddrSegmentRow::AddButton(const std::wstring& text) {
  if (template_ == nullptr || !lastPlaced_) return false;
  ISkinObjResBase* clone = On(template_).Clone(L"RdioFile" + std::to_wstring(buttons_.size()));
  CtrlBase* button = _GetCtrlBase(clone);
  if (button == nullptr) return false;
  // It joins the row and becomes visible before FitButton runs, so that a collapse shifts it left
  // together with the others.
  buttons_.push_back(button);
  SizeToText(button, text, 0);
  On(button).SetVisible(DUI_TRUE);
  DuiRect rect = GetDuiCtrlObject(button);
  const int width = rect.Width();
  rect.left = lastPlaced_->right;
  rect.SetWidth(width);
  SetDuiCtrlRect(button, rect);
  FitButton(button);
  return true;
}

void CAddrSegmentRow::FitButton(CtrlBase* button) {
  if (!lastPlaced_) return;
  lastPlaced_ = GetDuiCtrlObject(button);
  const int width = lastPlaced_->Width();
  // With a limit of 400, 350 used and a new width of 60, 392 < 410 hides the first button; if that
  // was 70 wide, 280 + 60 fits and 340 is used. Each pass hides one button, so the loop ends at
  // the latest when only the new one is left, even if it is too wide.
  while (available_ - kFitSlack < used_ + width && CollapseFirstVisible(button)) {
  }
  used_ += width;
}

bool CAddrSegmentRow::CollapseFirstVisible(const CtrlBase* keep) {
  auto first = buttons_.begin();
  while (first != buttons_.end() && (!IsDuiCtrlVisible(*first) || *first == keep)) ++first;
  if (first == buttons_.end()) return false;
  const int width = GetDuiCtrlObject(*first).Width();
  On(*first).SetVisible(DUI_FALSE);
  used_ -= width;
  // Buttons at 100-160 and 160-240: hiding the first moves the second to 100-180 and lowers the
  // used width by 60.
  for (CtrlBase* button : buttons_) {
    if (!IsDuiCtrlVisible(button)) continue;
    DuiRect rect = GetDuiCtrlObject(button);
    rect.left -= width;
    rect.right -= width;
    SetDuiCtrlRect(button, rect);
  }
  return true;
}

// Needed after ShowButton, which changes a button's width but not the left edge of those after it.
// Hidden buttons take no space and keep their old rectangles.
void CAddrSegmentRow::PlaceVisibleButtons() {
  int x = firstX_;
  bool placedBefore = false;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    CtrlBase* button = buttons_[i];
    if (!IsDuiCtrlVisible(button)) continue;
    DuiRect rect = GetDuiCtrlObject(button);
    const int width = rect.Width();
    rect.left = x;
    rect.SetWidth(width);
    SetDuiCtrlRect(button, rect);
    x = rect.right;
    if (i + 1 == buttons_.size() && placedBefore) lastPlaced_ = rect;
    placedBefore = true;
  }
}

int CAddrSegmentRow::IndexOf(const CtrlBase* control) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i] == control) return static_cast<int>(i);
  }
  return -1;
}
