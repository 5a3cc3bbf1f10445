/*
 * Carries an upgrade from request to installer as a chain of posted messages, timers and package
 * checks. A request first checks the package on disk: a complete one leads to the install step,
 * otherwise DownLoadFile takes the download state, checks again and lets ContinueDownload fetch
 * it. OnDownloadDone has the result checked once more, and AfterFinishedCheck starts the installer
 * or turns to OnBadPackage. Failed steps share one retry timer, which frees state_ and posts the
 * start again. state_, shown_ and installRequested_ decide which way a message goes.
 */
#include "Log/Log.h"
#include "plat/Text.h"
#include "plat/FileSystem.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "upgrade/MsgBoxCalLook.h"
#include "upgrade/UpgradeDlgDUI.h"
#include "upgrade/UpgradePackage.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "upgrade/UpgradeStore.h"
#include "upgrade/UpgradeTypes.h"

namespace {

constexpr plat::UINT kRetryNowMs = 100;
constexpr plat::UINT kRetryLaterMs = 5000;
constexpr plat::UINT kAutoStartDelayMs = 5000;
constexpr plat::UINT kGiveUpMs = 60000;
constexpr plat::UINT kBadPackageRetryMs = 900000;
constexpr int kPostTries = 3;
constexpr int kFailuresBeforeNotice = 100;
constexpr wchar_t kUpgradeCaption[] = L"版本更新";
constexpr wchar_t kUpgradeText[] = L"有新版本咯，赶紧去升级体验最新功能吧！";
constexpr wchar_t kTipCaption[] = L"提示";
constexpr wchar_t kInstallerArgument[] = L"/UPGRADESHELL";
// Made of the MsgBoxCalFlags bits: here MBC_UPGRADE_ONLY and MBC_ICON_WARN.
constexpr int kAskForced = 0x10020;
// MBC_UPGRADE_CANCEL, MBC_CHECK_NOT_AGAIN, MBC_ICON_ASK, MBC_CANCEL and MBC_OK.
constexpr int kAskUpgrade = 0x5013;
// MBC_NO, MBC_YES and MBC_ICON_WARN, so a yes comes back as 32.
constexpr int kAskBadPackage = 0x1a0;
constexpr int kNoticeBadPackageForced = 0x10820;
constexpr int kNoticeFailed = 0x821;

// The sign is tested first because -1, the answer of a box that could not open, has each bit set.
bool Answered(int answer, int bit) { return answer > 0 && (answer & bit) != 0; }

std::wstring FileNameOf(const std::wstring& url) {
  const std::size_t slash = url.rfind(L'/');
  return slash == std::wstring::npos ? url : url.substr(slash + 1);
}

}  // namespace

bool CUpgradeDlgDUI::Request(const tagCheckVersionRet& info, int flags, bool confirmed) {
  // Stored before the post, since the handler works from these members; a second request made
  // before then replaces the first.
  info_ = info;
  flags_ = flags;
  return plat::PostMessage(GetSafeHwnd(), WM_MSG_UPGRADE_REQUEST, confirmed ? 1 : 0, 0) != 0;
}

void CUpgradeDlgDUI::OnPackageChecked(int purpose, plat::LPARAM result) {
  // A result may still have been in the queue when a newer check began; its serial no longer
  // matches and it is dropped.
  if (!check_->IsCurrent(static_cast<unsigned>(result / 2))) return;
  const bool complete = (result & 1) != 0;
  switch (purpose) {
    case kCheckRequest:
      // A new request gets the full number of failures again.
      retries_ = 0;
      (flags_ & UPGRADE_FORCED) != 0 ? StartForced(complete) : StartNormal(complete);
      break;
    case kCheckBeforeDownload:
      ContinueDownload(complete);
      break;
    default:
      AfterFinishedCheck(purpose, complete);
      break;
  }
}

// A refused version: the user may only upgrade (declining ends the client).
void CUpgradeDlgDUI::StartForced(bool complete) {
  if (!requestConfirmed_ && !Answered(env_.host.Ask(kUpgradeText, kUpgradeCaption, kAskForced), 1)) {
    env_.host.EndClient();
    return;
  }
  if (complete) {
    // No window is shown for this, as the package is already there; PostInstall alone leads on to
    // the installer.
    PostInstall();
  } else if (PostTries(WM_MSG_DOWNLOAD_START)) {
    ShowInFront();
  }
}

void CUpgradeDlgDUI::StartNormal(bool complete) {
  if (!complete) {
    // An automatic upgrade downloads without showing the window.
    if (PostTries(WM_MSG_DOWNLOAD_START) && (flags_ & UPGRADE_MANUAL) != 0) ShowInFront();
    return;
  }
  // Stands for OK when the request was already confirmed and no question is put.
  int answer = 1;
  if (!requestConfirmed_ && !AskUnlessNotShown(kUpgradeText, kAskUpgrade, &answer)) return;
  if (Answered(answer, 1)) PostInstall();
}

