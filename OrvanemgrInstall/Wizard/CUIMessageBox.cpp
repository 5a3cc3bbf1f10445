/*
 * Shows a modal message box drawn by a skin form. Show builds the box on the stack and DoModal
 * creates its window and runs it. OnCreate attaches the form and looks up its controls, and
 * OnInitDialog then fills, sizes and places the box. A click comes in as WM_DUI_CLICK and ends the
 * dialog with the result that DoModal returns. The control pointers found in OnCreate are shared
 * by the later steps, and a control the form lacks stays null.
 */
#include "Wizard/CUIMessageBox.h"

#include <algorithm>
#include <utility>

#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr wchar_t kBoxForm[] = L"UIMessageBoxDUI";
constexpr int kOkShift = 80;
constexpr int kOkWidth = 72;
constexpr plat::ui::RECT kBoxRect{0, 0, 360, 170};
// The most the box grows for a long text.
constexpr int kMaxTextHeight = 400;

struct IconChoice {
  int flag;
  const wchar_t* image;
};
// Order matters, as ApplyIcon stops at the first set bit: 0x30 holds both 0x20 and 0x10 and gets
// the warning picture.
constexpr IconChoice kIcons[] = {
    {CUIMessageBox::kIconWarn, L"MessageBoxIcon_Warn.Normal"},
    {CUIMessageBox::kIconInfo, L"MessageBoxIcon_Info.Normal"},
    {CUIMessageBox::kIconAsk, L"MessageBoxIcon_Ask.Normal"},
    {CUIMessageBox::kIconError, L"MessageBoxIcon_Error.Normal"},
};

// Selects the element first so that the calls made on the result reach it; select again before
// turning to another control. control must not be null.
IDUIControlBase* SelectBox(CtrlBase* control) {
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

}  // namespace

plat::ui::INT_PTR CUIMessageBox::Show(Skin* skin, plat::HWND owner, const std::wstring& text,
                                      const std::wstring& caption, int buttons, int icon) {
  CUIMessageBox box(skin, text, caption, buttons, icon);
  return box.DoModal(owner);
}

CUIMessageBox::CUIMessageBox(Skin* skin, std::wstring text, std::wstring caption, int buttons, int icon)
    : skin_(skin), text_(std::move(text)), caption_(std::move(caption)), buttons_(buttons), icon_(icon) {}

CUIMessageBox::~CUIMessageBox() { DestroyWindow(); }

plat::ui::INT_PTR CUIMessageBox::DoModal(plat::HWND owner) {
  // Set before the window is made, because OnInitDialog reads it. A dead handle counts as no
  // owner.
  owned_ = plat::IsWindow(owner);
  if (!CreateEx(plat::ui::WS_EX_TOOLWINDOW, L"#32770", caption_, plat::ui::WS_POPUP | plat::ui::WS_SYSMENU,
                kBoxRect, owned_ ? owner : nullptr)) {
    return -1;
  }
  return RunModal();
}

plat::LRESULT CUIMessageBox::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    auto* control = reinterpret_cast<CtrlBase*>(wParam);
    // Controls are told apart by pointer. The null test keeps a click without a control from
    // matching a button the form lacks, whose member is null too.
    if (control != nullptr && (control == closeBtn_ || control == cancelBtn_)) EndDialog(plat::ui::IDCANCEL);
    else if (control != nullptr && control == okBtn_) EndDialog(plat::ui::IDOK);
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

int CUIMessageBox::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1 || skin_ == nullptr) return -1;
  form_ = skin_->AttachForm(kBoxForm, GetSafeHwnd());
  if (form_ == nullptr) return -1;
  // Control() searches form_, so these lookups must follow the null test above.
  captionStatic_ = Control(L"MsgBoxCaptionStatic");
  contentBtn_ = Control(L"IconAndContentBtn");
  closeBtn_ = Control(L"CloseBtn");
  okBtn_ = Control(L"OkBtn");
  cancelBtn_ = Control(L"CancelBtn");
  return 0;
}

