/*
 * Runs a modeless feedback dialog that acts like a modal one by disabling the main window.
 * ShowDialog creates the window when there is none and OnCreate collects the skin controls; clicks
 * and edits arrive in WindowProc as messages. Send checks the text, hands it to the host and, on
 * success, ends in ResetAndClose, which enables the main window again and hides the dialog for the
 * next showing. The control pointers are set in OnCreate and cleared in OnDestroy, and most uses
 * allow for a null one.
 */
#include "FeedbackDlg/CFeedBackDlg.h"

#include "FeedbackDlg/FeedbackText.h"
#include "Log/Log.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

const wchar_t* const kFeedbackForm = L"FeedBackDUI";
constexpr plat::ui::RECT kFeedbackRect{0, 0, 460, 320};
constexpr unsigned kBoxOk = 1;
constexpr unsigned kIconNotice = 0x20;
constexpr unsigned kIconDone = 1;
constexpr unsigned kIconError = 0x10;

void SetShown(CtrlBase* control, bool shown) {
  if (control != nullptr) DuiSelect(control)->SetVisible(shown ? DUI_TRUE : DUI_FALSE);
}

}  // namespace

CFeedBackDlg::CFeedBackDlg(IFeedbackDlgHost& host) : host_(host) {}

// The window goes while this object is still whole, so a virtual call made meanwhile still reaches
// this class's overrides.
CFeedBackDlg::~CFeedBackDlg() { DestroyWindow(); }

bool CFeedBackDlg::ShowDialog() {
  using namespace plat::ui;
  const plat::HWND main = host_.MainWindow();
  // Made without owner: the main window is disabled while the dialog shows, and a disabled
  // window disables the windows it owns.
  if (GetSafeHwnd() == nullptr &&
      !CreateEx(WS_EX_TOOLWINDOW, L"#32770", L"", WS_POPUP | WS_SYSMENU, kFeedbackRect, nullptr)) {
    MGR_LOG(CLog::kError, L"CFeedBackDlg::ShowDialog", L"feedback dialog could not be made");
    return false;
  }
  const plat::HWND hwnd = GetSafeHwnd();
  // Disabled only once the dialog exists: a failed creation returns above with the main window
  // still usable.
  if (main != nullptr) EnableWindow(main, plat::FALSE);
  CenterWindow(hwnd, main);
  ShowWindow(hwnd, SW_SHOW);
  constexpr plat::UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  // Topmost and back again lifts the dialog above other windows without leaving it pinned there.
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, keep);
  SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
  SetForegroundWindow(hwnd);
  FocusText();
  return true;
}

void CFeedBackDlg::CloseIfVisible() {
  if (GetSafeHwnd() != nullptr && plat::ui::IsWindowVisible(GetSafeHwnd())) ResetAndClose();
}

plat::LRESULT CFeedBackDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    host_.CloseTrayMenu();
    OnControlClick(reinterpret_cast<CtrlBase*>(wParam));
    return 0;
  }
  if (message == WM_DUI_EDITCHANGE && edit_ != nullptr && reinterpret_cast<CtrlBase*>(wParam) == edit_) {
    if (lParam == 0) OnTextChanged();
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

int CFeedBackDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = DuiGetResObject(host_.SkinObject(), kFeedbackForm, GetSafeHwnd());
  // Returning -1 makes the creation fail, which ShowDialog reports as false.
  if (form_ == nullptr) return -1;
  closeBtn_ = DuiGetControl(form_, L"CloseBtn", true);
  okBtn_ = DuiGetControl(form_, L"OkBtn", true);
  cancelBtn_ = DuiGetControl(form_, L"CancelBtn", true);
  desc_ = DuiGetControl(form_, L"DescStatic", true);
  warn_ = DuiGetControl(form_, L"WarnTooShortStatic", true);
  edit_ = DuiGetControl(form_, L"FeedBackEditCtrl", true);
  upload_ = DuiGetControl(form_, L"UploadCheckBox", true);
  if (edit_ != nullptr) DuiPrepareEdit(edit_);
  if (CtrlBase* caption = DuiGetControl(form_, L"CaptionStatic", true)) {
    plat::ui::SetWindowText(GetSafeHwnd(), DuiGetControlText(caption));
  }
  if (upload_ != nullptr) DuiSetControlCheck(upload_, 1);
  return 0;
}

