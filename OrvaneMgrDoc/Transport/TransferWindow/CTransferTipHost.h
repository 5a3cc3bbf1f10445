#pragma once

#include "Settings/CSettingFile.h"
#include "Transport/TransferWindow/ITransferTipHost.h"

class CLockSettings;
class IApplication;
class ISettingsSession;

// What the tip and the count-down ask, answered by the plug-in: the host's lock state
// (code 1254), the account's OrvaneSet.ini, the account store's remembered password, the
// program folder and the primary screen. A null host reads as unlocked, a null lock
// settings object forgets nothing. Everything given outlives the object. GUI thread.
class CTransferTipHost final : public ITransferTipHost {
 public:
  CTransferTipHost(IApplication* host, plat::skin::Skin* skin, ISettingsSession& session, CLockSettings* lock);

  plat::skin::Skin* SkinObject() override { return skin_; }
  bool IsUiLocked() override;
  bool TransferTipsOn() override;
  std::wstring ProgramDir() override;
  bool WorkArea(plat::ui::RECT& area) override;
  void ClearRememberedPassword() override;

 private:
  IApplication* const host_;
  plat::skin::Skin* const skin_;
  const CSettingFile settings_;
  CLockSettings* const lock_;
};
