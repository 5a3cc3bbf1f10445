/*
 * Builds the hidden pop-up that covers the picker during a copy; its skin form is loaded while the
 * window is being created, so a missing skin makes Create fail.
 */
#include "CloudFolderDlg/CLoadingGrayDlg.h"

#include "SkinKit/DuiHelpers.h"
#include "plat/ui/WindowStyles.h"

CLoadingGrayDlg::~CLoadingGrayDlg() { DestroyWindow(); }

plat::BOOL CLoadingGrayDlg::Create(plat::HWND owner) {
  return CreateEx(plat::ui::WS_EX_TOOLWINDOW, L"#32770", L"", plat::ui::WS_POPUP, plat::ui::RECT{0, 0, 381, 211},
                  owner);
}

int CLoadingGrayDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1 || skin_ == nullptr) return -1;
  form_ = DuiGetResObject(skin_, L"LoadingGrayDUI", GetSafeHwnd());
  loadingStatic_ = DuiGetControl(form_, L"LoadingStatic", true);
  return 0;
}
