/*
 * Shows a running download in a modal dialog and turns its end into the dialog's result. DoModal
 * creates the window, OnCreate attaches the form and looks up its controls, and OnInitDialog
 * starts the download and the timer. From then on each tick reads the download once and passes the
 * reading to ShowProgress, then to Succeeded or Failed when it has ended. m_bDone and m_bFailed
 * carry that outcome to OnCancel, which serves both the close and the cancel button.
 */
#include "NoteDownload/CCLoadInstFileDlg.h"

#include "Log/Log.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

const wchar_t* const kFormName = L"LoadInstFileDUI";
const wchar_t* const kWindowText = L"下载进度";
const wchar_t* const kRunningCaption = L"正在下载......";
const wchar_t* const kEndedCaption = L"下载完成";
const wchar_t* const kSucceeded = L"下载Notara成功！";
const wchar_t* const kFailedText = L"下载Notara失败！";
const wchar_t* const kNoEstimate = L"剩余 --分--秒";
const wchar_t* const kNoneLeft = L"剩余 0秒";
const wchar_t* const kAcknowledge = L"确定";
// The form gives the window its own size when it is attached.
constexpr plat::ui::RECT kTemplateRect{0, 0, 365, 153};
constexpr plat::UINT kKeepPlace = plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_NOACTIVATE;

// Null when the form has no such control; the users of the stored pointers check for that, so a
// form lacking one still works.
CtrlBase* Find(IUIFormObj* form, const wchar_t* name) {
  ISkinObjResBase* found = form->FindControl(DUI_RES_CONTROL, name, DUI_FIND_DEEP);
  return found != nullptr ? _GetCtrlBase(found) : nullptr;
}

// The element is selected first because the calls made on the returned control name no element
// themselves.
IDUIControlBase* Select(CtrlBase* control) {
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

void SetText(CtrlBase* control, const std::wstring& text) {
  if (control != nullptr) Select(control)->SetText(text, DUI_TRUE);
}

// The window's text and the title band's.
void SetCaption(plat::HWND window, CtrlBase* caption, const std::wstring& text) {
  plat::ui::SetWindowText(window, text);
  SetText(caption, text);
}

// Done of total as a whole percentage, at most 100; 0 while the total is unknown.
int Percent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 0;
  if (done >= total) return 100;
  // The 128-bit product keeps done * 100 from overflowing for huge sizes. The division rounds
  // down: 2 of 3 bytes give 66, and 100 appears only when done reaches total.
  return static_cast<int>(static_cast<unsigned __int128>(done) * 100 / total);
}

}  // namespace

CCLoadInstFileDlg::CCLoadInstFileDlg(INoteDownload& download, Skin* skin, plat::IWindowTimers& timers,
                                     plat::Clock& clock, plat::HWND owner)
    : m_pRequest(&download), skin_(skin), timers_(timers), clock_(clock), m_hOwner(owner) {}

// Destroys the window here because this class's overrides, OnDestroy among them, no longer apply
// once its destructor has finished.
CCLoadInstFileDlg::~CCLoadInstFileDlg() { DestroyWindow(); }

plat::ui::INT_PTR CCLoadInstFileDlg::DoModal() {
  if (!CreateEx(0, L"#32770", kWindowText, plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kTemplateRect, m_hOwner))
    return -1;
  return RunModal();
}

plat::LRESULT CCLoadInstFileDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    auto* control = reinterpret_cast<CtrlBase*>(wParam);
    // The null check matters: a button missing from the form is stored as null and would otherwise
    // match a click that carries no control.
    if (control != nullptr && (control == closeBtn_ || control == cancelBtn_)) OnCancel();
    return 0;
  }
  if (message == plat::WM_HELP) return plat::TRUE;
  return Dialog::WindowProc(message, wParam, lParam);
}

// Without the form there would be a download nobody sees nor can stop: refused.
int CCLoadInstFileDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  IUIFormObj* form = skin_ != nullptr ? skin_->AttachForm(kFormName, GetSafeHwnd()) : nullptr;
  // Returning -1 makes the window's creation fail, so DoModal answers -1 before OnInitDialog could
  // start the download.
  if (form == nullptr) {
    MGR_LOG(CLog::kError, L"CCLoadInstFileDlg::OnCreate", L"no form %s", kFormName);
    return -1;
  }
  captionStatic_ = Find(form, L"CaptionStatic");
  closeBtn_ = Find(form, L"CloseBtn");
  noteStatic_ = Find(form, L"NoteStatic");
  progress_ = Find(form, L"DownloadProgress");
  leftStatic_ = Find(form, L"LeftStatic");
  cancelBtn_ = Find(form, L"CancelBtn");
  return 0;
}

