/*
 * Sets up, shows, times and closes the page's window. SetHost must come before Create, which makes
 * no window without a skin, and SetSession before the window is set up, or the cache is not
 * started. OnCreate attaches the form and binds controls and bars; OnInitDialog then makes the
 * view and starts the cache and the transfer timer. From there ShowPage sets the timer again after
 * OnTimer has ended it, and Close takes it all down.
 */
#include "RssPage/CRssDlg.h"

#include "Log/Log.h"
#include "PlugInContract/IApplication.h"
#include "RssPage/IRssAddrBar.h"
#include "RssPage/IRssPageCache.h"
#include "RssPage/IRssPageShell.h"
#include "RssPage/IRssPageView.h"
#include "RssPage/RssControls.h"
#include "RssPage/RssRoot.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr wchar_t kFormName[] = L"RssDUI";
constexpr plat::UINT_PTR kTransferTimer = 339;
constexpr plat::UINT kTransferTimerMs = 1000;
constexpr plat::UINT_PTR kClickAcceptTimer = 340;
constexpr plat::UINT kClickAcceptMs = 50;
constexpr int kViewId = 680;

}  // namespace

// The two references fall back to members declared before them: timers_ to ownTimers_, shell_ to
// ownShell_, which is filled only when no shell is passed. Moving ownShell_ below shell_ would
// read the pointer before it is built.
CRssDlg::CRssDlg(const Parts& parts)
    : parts_(parts),
      timers_(parts.timers != nullptr ? *parts.timers : ownTimers_),
      ownShell_(parts.shell != nullptr ? nullptr : std::make_unique<RssPageShell>()),
      shell_(parts.shell != nullptr ? *parts.shell : *ownShell_),
      controls_(MakeRssControls()) {}

CRssDlg::~CRssDlg() { Close(); }

void CRssDlg::Close() {
  // Without a window there is nothing to undo, so the destructor can call this even if Create
  // never ran.
  if (GetSafeHwnd() == nullptr) return;
  timers_.Kill(GetSafeHwnd(), kTransferTimer);
  timers_.Kill(GetSafeHwnd(), kClickAcceptTimer);
  if (parts_.view != nullptr) parts_.view->Close();
  viewWindow_ = nullptr;
  DestroyWindow();
}

void CRssDlg::SetSession(const std::wstring& account, const std::wstring& session) {
  account_ = account;
  session_ = session;
}

void CRssDlg::SetHost(IApplication* host, Skin* skin) {
  host_ = host;
  skin_ = skin;
}

plat::HWND CRssDlg::Create(plat::HWND parent) {
  if (GetSafeHwnd() != nullptr) return GetSafeHwnd();
  if (skin_ == nullptr) return nullptr;
  CreateEx(0, L"#32770", L"", plat::ui::WS_CHILD, plat::ui::RECT{}, parent);
  return GetSafeHwnd();
}

plat::HWND CRssDlg::Window() const { return GetSafeHwnd(); }

bool CRssDlg::Ready() const { return parts_.view != nullptr && parts_.centreBar != nullptr && parts_.mineBar != nullptr; }

bool CRssDlg::Tiles() const { return parts_.view == nullptr || parts_.view->IsTilePainter(); }

int CRssDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1 || skin_ == nullptr) return -1;
  form_ = AttachDuiForm(kFormName, GetSafeHwnd(), skin_);
  if (form_ == nullptr) {
    MGR_LOG(CLog::kError, L"CRssDlg::OnCreate", L"[Rss] form %s missing", kFormName);
    return -1;
  }
  // Missing elements are only logged and creation goes on, whereas a missing form ends it with -1.
  if (const int missing = controls_.Bind(form_); missing > 0) {
    MGR_LOG(CLog::kError, L"CRssDlg::OnCreate", L"[Rss] %d controls missing", missing);
  }
  controls_.Enable(kRssBack, false);
  controls_.Enable(kRssForward, false);
  controls_.Check(kRssCentreTab, true);
  for (int hidden : {kRssNewNum, kRssNewDoubleNum, kRssTransInfo}) controls_.Show(hidden, false);
  if (Ready()) {
    parts_.centreBar->BindControls(skin_, form_);
    parts_.mineBar->BindControls(skin_, form_);
  }
  return 0;
}

