#pragma once

#include <string>

#include "plat/msg/WindowTimers.h"
#include "upgrade/InstallerLauncher.h"
#include "upgrade/UpgradeDlgDUI.h"
#include "upgrade/UpgradeDlgHost.h"
#include "upgrade/UpgradeDownloader.h"

class COrvaneMgrApp;

// The program's upgrade: the version dialog and the upgrade window with their parts,
// handed to the upgrade window's entry for the part's life. GUI thread.
class CUpgradePart final : public IUpgradeDlgHost {
 public:
  explicit CUpgradePart(COrvaneMgrApp& app);
  ~CUpgradePart();
  CUpgradePart(const CUpgradePart&) = delete;
  CUpgradePart& operator=(const CUpgradePart&) = delete;

  bool SoftVersionDlgAllowed() const { return !versionDlgOpen_; }
  int ShowSoftVersionDlg(const std::wstring& version);
  bool IsUpgradeDlgVisible();
  bool StartUpgradeDlg(const tagCheckVersionRet& reply, int flags, bool userChose);

  // IUpgradeDlgHost
  plat::skin::Skin* SkinObject() override;
  int Ask(const std::wstring& text, const std::wstring& caption, int flags) override;
  void EndClient() override;

 private:
  COrvaneMgrApp& app_;
  CSdkUpgradeDownloader downloader_;
  CSpawnInstallerLauncher launcher_;
  plat::WindowTimers timers_;
  UpgradeDlgEnv env_;
  bool versionDlgOpen_ = false;
};