plat::BOOL CCLoadInstFileDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  const plat::HWND self = GetSafeHwnd();
  SetCaption(self, captionStatic_, kRunningCaption);
  plat::ui::CenterWindow(self, nullptr);
  // The zero position and size are ignored, as kKeepPlace holds the no-move and no-size flags;
  // only the topmost order changes.
  plat::ui::SetWindowPos(self, plat::ui::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
  if (progress_ != nullptr) Select(progress_)->SetProgress(0);
  SetText(leftStatic_, kNoEstimate);
  if (m_hOwner == nullptr) return plat::TRUE;
  // A refused start leaves the dialog open in its failed state without a timer, so the user still
  // sees the message and closes it.
  if (!m_pRequest->Start()) {
    Failed();
    return plat::TRUE;
  }
  timers_.Set(self, kTickTimer, kTickMs);
  return plat::TRUE;
}

void CCLoadInstFileDlg::OnTimer(plat::UINT_PTR id) {
  if (id != kTickTimer) return Dialog::OnTimer(id);
  const INoteDownload::Progress progress = m_pRequest->Read();
  // Shown before the outcome is handled, so the bar gets the final byte counts too.
  ShowProgress(progress);
  if (progress.state == INoteDownload::State::kSucceeded) {
    Succeeded();
  } else if (progress.state == INoteDownload::State::kFailed) {
    Failed();
  }
}

void CCLoadInstFileDlg::ShowProgress(const INoteDownload::Progress& progress) {
  if (progress_ != nullptr) {
    IDUIControlBase* bar = Select(progress_);
    bar->SetProgress(Percent(progress.done, progress.total));
    bar->Redraw();
  }
  // After the end the estimate is skipped, since Succeeded and Failed write their own text for the
  // time left.
  if (progress.state != INoteDownload::State::kRunning) return;
  if (std::optional<std::wstring> left = m_estimate.Tick(clock_.TickCount64(), progress.done, progress.total))
    SetText(leftStatic_, *left);
}

void CCLoadInstFileDlg::Succeeded() {
  // Stopped first so that no further tick handles the same end again.
  timers_.Kill(GetSafeHwnd(), kTickTimer);
  m_bDone = true;
  SetCaption(GetSafeHwnd(), captionStatic_, kEndedCaption);
  SetText(noteStatic_, kSucceeded);
  SetText(leftStatic_, kNoneLeft);
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
  EndDialog(plat::ui::IDOK);
}

// Does not end the dialog. With m_bFailed set, the cancel button turns into an acknowledgement
// that OnCancel answers with kFailed.
void CCLoadInstFileDlg::Failed() {
  timers_.Kill(GetSafeHwnd(), kTickTimer);
  m_bFailed = true;
  SetCaption(GetSafeHwnd(), captionStatic_, kEndedCaption);
  SetText(noteStatic_, kFailedText);
  SetText(leftStatic_, kNoneLeft);
  SetText(cancelBtn_, kAcknowledge);
}

void CCLoadInstFileDlg::OnCancel() {
  timers_.Kill(GetSafeHwnd(), kTickTimer);
  if (m_bFailed) {
    EndDialog(kFailed);
    return;
  }
  // Cancel only asks the transfer to stop; the dialog closes without waiting for its end.
  if (!m_bDone) m_pRequest->Cancel();
  EndDialog(plat::ui::IDCANCEL);
}

void CCLoadInstFileDlg::OnDestroy() {
  timers_.Kill(GetSafeHwnd(), kTickTimer);
  ForgetControls();
  Dialog::OnDestroy();
}

// The text and progress helpers skip null controls, so a call after the window is destroyed
// touches no control of the form.
void CCLoadInstFileDlg::ForgetControls() {
  captionStatic_ = closeBtn_ = noteStatic_ = progress_ = leftStatic_ = cancelBtn_ = nullptr;
}