plat::BOOL CUIMessageBox::OnInitDialog() {
  Dialog::OnInitDialog();
  if (contentBtn_ != nullptr) {
    if (captionStatic_ != nullptr) SelectBox(captionStatic_)->SetText(caption_, DUI_TRUE);
    ApplyIcon();
    ApplyButtons();
    // FitText measures the text, so the text has to be set before it.
    SelectBox(contentBtn_)->SetText(text_, DUI_TRUE);
    FitText();
  }
  // Centred only now, since FitText may have changed the height.
  if (!owned_) plat::ui::CenterWindow(GetSafeHwnd(), nullptr);
  else plat::ui::CenterWindow(GetSafeHwnd(), plat::GetParent(GetSafeHwnd()));
  if (contentBtn_ != nullptr && !owned_) {
    constexpr plat::UINT kKeepPlace = plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_NOACTIVATE;
    // Going topmost and straight back lifts the box above other windows without keeping it there;
    // the flags leave place, size and focus alone.
    plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
    plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
  }
  return plat::TRUE;
}

void CUIMessageBox::OnDestroy() {
  // Clearing the pointers means a click handled after this matches no button.
  form_ = nullptr;
  captionStatic_ = contentBtn_ = closeBtn_ = okBtn_ = cancelBtn_ = nullptr;
  Dialog::OnDestroy();
}

void CUIMessageBox::ApplyIcon() {
  for (const IconChoice& choice : kIcons) {
    if ((icon_ & choice.flag) == 0) continue;
    ISkinObjResBase* image = skin_->GetResource(DUI_RES_IMAGE, choice.image);
    // Without the image the form's own picture stays.
    if (image == nullptr) return;
    IDUIControlBase* content = SelectBox(contentBtn_);
    // The picture sits on a button control, so each of the four states gets the same image and it
    // does not change under the mouse.
    for (DuiState state : {DuiState::Normal, DuiState::Hot, DuiState::Pressed, DuiState::Disabled})
      content->SetStateImage(state, image, DUI_FALSE);
    return;
  }
}

void CUIMessageBox::ApplyButtons() {
  // kOkCancel (0x180) shares no bit with this mask, so it leaves both buttons as the form has
  // them.
  if ((buttons_ & (kOkOnly | 0x2000 | 0x4000)) != 0) {
    if (cancelBtn_ != nullptr) SelectBox(cancelBtn_)->SetVisible(DUI_FALSE);
    if (okBtn_ != nullptr) {
      IDUIControlBase* ok = SelectBox(okBtn_);
      DuiRect layout = ok->GetLayout();
      // The right edge follows from the new left: a left of 200 becomes 280 and the right 352.
      layout.left += kOkShift;
      layout.right = layout.left + kOkWidth;
      ok->SetLayout(layout);
    }
  }
  if (okBtn_ == nullptr) return;
  if ((buttons_ & kOkReadsInstall) != 0) SelectBox(okBtn_)->SetText(L"安装", DUI_TRUE);
  // Comes second so that it overwrites the other label when both flags are set.
  if ((buttons_ & kOkReadsGoOn) != 0) SelectBox(okBtn_)->SetText(L"继续安装", DUI_TRUE);
}

void CUIMessageBox::FitText() {
  IDUIControlBase* content = SelectBox(contentBtn_);
  // With room for 60 pixels, a text of 100 gives 40 extra, and one of 900 is cut to 400 and gives
  // 340. A text that fits gives zero or less and changes nothing.
  const int extra = std::min(content->TextHeight(), kMaxTextHeight) - content->GetRect().Height();
  if (extra <= 0) return;
  DuiRect layout = content->GetLayout();
  layout.bottom += extra;
  content->SetLayout(layout);
  for (CtrlBase* button : {okBtn_, cancelBtn_}) {
    if (button == nullptr) continue;
    IDUIControlBase* control = SelectBox(button);
    layout = control->GetLayout();
    // Top and bottom move together, so the button keeps its height.
    layout.top += extra;
    layout.bottom += extra;
    control->SetLayout(layout);
  }
  plat::ui::RECT window{};
  plat::ui::GetWindowRect(GetSafeHwnd(), &window);
  plat::ui::SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, window.right - window.left, window.bottom - window.top + extra,
                         plat::ui::SWP_NOMOVE | plat::ui::SWP_NOZORDER | plat::ui::SWP_NOACTIVATE);
}

CtrlBase* CUIMessageBox::Control(const wchar_t* name) const {
  ISkinObjResBase* found = form_->FindControl(DUI_RES_CONTROL, name, DUI_FIND_DEEP);
  return found != nullptr ? _GetCtrlBase(found) : nullptr;
}
