/*
 * Shows push messages one at a time on a skin form. OnCreate fetches the form's controls; a click
 * arrives as WM_DUI_CLICK with a control pointer, which OnControlClick compares with the fetched
 * ones. Paging and opening change list_, and Refresh then copies its state to the form. Closing
 * only posts a message to the main window, so the pop-up is not destroyed inside its own click
 * handler.
 */
#include "PushMsgDlg/CAdDlg.h"

#include "Log/Log.h"
#include "MainWindow/MainMessages.h"
#include "PushMsgDlg/PushAddress.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

const wchar_t* const kAdForm = L"AdDUI";
const wchar_t* const kAdTitle = L"Tessaly消息";
const wchar_t* const kTokenDomain = L"AAS";
// The pop-up reaches 5 pixels below the work area, as it always did.
constexpr int kBelowWorkArea = 5;

void ShowControl(CtrlBase* control, bool show) {
  if (control != nullptr) DuiSelect(control)->SetVisible(show ? DUI_TRUE : DUI_FALSE);
}

void SetText(CtrlBase* control, const std::wstring& text) {
  if (control != nullptr) DuiSetControlText(control, text);
}

}  // namespace

CAdDlg::CAdDlg(IPushHost& host) : host_(host) {}

CAdDlg::~CAdDlg() { DestroyWindow(); }

bool CAdDlg::Create() {
  using namespace plat::ui;
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"#32770", kAdTitle, WS_POPUP, RECT{0, 0, kWidth, kHeight},
                  nullptr);
}

void CAdDlg::ShowAtCorner() {
  const plat::ui::RECT area = host_.WorkArea();
  const int x = area.right - kWidth;
  // With a work area ending at 1920, 1040 the pop-up lands at x 1660, y 860, and its bottom edge
  // is at 1045.
  const int y = area.bottom - kHeight + kBelowWorkArea;
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_TOPMOST, x, y, kWidth, kHeight,
                         plat::ui::SWP_SHOWWINDOW | plat::ui::SWP_NOACTIVATE);
}

void CAdDlg::AddMessages(const std::vector<tagPushMsgInfo>& messages) {
  list_.Add(messages);
  Refresh();
}

plat::LRESULT CAdDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    OnControlClick(reinterpret_cast<CtrlBase*>(wParam));
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

int CAdDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = DuiGetResObject(host_.SkinObject(), kAdForm, GetSafeHwnd());
  // Returning -1 makes the window creation fail, so Create reports false.
  if (form_ == nullptr) return -1;
  closeBtn_ = DuiGetControl(form_, L"CloseBtn", true);
  caption_ = DuiGetControl(form_, L"CaptionStatic", true);
  title_ = DuiGetControl(form_, L"MsgTipTitle", true);
  text_ = DuiGetControl(form_, L"MsgTip", true);
  open_ = DuiGetControl(form_, L"CheckInfoStatic", true);
  prev_ = DuiGetControl(form_, L"PreStatic", true);
  next_ = DuiGetControl(form_, L"NextStatic", true);
  ShowControl(prev_, false);
  return 0;
}

void CAdDlg::OnDestroy() {
  ForgetForm();
  Dialog::OnDestroy();
}

// Escape and the window's close go the same way as the close button.
void CAdDlg::OnCancel() { PostClose(); }

void CAdDlg::OnControlClick(CtrlBase* control) {
  // Needed before the comparisons: the members are null when no form is held, and a null control
  // would match closeBtn_ and close the pop-up.
  if (control == nullptr) return;
  if (control == closeBtn_) {
    PostClose();
  } else if (list_.Empty()) {
    return;
  } else if (control == prev_) {
    list_.Prev();
    Refresh();
  } else if (control == next_) {
    list_.Next();
    Refresh();
  } else if (control == open_) {
    OpenShown();
  }
}

void CAdDlg::OpenShown() {
  // A copy, because the message is still used across the host calls and its place in the list is
  // about to go.
  const tagPushMsgInfo shown = list_.Current();
  const std::wstring account = host_.Account();
  const std::wstring address =
      MakePushAddress(shown.url, {host_.Token(kTokenDomain), account, host_.TokenHosts()});
  // A message without a usable address opens nothing, but its click is still reported and it
  // leaves the list like any other.
  if (address.empty()) {
    MGR_LOG(CLog::kWarn, L"CAdDlg::OpenShown", L"message %s has no web address", shown.pushMsgId.c_str());
  } else {
    host_.OpenAddress(address);
  }
  host_.ReportClick(account, shown.pushMsgId);
  // The last message stays in the list while the close is pending, so the form keeps showing valid
  // texts; with more left, the next one takes its place.
  if (list_.Count() == 1) {
    PostClose();
    return;
  }
  list_.RemoveCurrent();
  Refresh();
}

void CAdDlg::Refresh() {
  if (list_.Empty()) return;
  SetText(caption_, list_.Caption());
  SetText(title_, list_.Current().title);
  SetText(text_, list_.Current().content);
  ShowControl(prev_, list_.ShowsPrev());
  ShowControl(next_, list_.ShowsNext());
}

void CAdDlg::PostClose() { plat::PostMessage(host_.MainWindow(), mainmsg::kPushClosed, 0, 0); }

// After this, ShowControl and SetText skip the null pointers, so a late AddMessages changes only
// the list.
void CAdDlg::ForgetForm() {
  form_ = nullptr;
  closeBtn_ = caption_ = title_ = text_ = open_ = prev_ = next_ = nullptr;
}
