/*
 * Runs a modal question box on a skin form and reduces its end to one result word. Creating the
 * window makes OnCreate attach the form, find the controls and apply the look; OnInitDialog then
 * places them and brings the box to the front. Clicks arrive as WM_DUI_CLICK, and OnOK and
 * OnCancel both finish in Close, which stores the pending result and the tick for DoModal to read
 * once the modal loop has ended.
 */
#include "upgrade/MsgBoxCalUpgrade.h"

#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "upgrade/UpgradeStore.h"

using namespace plat::skin;

namespace MsgBoxCalUpgrade {

namespace {

constexpr wchar_t kFormName[] = L"MessageboxCalDUI";
constexpr int kFormWidth = 388;
constexpr int kButtonShift = 92;
constexpr plat::ui::RECT kTemplateRect{0, 0, kFormWidth, 180};

// Top of a block of height within [upper, limit): centred, but fallback when its half-gap
// is below minGap.
int CentredTop(int upper, int limit, int height, int minGap, int fallback) {
  // Between 48 and 140 a height of 20 leaves (140 - 48 - 20) / 2 = 36 on each side, so the top is
  // 84. A block too tall for the space gives a negative half and takes the fallback.
  const int half = (limit - upper - height) / 2;
  return half < minGap ? fallback : upper + half;
}

}  // namespace

CDlgMessageBoxCal::CDlgMessageBoxCal(Skin* skin, std::wstring text, std::wstring caption, int flags)
    : skin_(skin), text_(std::move(text)), caption_(std::move(caption)), flags_(flags),
      look_(DescribeMsgBoxCal(flags)) {}

// The window goes while this class's overrides still work; from the base destructor a virtual call
// would no longer reach OnDestroy here.
CDlgMessageBoxCal::~CDlgMessageBoxCal() { DestroyWindow(); }

int CDlgMessageBoxCal::DoModal() {
  if (!CreateEx(plat::ui::WS_EX_TOOLWINDOW | plat::ui::WS_EX_TOPMOST, L"#32770", caption_,
                plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kTemplateRect, nullptr)) {
    return -1;
  }
  const plat::ui::INT_PTR end = RunModal();
  // Reads members that OnDestroy leaves alone, so the result outlives the window.
  return MapResult(pending_, static_cast<int>(end), ticked_);
}

plat::LRESULT CDlgMessageBoxCal::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    OnClick(reinterpret_cast<CtrlBase*>(wParam));
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

int CDlgMessageBoxCal::OnCreate(plat::ui::CREATESTRUCT* cs) {
  // Each -1 from here makes the creation fail, and DoModal then answers -1 without entering the
  // modal loop.
  if (Dialog::OnCreate(cs) == -1 || skin_ == nullptr) return -1;
  form_ = skin_->AttachForm(kFormName, GetSafeHwnd());
  if (form_ == nullptr) return -1;
  FindControls();
  SetDuiCtrlText(caption_, true, captionStatic_);
  SetDuiCtrlText(text_, true, tips_);
  ApplyLook();
  return 0;
}

plat::BOOL CDlgMessageBoxCal::OnInitDialog() {
  Dialog::OnInitDialog();
  plat::ui::SetWindowText(GetSafeHwnd(), caption_);
  Layout();
  plat::ui::CenterWindow(GetSafeHwnd(), nullptr);
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_TOPMOST, 0, 0, 0, 0,
                         plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_SHOWWINDOW);
  plat::ui::SetForegroundWindow(GetSafeHwnd());
  ticked_ = false;
  return plat::TRUE;
}

void CDlgMessageBoxCal::OnDestroy() {
  // The controls are not to be used once the window is gone; pending_ and ticked_ are kept for
  // DoModal.
  form_ = nullptr;
  closeBtn_ = okBtn_ = cancelBtn_ = checkBox_ = logo_ = tips_ = captionStatic_ = nullptr;
  Dialog::OnDestroy();
}