plat::BOOL CRssDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  for (int hidden : {kRssFileName, kRssFileFormat, kRssFileSize, kRssFileTime, kRssPreview, kRssTranState}) {
    controls_.Show(hidden, false);
  }
  if (Ready()) {
    CreateView();
    InitBars();
    parts_.view->StartLoading();
    // The cache sends its answers to the view's window, so it starts only when there is one and
    // both session strings are known.
    if (parts_.cache != nullptr && viewWindow_ != nullptr && !account_.empty() && !session_.empty()) {
      parts_.cache->Start(viewWindow_, account_, session_);
    }
    parts_.view->ShowCentreTab(true);
  }
  ShowTabButtons();
  StartTransferTimer();
  UpdateToolbar();
  return plat::TRUE;
}

void CRssDlg::CreateView() {
  viewWindow_ = parts_.view->Create(GetSafeHwnd(), kViewId);
  if (viewWindow_ == nullptr) {
    MGR_LOG(CLog::kError, L"CRssDlg::CreateView", L"[Rss] view not created");
    return;
  }
  if (CtrlBase* holder = controls_.At(kRssListView)) {
    holder->ctrl->SelectElement(holder->id);
    holder->ctrl->SetPlaceholderWindow(viewWindow_);
  }
}

void CRssDlg::InitBars() {
  // Tab 0 is shown first, so the crumbs of the other bar are hidden before the centre bar
  // refreshes on the same form.
  parts_.centreBar->Init(GetSafeHwnd(), kRssRootId, kRssCentreName, 0);
  parts_.mineBar->Init(GetSafeHwnd(), kRssRootId, kRssMineName, 1);
  parts_.mineBar->HideAllCrumbs();
  parts_.centreBar->Refresh();
}

void CRssDlg::OnSize(plat::UINT type, int cx, int cy) {
  Dialog::OnSize(type, cx, cy);
  // Bar dereferences a pointer from parts_, hence the Ready test; only the shown tab's bar is
  // told.
  if (form_ != nullptr && Ready()) Bar(tab_).OnSize();
}

void CRssDlg::OnTimer(plat::UINT_PTR id) {
  if (id == kTransferTimer) {
    // A hidden page is tested first, so it ends the timer without touching the line. Clearing
    // transferTimerOn_ lets StartTransferTimer set it again.
    if (plat::ui::IsWindowVisible(GetSafeHwnd()) == 0 || !UpdateTransferLine()) {
      timers_.Kill(GetSafeHwnd(), kTransferTimer);
      transferTimerOn_ = false;
    }
    return;
  }
  if (id == kClickAcceptTimer) {
    timers_.Kill(GetSafeHwnd(), kClickAcceptTimer);
    if (parts_.view != nullptr) parts_.view->SetClickAccept(true);
    return;
  }
  Dialog::OnTimer(id);
}

// The view takes clicks again shortly after a menu command: not the click that closed the menu.
void CRssDlg::AcceptClicksSoon() { timers_.Set(GetSafeHwnd(), kClickAcceptTimer, kClickAcceptMs); }

void CRssDlg::StartTransferTimer() {
  if (transferTimerOn_ || GetSafeHwnd() == nullptr) return;
  transferTimerOn_ = true;
  timers_.Set(GetSafeHwnd(), kTransferTimer, kTransferTimerMs);
}

void CRssDlg::ShowPage() {
  // Shown before StartTransferTimer, since OnTimer ends the timer of a window it finds hidden.
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_SHOW);
  StartTransferTimer();
  UpdateToolbar();
  ShowDetails();
  if (parts_.view != nullptr) parts_.view->Focus();
}

int CRssDlg::HostCode(int code, plat::WPARAM w, plat::LPARAM l) {
  // Without a host the answer is 0, so Locked is then false and boxes stay allowed.
  return host_ != nullptr ? host_->CustomMessage(code, w, l) : 0;
}

bool CRssDlg::Locked() { return HostCode(1254, 0, 0) != 0; }
