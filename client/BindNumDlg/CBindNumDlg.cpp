/*
 * The phone-binding prompt: a skinned popup whose bind button opens a web page and whose three
 * buttons all close it. Creating the window loads the form and finds its controls; later clicks
 * arrive in WindowProc as messages and are matched by control pointer. Settings and the opening of
 * the page come from the host, while the two values for the address are kept from construction.
 */
#include "BindNumDlg/CBindNumDlg.h"

#include <utility>

#include "BindNumDlg/BindPageAddress.h"
#include "Log/Log.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr wchar_t kSection[] = L"ORVANEMGR";
constexpr plat::ui::RECT kTemplateRect{0, 0, 360, 200};

}  // namespace

CBindNumDlg::CBindNumDlg(IBindNumHost& host, std::wstring gateId, std::wstring artifact)
    : host_(host), gateId_(std::move(gateId)), artifact_(std::move(artifact)) {}

// Destroying the window here, while the object is still a CBindNumDlg, lets its own OnDestroy run;
// from a base destructor the override would no longer be reached.
CBindNumDlg::~CBindNumDlg() { DestroyWindow(); }

bool CBindNumDlg::Create(plat::HWND parent) {
  return CreateEx(0, L"#32770", L"Tessaly提示", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kTemplateRect, parent) != 0;
}

plat::LRESULT CBindNumDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // The click message carries the control's pointer in wParam.
  if (message == WM_DUI_CLICK) {
    OnDuiClick(reinterpret_cast<CtrlBase*>(wParam));
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

int CBindNumDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = DuiGetResObject(host_.SkinObject(), L"BindNumDUI", GetSafeHwnd());
  if (form_ == nullptr) {
    MGR_LOG(CLog::kError, L"CBindNumDlg::OnCreate", L"no form BindNumDUI");
    return -1;
  }
  closeBtn_ = DuiGetControl(form_, L"CloseBtn", true);
  cancelBtn_ = DuiGetControl(form_, L"CancelBtn", true);
  bindNumBtn_ = DuiGetControl(form_, L"BindNumBtn", true);
  // A form that lacks one of the three buttons fails the creation, so a prompt that cannot be
  // answered or closed is not shown.
  return closeBtn_ != nullptr && cancelBtn_ != nullptr && bindNumBtn_ != nullptr ? 0 : -1;
}

plat::BOOL CBindNumDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  host_.SetAppIcon(GetSafeHwnd());
  plat::ui::SetWindowText(GetSafeHwnd(), L"Tessaly提示");
  return plat::TRUE;
}

void CBindNumDlg::OnDestroy() {
  form_ = nullptr;
  closeBtn_ = cancelBtn_ = bindNumBtn_ = nullptr;
  Dialog::OnDestroy();
}

void CBindNumDlg::OnDuiClick(CtrlBase* control) {
  if (control == nullptr) return;
  if (control == bindNumBtn_) OpenBindPage();
  // The page is opened first, as OnCancel ends the dialog. The bind button closes the prompt even
  // when the page did not open.
  if (control == closeBtn_ || control == cancelBtn_ || control == bindNumBtn_) OnCancel();
}

std::wstring CBindNumDlg::BindPageUrl() {
  // The settings are read anew for each address, so a changed configuration takes effect at the
  // next click.
  const BindPageSettings settings{host_.ReadConfigIni(kSection, L"USERMSGHEADER_HTTP"),
                                  host_.ReadConfigIni(kSection, L"ACCOUNT_CENTRE_HOST"),
                                  host_.ReadConfigIni(kSection, L"BINDNUM_CHECK_PREFIX")};
  return BindPageAddress(settings, gateId_, artifact_);
}

void CBindNumDlg::OpenBindPage() {
  const std::wstring url = BindPageUrl();
  if (!url.empty() && !host_.OpenWebPage(url)) {
    MGR_LOG(CLog::kWarn, L"CBindNumDlg::OpenBindPage", L"binding page not opened");
  }
}