void CDlgMessageBoxCal::FindControls() {
  closeBtn_ = GetDuiChildCtrl(L"CloseBtn", true, form_);
  okBtn_ = GetDuiChildCtrl(L"OKBtn", true, form_);
  cancelBtn_ = GetDuiChildCtrl(L"CancelBtn", true, form_);
  checkBox_ = GetDuiChildCtrl(L"MsgBoxCalCheckBox", true, form_);
  logo_ = GetDuiChildCtrl(L"MsgBoxCalStateLogo", true, form_);
  tips_ = GetDuiChildCtrl(L"MsgBoxCalTipsStatic", true, form_);
  captionStatic_ = GetDuiChildCtrl(L"CaptionStatic", true, form_);
}

void CDlgMessageBoxCal::ApplyLook() {
  SetDuiCtrlText(look_.checkText, true, checkBox_);
  SetDuiCtrlVisible(checkBox_, look_.showCheck);
  SetDuiCtrlVisible(logo_, look_.showIcon);
  SetDuiCtrlPicture(logo_, skin_, look_.iconName);
  if (!look_.okText.empty()) SetDuiCtrlText(look_.okText, true, okBtn_);
  if (!look_.secondText.empty()) SetDuiCtrlText(look_.secondText, true, cancelBtn_);
  SetDuiCtrlVisible(cancelBtn_, look_.showSecond);
}

// Text and icon centred between the top band and the OK button; two buttons move apart.
void CDlgMessageBoxCal::Layout() {
  // The top of the OK button is the lower limit for centring text and icon; the button moves below
  // are horizontal and don't change it.
  const int okTop = GetDuiCtrlObject(okBtn_).top;
  DuiRect text = GetDuiCtrlObject(tips_);
  const int textWidth = text.Width();
  const int textHeight = text.Height();
  if (!look_.showIcon) {
    // The text keeps its width and only changes place: 200 wide gives a left of (388 - 200) / 2 =
    // 94.
    text.left = (kFormWidth - textWidth) / 2;
    text.top = CentredTop(48, okTop, textHeight, 10, 58);
  } else {
    DuiRect icon = GetDuiCtrlObject(logo_);
    const int iconWidth = icon.Width();
    const int iconHeight = icon.Height();
    icon.left = 34;
    // With okTop 140 and an icon 40 high the top is 30 + 70 / 2 = 65; an icon 40 wide then puts
    // the text at 34 + 40 + 8 = 82.
    icon.top = 30 + (okTop - 30 - iconHeight) / 2;
    icon.right = icon.left + iconWidth;
    icon.bottom = icon.top + iconHeight;
    SetDuiCtrlRect(logo_, icon);
    text.left = icon.right + 8;
    text.top = CentredTop(30, okTop, textHeight, 18, 48);
  }
  text.right = text.left + textWidth;
  text.bottom = text.top + textHeight;
  SetDuiCtrlRect(tips_, text);
  if (look_.showSecond) {
    // The shifts are relative to the present places, so Layout must run once per window: a second
    // run would push the buttons another 92 apart. A lone OK button stays where the skin put it.
    MoveDuiCtrl(cancelBtn_, kButtonShift, 0);
    MoveDuiCtrl(okBtn_, -kButtonShift, 0);
  }
}

void CDlgMessageBoxCal::OnClick(CtrlBase* control) {
  if (control == nullptr) return;
  if (control == closeBtn_ || control == cancelBtn_) {
    OnCancel();
  } else if (control == okBtn_) {
    OnOK();
  }
}

void CDlgMessageBoxCal::OnOK() { Close(OkPendingResult(flags_), plat::ui::IDOK); }

void CDlgMessageBoxCal::OnCancel() { Close(CancelPendingResult(flags_), plat::ui::IDCANCEL); }

void CDlgMessageBoxCal::Close(int pending, plat::ui::INT_PTR endCode) {
  // The tick is read before EndDialog, while checkBox_ still points to the control. A hidden check
  // box counts as unticked, whatever state the skin gave it.
  ticked_ = look_.showCheck && IsDuiCtrlChecked(checkBox_);
  pending_ = pending;
  // Recorded for OK and Cancel alike, since the tick is independent of the answer.
  if (ticked_) UpgradeStore::RecordNoTipsVersion();
  EndDialog(endCode);
}

int MessageBoxCal(Skin* skin, const std::wstring& text, const std::wstring& caption, int flags) {
  CDlgMessageBoxCal box(skin, text, caption, flags);
  return box.DoModal();
}

}  // namespace MsgBoxCalUpgrade