// Asks unless the user chose not to be reminded for this version; records the choice.
// False when the question was not asked.
bool CUpgradeDlgDUI::AskUnlessNotShown(const std::wstring& text, int flags, int* answer) {
  std::wstring notShown;
  UpgradeStore::ReadValue(UpgradeStore::kNotShowTipMsg, notShown);
  // Leaves *answer as the caller set it, so the caller's starting value decides what an unasked
  // question means.
  if (plat::CompareNoCase(notShown, info_.version) == 0) return false;
  const wchar_t* caption = flags == kAskUpgrade ? kUpgradeCaption : kTipCaption;
  *answer = env_.host.Ask(text, caption, flags);
  const bool ticked = Answered(*answer, MsgBoxCalUpgrade::kTicked);
  // Written after each question, so an unticked answer also wipes an older choice. Cancel with the
  // tick gives 2 + 128 = 130 and still records the version.
  UpgradeStore::WriteValue(UpgradeStore::kNotShowTipMsg, ticked ? info_.version : L"");
  return true;
}

bool CUpgradeDlgDUI::PostInstall() {
  // Set before the post: it takes OnDownloadDone past the background branch although the window is
  // hidden.
  installRequested_ = true;
  return PostTries(WM_MSG_DOWNLOAD_DONE);
}

bool CUpgradeDlgDUI::PostTries(plat::UINT message) {
  for (int i = 0; i < kPostTries; ++i) {
    if (plat::PostMessage(GetSafeHwnd(), message, 0, 0) != 0) return true;
  }
  return false;
}

void CUpgradeDlgDUI::ShowInFront() {
  plat::ui::CenterWindow(GetSafeHwnd(), nullptr);
  shown_ = true;
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_TOPMOST, 0, 0, 0, 0,
                         plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_SHOWWINDOW);
  plat::ui::SetForegroundWindow(GetSafeHwnd());
}

void CUpgradeDlgDUI::DownLoadFile() {
  // A start from elsewhere replaces a retry still pending, which would otherwise free state_
  // during the new download.
  env_.timers.Kill(GetSafeHwnd(), kUpgradeRetryTimer);
  if (state_ == kDownloading) return;
  // Taken before the check, so that a second start message arriving during the digest or the delay
  // returns above.
  state_ = kDownloading;
  proxy_ = LoadUpgradeProxy();
  ResetCounters();
  SetDuiCtrlText(FileNameOf(info_.url), true, fileNameStatic_);
  SetDuiCtrlText(info_.version, true, versionStatic_);
  StartCheck(kCheckBeforeDownload);
}

void CUpgradeDlgDUI::ContinueDownload(bool complete) {
  if (complete) {
    PostTries(WM_MSG_DOWNLOAD_DONE);
    return;
  }
  if (!UpgradePackage::ClearExpired(UpgradeStore::PackagePath(), info_)) {
    // state_ remains kDownloading until the retry timer frees it.
    RetryIn(kRetryLaterMs);
    MGR_LOG(CLog::kError, L"CUpgradeDlgDUI::DownLoadFile", L"清除上一次下载过期的版本文件失败");
    return;
  }
  ResetCounters();
  UpgradePackage::RecordStarted(info_);
  // Automatic upgrades wait 5 seconds before fetching, unless the version reply forces them.
  if ((flags_ & UPGRADE_AUTO) != 0 && !IsForcedResult()) {
    env_.timers.Set(GetSafeHwnd(), kUpgradeDelayedStartTimer, kAutoStartDelayMs);
    return;
  }
  BeginDownload();
}

void CUpgradeDlgDUI::BeginDownload() {
  const std::wstring path = UpgradeStore::PackagePath();
  std::int64_t size = 0;
  try {
    // std::stoll throws on text without a number or out of range; both end as -1, like an empty
    // size.
    size = info_.size.empty() ? -1 : static_cast<std::int64_t>(std::stoll(info_.size));
  } catch (...) {
    size = -1;
  }
  if (path.empty() || env_.downloader.Start(info_.url, path, GetSafeHwnd(), WM_MSG_DOWNLOAD, size, proxy_) == 0) {
    RetryIn(kRetryLaterMs);
    MGR_LOG(CLog::kError, L"CUpgradeDlgDUI::DownLoadFile", L"接口UpgradeDownLoadFile返回失败");
  }
}

