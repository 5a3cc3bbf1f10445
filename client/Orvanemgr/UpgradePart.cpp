/*
 * Runs the version dialog and lends the upgrade window its environment. The constructor registers
 * that environment with the upgrade entry functions, which the part then calls, and the destructor
 * takes it back, so the window can be used only while the part lives.
 */
#include "UpgradePart.h"

#include "App/COrvaneMgrApp.h"
#include "VersionDlg/SoftVersionDlg.h"
#include "upgrade/MsgBoxCalUpgrade.h"
#include "upgrade/UpgradeEntry.h"

CUpgradePart::CUpgradePart(COrvaneMgrApp& app)
    : app_(app), env_{*this, downloader_, launcher_, timers_, plat::ProcessClock()} {
  SetUpgradeDlgEnv(&env_);
}

// The window is closed while its environment is still registered; the pointer is then cleared
// before the members it leads to are destroyed.
CUpgradePart::~CUpgradePart() {
  CloseUpgradeDlg();
  SetUpgradeDlgEnv(nullptr);
}

int CUpgradePart::ShowSoftVersionDlg(const std::wstring& version) {
  // DoModal runs a message loop, so other requests can arrive while the dialog is open; the flag
  // lets SoftVersionDlgAllowed refuse a second one.
  versionDlgOpen_ = true;
  CSoftVersionDlg dialog(app_, timers_);
  dialog.SetVersionInfo(app_.GetVersionText(), version);
  const int result = static_cast<int>(dialog.DoModal());
  versionDlgOpen_ = false;
  return result;
}

// The leading :: picks the free function; without it the method would call itself.
bool CUpgradePart::IsUpgradeDlgVisible() { return ::IsUpgradeDlgVisible(); }

bool CUpgradePart::StartUpgradeDlg(const tagCheckVersionRet& reply, int flags, bool userChose) {
  return ::StartUpgradeDlg(&reply, flags, userChose);
}

plat::skin::Skin* CUpgradePart::SkinObject() { return app_.SkinObject(); }

int CUpgradePart::Ask(const std::wstring& text, const std::wstring& caption, int flags) {
  return MsgBoxCalUpgrade::MessageBoxCal(app_.SkinObject(), text, caption, flags);
}

void CUpgradePart::EndClient() {
  app_.SetForcedQuit();
  app_.KillProcess();
}
