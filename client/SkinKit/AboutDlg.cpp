/*
 * Runs the About box from creation to teardown. DoModal creates the window, OnCreate attaches the
 * skin form and looks up its controls, and OnInitDialog fills in the version and centres the
 * window. Clicks arrive in WindowProc as skin messages and are told apart by comparing control
 * pointers. OnDestroy clears those pointers, so the same object can be shown again.
 */
#include "SkinKit/AboutDlg.h"

#include <algorithm>

#include "SkinKit/DuiHelpers.h"
#include "Untils/WebAddress.h"
#include "plat/Process.h"
#include "plat/Text.h"
#include "plat/msg/Window.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr plat::UINT kWmHelp = 0x0053;
const wchar_t* const kFormName = L"AboutDUI";
const wchar_t* const kVersionPrefix = L"Tessaly管家V ";
// 319 x 158 dialog units; the form gives the window its own size when it is attached.
constexpr plat::ui::RECT kTemplateRect{0, 0, 479, 257};

}  // namespace

std::wstring AboutVersion(const std::wstring& version) {
  constexpr std::ptrdiff_t kDotsWithBuild = 3;
  // Three dots mean four parts, and then the last dot and what follows it are cut off.
  if (std::count(version.begin(), version.end(), L'.') < kDotsWithBuild) return version;
  return version.substr(0, version.rfind(L'.'));
}

CAboutDlg::CAboutDlg(IAboutHost& host) : host_(host) {}

// The window goes while the derived part still exists; from the base destructor the OnDestroy
// override could no longer be reached.
CAboutDlg::~CAboutDlg() { DestroyWindow(); }

plat::ui::INT_PTR CAboutDlg::DoModal() {
  if (plat::IsWindow(GetSafeHwnd())) {
    BringToFront();
    return 0;
  }
  // A centring window that has died since it was set is not used as owner.
  const plat::HWND owner = plat::IsWindow(centreWnd_) ? centreWnd_ : nullptr;
  if (!CreateEx(plat::ui::WS_EX_TOOLWINDOW, L"#32770", L"", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kTemplateRect,
                owner)) {
    return -1;
  }
  return RunModal();
}

// Shown without activation as topmost, then as not topmost, neither moved nor sized.
void CAboutDlg::BringToFront() {
  using namespace plat::ui;
  const plat::HWND self = GetSafeHwnd();
  constexpr plat::UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  ShowWindow(self, SW_SHOWNOACTIVATE);
  SetWindowPos(self, HWND_TOPMOST, 0, 0, 0, 0, keep);
  // Passing through topmost lifts the window above the others without taking the focus; this
  // second call keeps it from staying there for good.
  SetWindowPos(self, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
}

plat::LRESULT CAboutDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    OnControlClick(reinterpret_cast<CtrlBase*>(wParam));
    return 0;
  }
  if (message == kWmHelp) return plat::TRUE;
  return Dialog::WindowProc(message, wParam, lParam);
}

int CAboutDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = DuiGetResObject(host_.SkinObject(), kFormName, GetSafeHwnd());
  // Answering -1 refuses the creation, so a dialog without its form is never shown.
  if (form_ == nullptr) return -1;
  closeBtn_ = DuiGetControl(form_, L"CloseBtn", true);
  okBtn_ = DuiGetControl(form_, L"OkBtn", true);
  webSiteBtn_ = DuiGetControl(form_, L"WebSiteBtn", true);
  captionStatic_ = DuiGetControl(form_, L"CaptionStatic", true);
  versionStatic_ = DuiGetControl(form_, L"VersionStatic", true);
  if (captionStatic_ != nullptr) plat::ui::SetWindowText(GetSafeHwnd(), DuiGetControlText(captionStatic_));
  return 0;
}

plat::BOOL CAboutDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  host_.SetAppIcon(GetSafeHwnd());
  ShowVersion();
  plat::ui::CenterWindow(GetSafeHwnd(), plat::IsWindow(centreWnd_) ? centreWnd_ : nullptr);
  return plat::TRUE;
}

void CAboutDlg::OnDestroy() {
  ForgetForm();
  Dialog::OnDestroy();
}

void CAboutDlg::OpenWebSite(const std::wstring& address) { plat::OpenWithDefaultApp(plat::ToUtf8(address)); }

void CAboutDlg::OnControlClick(CtrlBase* control) {
  // Comes before the null test, so any click reported by the skin closes the tray menu.
  host_.CloseTrayMenu();
  // Needed before the comparisons: a button the form lacks is stored as null, and a null control
  // would match it and close the dialog.
  if (control == nullptr) return;
  if (control == closeBtn_ || control == okBtn_) {
    OnCancel();
  } else if (control == webSiteBtn_) {
    const std::wstring address = host_.WebSiteAddress();
    if (Untils::IsWebAddress(address)) OpenWebSite(address);
  }
}

void CAboutDlg::ShowVersion() {
  if (versionStatic_ == nullptr) return;
  DuiSetControlText(versionStatic_, kVersionPrefix + AboutVersion(host_.GetVersionText()));
}

void CAboutDlg::ForgetForm() {
  form_ = nullptr;
  closeBtn_ = okBtn_ = webSiteBtn_ = captionStatic_ = versionStatic_ = nullptr;
}
