/*
 * Shows a skinned tip inside the main window and turns its two buttons into messages to that
 * window. OnCreate caches the control pointers, OnControlClick compares each click with them, and
 * OnDestroy clears them. Create stores the main window before the tip exists, so it is known by
 * the first click.
 */
#include "UserGuide/CUserGuideDlg.h"

#include "MainWindow/MainMessages.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

const wchar_t* const kGuideForm = L"UserGuideUI";
constexpr plat::ui::RECT kGuideRect{0, 0, 300, 150};

}  // namespace

// Done here because the base destructor can no longer reach OnDestroy below by a virtual call.
CUserGuideDlg::~CUserGuideDlg() { DestroyWindow(); }

bool CUserGuideDlg::Create(plat::HWND mainWindow) {
  main_ = mainWindow;
  using namespace plat::ui;
  return CreateEx(0, L"#32770", L"", WS_CHILD | WS_VISIBLE, kGuideRect, mainWindow);
}

plat::LRESULT CUserGuideDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    OnControlClick(reinterpret_cast<CtrlBase*>(wParam));
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

int CUserGuideDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = DuiGetResObject(skin_, kGuideForm, GetSafeHwnd());
  panel_ = DuiGetControl(form_, L"RssGuideForm", true);
  goBtn_ = DuiGetControl(form_, L"RssGuideGoBtn", true);
  cancelBtn_ = DuiGetControl(form_, L"CancleGuideBtnRss", true);
  return 0;
}

void CUserGuideDlg::OnDestroy() {
  form_ = nullptr;
  panel_ = goBtn_ = cancelBtn_ = nullptr;
  Dialog::OnDestroy();
}

void CUserGuideDlg::OnControlClick(CtrlBase* control) {
  // A cached button pointer can be null, and a null control would then match it.
  if (control == nullptr) return;
  // Copied so that nothing is read from this object after WM_CLOSE below.
  const plat::HWND main = main_;
  if (control == goBtn_) {
    if (panel_ != nullptr) DuiSelect(panel_)->SetVisible(DUI_FALSE);
    // SendMessage returns only when the main window has dealt with the request, so the redraw
    // without the panel is asked for first.
    RedrawNow(GetSafeHwnd());
    plat::SendMessage(main, mainmsg::kSecondGuide, 0, 0);
  } else if (control == cancelBtn_) {
    plat::SendMessage(GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
    plat::SendMessage(main, mainmsg::kFloatingWindow, 0, 0);
  }
}
