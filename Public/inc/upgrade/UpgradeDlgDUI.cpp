/*
 * Keeps the download window's controls in step with a download that may run while the window is
 * hidden. Progress records update the counters size_, position_ and bytesSinceRefresh_, and a
 * one-second timer has OnRefresh turn them into speed, text and bar. The end of a download is
 * posted on as WM_MSG_DOWNLOAD_DONE or WM_MSG_DOWNLOAD_FAIL for the flow methods of the class.
 * OnCreate must have found the form and made check_ before a request is handled; OnDestroy takes
 * both back.
 */
#include "upgrade/UpgradeDlgDUI.h"

#include "Log/Log.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "upgrade/UpgradeDisplay.h"
#include "upgrade/UpgradeProgress.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "upgrade/UpgradeStore.h"
#include "upgrade/UpgradeTypes.h"

using namespace plat::skin;

namespace {

constexpr wchar_t kFormName[] = L"UpgradeDUI";
constexpr wchar_t kNoValue[] = L"--/--";
constexpr plat::UINT kRefreshMs = 1000;
constexpr plat::ui::RECT kTemplateRect{0, 0, 420, 240};

}  // namespace

CUpgradeDlgDUI::CUpgradeDlgDUI(const UpgradeDlgEnv& env, const tagCheckVersionRet& info) : env_(env), info_(info) {}

CUpgradeDlgDUI::~CUpgradeDlgDUI() {
  // The worker posts to the window, so it is stopped and joined before the window goes.
  check_.reset();
  DestroyWindow();
}

bool CUpgradeDlgDUI::Create() {
  return CreateEx(plat::ui::WS_EX_TOOLWINDOW, L"#32770", L"", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU,
                  kTemplateRect, nullptr) != 0;
}

plat::LRESULT CUpgradeDlgDUI::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_DUI_CLICK:
      OnClick(reinterpret_cast<CtrlBase*>(wParam));
      return 0;
    case WM_MSG_DOWNLOAD:
      return OnDownloadMessage(reinterpret_cast<const tagUpgradeProgress*>(wParam));
    case WM_MSG_DOWNLOAD_DONE:
      OnDownloadDone();
      return 0;
    case WM_MSG_DOWNLOAD_FAIL:
      OnDownloadFail();
      return 0;
    case WM_MSG_DOWNLOAD_START:
      DownLoadFile();
      return 0;
    case WM_MSG_DOWNLOAD_REFRESH:
      OnRefresh();
      return 0;
    case WM_MSG_UPGRADE_REQUEST:
      // Kept in a member because the answer to the check comes as a later message, when
      // StartForced or StartNormal reads it.
      requestConfirmed_ = wParam != 0;
      StartCheck(kCheckRequest);
      return 0;
    case WM_MSG_PACKAGE_CHECKED:
      OnPackageChecked(static_cast<int>(wParam), lParam);
      return 0;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

int CUpgradeDlgDUI::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  // Takes the visible style off, so the window stays hidden until Show or ShowInFront.
  plat::ui::ModifyStyle(GetSafeHwnd(), plat::ui::WS_VISIBLE, 0);
  Skin* skin = env_.host.SkinObject();
  if (skin == nullptr) {
    MGR_LOG(CLog::kError, L"CUpgradeDlgDUI::OnCreate", L"CUpgradeDlgDUI::theApp.m_pDUIRes is NULL!");
    return -1;
  }
  form_ = skin->AttachForm(kFormName, GetSafeHwnd());
  if (form_ == nullptr) {
    MGR_LOG(CLog::kError, L"CUpgradeDlgDUI::OnCreate", L"CUpgradeDlgDUI::m_pDirectUI is NULL!");
    return -1;
  }
  loadingStatic_ = GetDuiChildCtrl(L"LoadingStatic", true, form_);
  loadingAnimate_ = GetDuiChildCtrl(L"LoadingAnimate", true, form_);
  progressForm_ = GetDuiChildCtrl(L"UPgradeForm", true, form_);
  closeBtn_ = GetDuiChildCtrl(L"CloseBtn", true, form_);
  cancelDownload_ = GetDuiChildCtrl(L"CancelDownload", true, form_);
  fileNameStatic_ = GetDuiChildCtrl(L"FileNameStatic", true, form_);
  versionStatic_ = GetDuiChildCtrl(L"VersionStatic", true, form_);
  speedStatic_ = GetDuiChildCtrl(L"SpeedStatic", true, form_);
  loadedStatic_ = GetDuiChildCtrl(L"AlreadyloadStatic", true, form_);
  progress_ = GetDuiChildCtrl(L"DownloadProgress", true, form_);
  SetDuiCtrlText(L"", true, fileNameStatic_);
  SetDuiCtrlText(L"", true, versionStatic_);
  SetDuiCtrlText(kNoValue, true, speedStatic_);
  SetDuiCtrlText(kNoValue, true, loadedStatic_);
  // Made last, once the handle and the form are there; a failed creation above never has a worker
  // to end.
  check_ = std::make_unique<CPackageCheck>(GetSafeHwnd());
  return 0;
}

plat::BOOL CUpgradeDlgDUI::OnInitDialog() {
  Dialog::OnInitDialog();
  plat::ui::CenterWindow(GetSafeHwnd(), nullptr);
  plat::ui::SetWindowText(GetSafeHwnd(), L"正在下载");
  ShowLoadingView(true);
  // Runs until OnDestroy, also while the window is hidden, so the figures are current when it is
  // shown.
  env_.timers.Set(GetSafeHwnd(), kUpgradeRefreshTimer, kRefreshMs);
  return plat::TRUE;
}