plat::BOOL CFeedBackDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  host_.SetAppIcon(GetSafeHwnd());
  return plat::TRUE;
}

void CFeedBackDlg::OnDestroy() {
  ForgetForm();
  Dialog::OnDestroy();
}

void CFeedBackDlg::OnOK() { Send(); }

void CFeedBackDlg::OnCancel() { ResetAndClose(); }

void CFeedBackDlg::OnControlClick(CtrlBase* control) {
  // A null control would compare equal to a button the form lacks.
  if (control == nullptr) return;
  if (control == okBtn_) {
    Send();
  } else if (control == closeBtn_ || control == cancelBtn_) {
    ResetAndClose();
  }
}

void CFeedBackDlg::OnTextChanged() {
  // Until Send has shown the warning there is nothing to take back, so the text is not even read.
  if (warn_ == nullptr || !DuiSelect(warn_)->IsVisible()) return;
  if (DuiGetControlEditText(edit_).size() >= kFeedbackMinLength) ShowTooShort(false);
}

void CFeedBackDlg::Send() {
  if (edit_ == nullptr) return;
  const std::wstring text = DuiGetControlEditText(edit_);
  switch (CheckFeedback(text)) {
    case FeedbackCheck::kEmpty:
      host_.MessageBox(kFeedbackEmptyText, kFeedbackCaption, kBoxOk, kIconNotice);
      FocusText();
      return;
    case FeedbackCheck::kTooShort:
      ShowTooShort(true);
      return;
    case FeedbackCheck::kOk:
      break;
  }
  FeedbackRequest request;
  // The trimmed text goes out, the same form CheckFeedback measured; without the checkbox
  // attachLogs is 0.
  request.text = TrimFeedback(text);
  request.attachLogs = upload_ != nullptr && DuiGetControlCheck(upload_) != 0 ? 1 : 0;
  request.contentType = 0;
  // On refusal the dialog stays open with the typed text, so the user can try again.
  if (!host_.SendFeedback(request)) {
    MGR_LOG(CLog::kError, L"CFeedBackDlg::Send", L"the module did not take the feedback");
    host_.MessageBox(kFeedbackFailedText, kFeedbackCaption, kBoxOk, kIconError);
    FocusText();
    return;
  }
  host_.MessageBox(kFeedbackSubmittedText, kFeedbackCaption, kBoxOk, kIconDone);
  ResetAndClose();
}

// The warning and the description swap places: showing one hides the other.
void CFeedBackDlg::ShowTooShort(bool tooShort) {
  SetShown(warn_, tooShort);
  SetShown(desc_, !tooShort);
}

void CFeedBackDlg::FocusText() {
  if (edit_ != nullptr) FocusSkinControl(edit_);
}

void CFeedBackDlg::ResetAndClose() {
  if (edit_ != nullptr) DuiSetControlEditText(edit_, L"");
  // Ticked again, as OnCreate left it, so a cleared choice does not carry over to the next
  // showing.
  if (upload_ != nullptr) DuiSetControlCheck(upload_, 1);
  FocusText();
  ShowTooShort(false);
  // Enabled before the dialog hides, so that the main window can take the activation back.
  if (const plat::HWND main = host_.MainWindow()) plat::ui::EnableWindow(main, plat::TRUE);
  if (GetSafeHwnd() != nullptr) plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
}

// Clears the pointers so that later calls see null instead of controls of a destroyed window;
// creating the window again fills them anew.
void CFeedBackDlg::ForgetForm() {
  form_ = nullptr;
  closeBtn_ = okBtn_ = cancelBtn_ = desc_ = warn_ = edit_ = upload_ = nullptr;
}