void CUpgradeDlgDUI::OnTimer(plat::UINT_PTR id) {
  if (id == kUpgradeRefreshTimer) {
    plat::PostMessage(GetSafeHwnd(), WM_MSG_DOWNLOAD_REFRESH, 0, 0);
  } else if (id == kUpgradeRetryTimer) {
    env_.timers.Kill(GetSafeHwnd(), kUpgradeRetryTimer);
    // Without this DownLoadFile would take the failed try for a running download and return at
    // once.
    state_ = kDownloadIdle;
    plat::PostMessage(GetSafeHwnd(), WM_MSG_DOWNLOAD_START, 0, 0);
  } else if (id == kUpgradeDelayedStartTimer) {
    env_.timers.Kill(GetSafeHwnd(), kUpgradeDelayedStartTimer);
    // The download may have failed or finished during the delay, in which case its own handler has
    // taken over.
    if (state_ == kDownloading) BeginDownload();
  }
}

void CUpgradeDlgDUI::RetryIn(plat::UINT ms) { env_.timers.Set(GetSafeHwnd(), kUpgradeRetryTimer, ms); }

void CUpgradeDlgDUI::OnDownloadDone() {
  state_ = kDownloadIdle;
  // Nobody is waiting for this package: it is checked and left on disk for a later request.
  if (!shown_ && !IsForcedResult() && !installRequested_) {
    StartCheck(kCheckBackgroundDone);
    return;
  }
  plat::UINT64 onDisk = 0;
  // A cheap look at the length before the digest: a file shorter than the last reported total goes
  // straight to a retry. After a reset size_ is 0 and any length passes.
  if (plat::GetFileSize64(UpgradeStore::PackagePath(), &onDisk) != 0 || onDisk < size_) {
    RetryIn(kRetryNowMs);
    return;
  }
  StartCheck(kCheckInstall);
}

// Only a package whose size and MD5 match the version reply is ever started.
void CUpgradeDlgDUI::AfterFinishedCheck(int purpose, bool complete) {
  if (purpose == kCheckBackgroundDone) {
    if (complete) return;
    UpgradePackage::ClearExpired(UpgradeStore::PackagePath(), tagCheckVersionRet{});
    RetryIn(kRetryNowMs);
    return;
  }
  if (!complete) {
    OnBadPackage();
    return;
  }
  // Hidden before the installer starts, and state_ is set before EndClient, so DownloadState
  // already tells of the installer while the client ends.
  Hide();
  ShellSetupFile();
  installRequested_ = false;
  state_ = kInstallerStarted;
  env_.host.EndClient();
}

void CUpgradeDlgDUI::OnBadPackage() {
  // Removed before any question, so that the retry fetches a new package whatever the answer.
  plat::RemoveFile(UpgradeStore::PackagePath());
  if (IsForcedResult() || (flags_ & UPGRADE_FORCED) != 0) {
    env_.host.Ask(L"升级文件下载完成，验证文件完整性时文件无效，请重试！", kTipCaption, kNoticeBadPackageForced);
    RetryIn(kRetryNowMs);
    return;
  }
  // 64 is the result for no: when the user wants no reminders for this version, the code below
  // hides the window and tries again in 15 minutes.
  int answer = 64;
  AskUnlessNotShown(L"升级文件下载完成，验证文件完整性时文件无效，是否重试！", kAskBadPackage, &answer);
  if (Answered(answer, 0x20)) {
    RetryIn(kRetryNowMs);
    return;
  }
  Hide();
  RetryIn(kBadPackageRetryMs);
}

void CUpgradeDlgDUI::OnDownloadFail() {
  state_ = kDownloadFailed;
  // Each start zeroes both positions, so a try that reported no bytes compares 0 with 0 and
  // counts, while one that got to 500 clears the count.
  if (position_ == lastFailPosition_) {
    ++retries_;
  } else {
    retries_ = 0;
    lastFailPosition_ = position_;
  }
  // The hundredth such failure in a row gets past this test.
  if (retries_ < kFailuresBeforeNotice) {
    RetryIn(kRetryNowMs);
    return;
  }
  ShowLoadingView(true);
  // A hidden window whose version reply is not forced sets no timer here; the download rests until
  // another start message.
  if (shown_ || IsForcedResult()) {
    Hide();
    waiting_ = true;
    env_.host.Ask(L"下载失败，请稍后重试！", kTipCaption, kNoticeFailed);
    // Cleared so that the try in a minute begins a new series of 100 instead of bringing the
    // notice back at once.
    retries_ = 0;
    RetryIn(kGiveUpMs);
  }
}

// Starts the checked package directly as the installer (no shell).
bool CUpgradeDlgDUI::ShellSetupFile() {
  const std::wstring path = UpgradeStore::PackagePath();
  if (path.empty()) {
    MGR_LOG(CLog::kError, L"CUpgradeDlgDUI::ShellSetupFile", L"打开安装时，获取安装包所在的路径失败");
    return false;
  }
  return env_.launcher.Launch(path, {kInstallerArgument});
}
