/*
 * Shows a small modal window that says whether a newer version exists and returns the user's
 * answer. The caller sets the versions first; DoModal then creates the window, OnCreate looks up
 * the skin form's controls, and OnInitDialog fills and arranges them and starts the raise timer.
 * Clicks on the drawn controls arrive as a message and lead to OnOK, OnCancel or a minimised
 * window. The control pointers are kept from OnCreate until OnDestroy, and null ones are skipped.
 */
#include "VersionDlg/SoftVersionDlg.h"

#include <QWidget>

#include "SkinKit/DuiHelpers.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr wchar_t kFormName[] = L"SoftVersionDUI";
constexpr wchar_t kTitle[] = L"检查更新";
constexpr wchar_t kUpToDate[] = L"当前已是最新版本。";
constexpr wchar_t kNewFound[] = L"发现新版本,是否更新?";
constexpr wchar_t kCurrentPrefix[] = L"当前版本:";
constexpr wchar_t kNewestPrefix[] = L"最新版本:";
constexpr plat::UINT_PTR kRaiseTimer = 1;
constexpr plat::UINT kRaiseMs = 100;
constexpr int kMaxRaises = 11;
constexpr int kRiseWithNewest = 12;
constexpr int kOkShiftAlone = 84;
constexpr plat::ui::RECT kTemplateRect{0, 0, 360, 200};

void SetVisible(CtrlBase* control, bool visible) {
  if (IDUIControlBase* ctrl = control != nullptr ? DuiSelect(control) : nullptr) ctrl->SetVisible(ToDuiBool(visible));
}

// Shifts all four edges alike, so the size stays. The move is relative: a second call with 84
// takes a left edge from 184 to 268, so the layout step must run once per form.
void MoveBy(CtrlBase* control, int dx, int dy) {
  IDUIControlBase* ctrl = control != nullptr ? DuiSelect(control) : nullptr;
  if (ctrl == nullptr) return;
  DuiRect rect = ctrl->GetRect();
  ctrl->SetRect({rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy});
}

}  // namespace

CSoftVersionDlg::CSoftVersionDlg(IAboutHost& host, plat::IWindowTimers& timers) : host_(host), timers_(timers) {}

// Destroyed here, while this class's overrides still apply; in the base destructor this OnDestroy
// could no longer be reached.
CSoftVersionDlg::~CSoftVersionDlg() { DestroyWindow(); }

void CSoftVersionDlg::SetVersionInfo(const std::wstring& current, const std::wstring& newest) {
  current_ = current;
  newest_ = newest;
  // With the form already up only this line is refreshed; the title and the button layout come
  // from ShowVersions.
  if (curStatic_ != nullptr) DuiSetControlText(curStatic_, kCurrentPrefix + current_);
}

plat::ui::INT_PTR CSoftVersionDlg::DoModal() {
  if (!CreateEx(plat::ui::WS_EX_TOOLWINDOW, L"#32770", kTitle, plat::ui::WS_POPUP | plat::ui::WS_SYSMENU,
                kTemplateRect, nullptr)) {
    return -1;
  }
  return RunModal();
}

plat::LRESULT CSoftVersionDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    OnClick(reinterpret_cast<CtrlBase*>(wParam));
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

int CSoftVersionDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = DuiGetResObject(host_.SkinObject(), kFormName, GetSafeHwnd());
  // Failing the creation here is what makes DoModal return -1.
  if (form_ == nullptr) return -1;
  closeBtn_ = DuiGetControl(form_, L"CloseBtn", true);
  okBtn_ = DuiGetControl(form_, L"OkBtn", true);
  cancelBtn_ = DuiGetControl(form_, L"CancelBtn", true);
  minBtn_ = DuiGetControl(form_, L"MinBtn", true);
  titleStatic_ = DuiGetControl(form_, L"VersionTitleStatic", true);
  curStatic_ = DuiGetControl(form_, L"CurVersionStatic", true);
  serviceStatic_ = DuiGetControl(form_, L"ServiceVersionStatic", true);
  return 0;
}

plat::BOOL CSoftVersionDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  plat::ui::SetWindowText(GetSafeHwnd(), kTitle);
  host_.SetAppIcon(GetSafeHwnd());
  ShowVersions();
  plat::ui::CenterWindow(GetSafeHwnd(), nullptr);
  raises_ = 0;
  timers_.Set(GetSafeHwnd(), kRaiseTimer, kRaiseMs);
  return plat::TRUE;
}

void CSoftVersionDlg::OnDestroy() {
  // Stopped while the window handle is still there, before the base class handles the destruction.
  timers_.Kill(GetSafeHwnd(), kRaiseTimer);
  form_ = nullptr;
  closeBtn_ = okBtn_ = cancelBtn_ = minBtn_ = titleStatic_ = curStatic_ = serviceStatic_ = nullptr;
  Dialog::OnDestroy();
}

void CSoftVersionDlg::ShowVersions() {
  const bool known = !newest_.empty();
  if (titleStatic_ != nullptr) DuiSetControlText(titleStatic_, known ? kNewFound : kUpToDate);
  if (curStatic_ != nullptr) DuiSetControlText(curStatic_, kCurrentPrefix + current_);
  if (known) {
    if (serviceStatic_ != nullptr) DuiSetControlText(serviceStatic_, kNewestPrefix + newest_);
    SetVisible(serviceStatic_, true);
    for (CtrlBase* control : {titleStatic_, curStatic_, serviceStatic_}) MoveBy(control, 0, -kRiseWithNewest);
    SetVisible(cancelBtn_, true);
  } else {
    SetVisible(cancelBtn_, false);
    // With Cancel hidden, OK moves right by 84.
    MoveBy(okBtn_, kOkShiftAlone, 0);
  }
}

void CSoftVersionDlg::OnTimer(plat::UINT_PTR id) {
  if (id != kRaiseTimer) return Dialog::OnTimer(id);
  // Ticks 1 to 11 each raise the window; tick 12 finds the count at 11 and stops the timer, unless
  // the dialog became active earlier.
  if (IsForeground() || raises_ >= kMaxRaises) {
    StopRaising();
    return;
  }
  const plat::UINT flags = plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_NOACTIVATE |
                           plat::ui::SWP_SHOWWINDOW;
  // Going topmost lifts the window over the others, and the second call at once gives that up,
  // leaving it above the ordinary windows without staying pinned. Neither call takes the keyboard
  // focus.
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_TOPMOST, 0, 0, 0, 0, flags);
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  ++raises_;
}

void CSoftVersionDlg::StopRaising() {
  timers_.Kill(GetSafeHwnd(), kRaiseTimer);
  raises_ = 0;
}

bool CSoftVersionDlg::IsForeground() { return Widget() != nullptr && Widget()->isActiveWindow(); }

// The upgrade itself runs in the client's own upgrade window, which the caller starts on 1.
void CSoftVersionDlg::OnOK() { EndDialog(1); }

void CSoftVersionDlg::OnClick(CtrlBase* control) {
  host_.CloseTrayMenu();
  // Without this test a null control would equal the null pointer of an absent button and close
  // the dialog.
  if (control == nullptr) return;
  if (control == closeBtn_ || control == cancelBtn_) {
    OnCancel();
  } else if (control == okBtn_) {
    OnOK();
  } else if (control == minBtn_) {
    plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_MINIMIZE);
  }
}