void CUpgradeDlgDUI::OnDestroy() {
  // Ends a running digest first, so that the worker cannot post to a window already destroyed.
  check_.reset();
  for (plat::UINT_PTR timer : {kUpgradeRefreshTimer, kUpgradeRetryTimer, kUpgradeDelayedStartTimer}) {
    env_.timers.Kill(GetSafeHwnd(), timer);
  }
  form_ = nullptr;
  loadingStatic_ = loadingAnimate_ = progressForm_ = closeBtn_ = cancelDownload_ = nullptr;
  fileNameStatic_ = versionStatic_ = speedStatic_ = loadedStatic_ = progress_ = nullptr;
  shown_ = false;
  Dialog::OnDestroy();
}

// The progress of the download, sent from its thread; the record lives for the call.
plat::LRESULT CUpgradeDlgDUI::OnDownloadMessage(const tagUpgradeProgress* progress) {
  if (progress == nullptr) return 1;
  if (progress->nState != 1) {
    MGR_LOG(CLog::kInfo, L"CUpgradeDlgDUI::OnDownloadMessageCallFun",
            L"Receive WM_MSG_DOWNLOAD, t->iState=%d, t->unFileSize=%d, t->unPosition=%d ", progress->nState,
            static_cast<int>(progress->nTotalSize), static_cast<int>(progress->nDownloadSize));
  }
  if (progress->nState == 1) {
    // Adds just the growth since the last record: from 1000 to 1500 adds 500. A position that
    // falls back, as after a restart, adds nothing and so cannot wrap the unsigned difference.
    if (progress->nDownloadSize > position_) bytesSinceRefresh_ += progress->nDownloadSize - position_;
    size_ = progress->nTotalSize;
    position_ = progress->nDownloadSize;
    waiting_ = false;
  } else if (progress->nState == 2) {
    // Posted rather than handled here, because the download's thread waits in this sent message;
    // it can go on as soon as 1 is returned.
    PostTries(WM_MSG_DOWNLOAD_DONE);
  } else {
    plat::PostMessage(GetSafeHwnd(), WM_MSG_DOWNLOAD_FAIL, 0, 0);
  }
  return 1;
}

void CUpgradeDlgDUI::OnRefresh() {
  const plat::DWORD now = env_.clock.TickCount();
  // Both stay 0 from a reset until the first progress record; till then the speed reads zero and
  // the view is left as it is.
  if (size_ != 0 && position_ != 0) {
    const bool loading = IsDuiCtrlVisible(loadingAnimate_);
    // The view is switched only when it differs from waiting_, not on each tick.
    if (loading && !waiting_) ShowLoadingView(false);
    if (!loading && waiting_) ShowLoadingView(true);
    // The unsigned difference gives the real time since the last refresh, even if the tick count
    // has wrapped: 512000 bytes in 1000 ms read "500.00KB/s".
    SetDuiCtrlText(SpeedText(bytesSinceRefresh_, now - refreshTick_), true, speedStatic_);
    SetDuiCtrlText(ProgressText(position_, size_), true, loadedStatic_);
    SetDuiCtrlProgress(progress_, ProgressPercent(position_, size_));
    bytesSinceRefresh_ = 0;
  } else {
    SetDuiCtrlText(SpeedText(0, 1), true, speedStatic_);
  }
  // Set in both branches, so the first measured interval starts at the last tick and not at the
  // start of the download.
  refreshTick_ = now;
}

void CUpgradeDlgDUI::ShowLoadingView(bool loading) {
  SetDuiCtrlVisible(loadingStatic_, loading);
  SetDuiCtrlVisible(loadingAnimate_, loading);
  SetDuiCtrlVisible(progressForm_, !loading);
}

void CUpgradeDlgDUI::OnClick(CtrlBase* control) {
  // The null test matters once OnDestroy has cleared the buttons, as a null control would then
  // equal closeBtn_.
  if (control != nullptr && (control == closeBtn_ || control == cancelDownload_)) OnCloseButton();
}

// A forced upgrade cannot be put off: closing ends the client. Otherwise the window hides
// and the download goes on.
void CUpgradeDlgDUI::OnCloseButton() {
  if ((flags_ & UPGRADE_FORCED) != 0) {
    env_.host.EndClient();
    return;
  }
  // Replaces the whole flag word, so the automatic and manual bits of the request are dropped too.
  flags_ = UPGRADE_HIDDEN_BY_USER;
  Hide();
}

void CUpgradeDlgDUI::Hide() {
  // OnDownloadDone and OnDownloadFail go by shown_, not by the real window state, so the two must
  // change together.
  shown_ = false;
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
}

void CUpgradeDlgDUI::Show() {
  shown_ = true;
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_SHOW);
}

// Called at each download start, so that neither speed nor failure position is compared with the
// try before.
void CUpgradeDlgDUI::ResetCounters() {
  lastFailPosition_ = 0;
  refreshTick_ = 0;
  bytesSinceRefresh_ = 0;
  size_ = 0;
  position_ = 0;
}

void CUpgradeDlgDUI::StartCheck(int purpose) {
  // Needs check_, which exists from OnCreate to OnDestroy. A new check supersedes the running one,
  // whose purpose then gets no answer.
  check_->Start(purpose, UpgradeStore::PackagePath(), info_.md5, info_.size);
}

// Tells a forced upgrade by the version reply itself, whereas UPGRADE_FORCED comes with the
// request; the flow tests either or both.
bool CUpgradeDlgDUI::IsForcedResult() const { return plat::CompareNoCase(info_.strReturn, kForcedUpgradeResult) == 0; }
