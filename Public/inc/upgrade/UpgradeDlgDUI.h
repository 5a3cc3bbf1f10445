#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "PlugInContract/ProxyInfo.h"
#include "plat/Clock.h"
#include "plat/msg/WindowTimers.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"
#include "server/src/aas/AasRecords.h"
#include "upgrade/InstallerLauncher.h"
#include "upgrade/PackageCheck.h"
#include "upgrade/UpgradeDlgHost.h"
#include "upgrade/UpgradeDownloader.h"

struct tagUpgradeProgress;

// What the upgrade window works with; every part outlives the window.
struct UpgradeDlgEnv {
  IUpgradeDlgHost& host;
  IUpgradeDownloader& downloader;
  IInstallerLauncher& launcher;
  plat::IWindowTimers& timers;
  plat::Clock& clock;
};

// The upgrade download window on the form "UpgradeDUI": fetches the package the version
// reply offers into the private download folder (resuming a partial one of the same offer),
// shows progress while it is visible, checks size and MD5 and only then starts the package
// as the installer, after which the client ends. Made hidden, so that an automatic upgrade
// downloads in the background; shown for a manual or forced upgrade.
//
// Threads: the window and all its handlers run on the GUI thread; digests run on its
// CPackageCheck worker, the download on the flat API's threads, which send their progress
// (WM_MSG_DOWNLOAD) synchronously. Nothing on the GUI thread waits for either.
class CUpgradeDlgDUI : public plat::ui::Dialog {
 public:
  enum CheckPurpose : int { kCheckRequest = 1, kCheckBeforeDownload, kCheckBackgroundDone, kCheckInstall };

  CUpgradeDlgDUI(const UpgradeDlgEnv& env, const tagCheckVersionRet& info);
  ~CUpgradeDlgDUI() override;

  // Creates the window hidden; false when the skin or its form is missing (logged).
  bool Create();
  // A start request (StartUpgradeDlg): new version information and flags, then the check
  // of the package on disk and the forced or normal start, posted to the window. False
  // when the post failed.
  bool Request(const tagCheckVersionRet& info, int flags, bool confirmed);

  int Flags() const { return flags_; }
  int DownloadState() const { return state_; }
  bool IsShown() const { return shown_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnOK() override {}
  void OnCancel() override { OnCloseButton(); }

 private:
  // Requests and checks (UpgradeDlgFlow.cpp).
  void OnPackageChecked(int purpose, plat::LPARAM result);
  void StartForced(bool complete);
  void StartNormal(bool complete);
  bool AskUnlessNotShown(const std::wstring& text, int flags, int* answer);
  bool PostInstall();
  bool PostTries(plat::UINT message);
  void ShowInFront();
  void DownLoadFile();
  void ContinueDownload(bool complete);
  void BeginDownload();
  void OnDownloadDone();
  void AfterFinishedCheck(int purpose, bool complete);
  void OnBadPackage();
  void OnDownloadFail();
  bool ShellSetupFile();
  void RetryIn(plat::UINT ms);

  // Display (UpgradeDlgDUI.cpp).
  plat::LRESULT OnDownloadMessage(const tagUpgradeProgress* progress);
  void OnRefresh();
  void ShowLoadingView(bool loading);
  void OnClick(plat::skin::CtrlBase* control);
  void OnCloseButton();
  void Hide();
  void Show();
  void ResetCounters();
  void StartCheck(int purpose);
  bool IsForcedResult() const;

  UpgradeDlgEnv env_;
  tagCheckVersionRet info_;
  int flags_ = 0;
  bool requestConfirmed_ = false;
  int retries_ = 0;
  std::uint64_t lastFailPosition_ = 0;
  plat::DWORD refreshTick_ = 0;
  std::uint64_t bytesSinceRefresh_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  bool waiting_ = true;
  ProxyInfo proxy_;
  int state_ = 0;
  bool installRequested_ = false;
  std::atomic<bool> shown_{false};
  std::unique_ptr<CPackageCheck> check_;

  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* loadingStatic_ = nullptr;
  plat::skin::CtrlBase* loadingAnimate_ = nullptr;
  plat::skin::CtrlBase* progressForm_ = nullptr;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* cancelDownload_ = nullptr;
  plat::skin::CtrlBase* fileNameStatic_ = nullptr;
  plat::skin::CtrlBase* versionStatic_ = nullptr;
  plat::skin::CtrlBase* speedStatic_ = nullptr;
  plat::skin::CtrlBase* loadedStatic_ = nullptr;
  plat::skin::CtrlBase* progress_ = nullptr;
};
