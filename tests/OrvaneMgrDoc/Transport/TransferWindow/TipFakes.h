#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Transport/TransferWindow/IPowerOff.h"
#include "Transport/TransferWindow/ITransferTipHost.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"

namespace tipfakes {

// A host with settable answers that records what the dialogs asked of it, in order.
class FakeTipHost final : public ITransferTipHost {
 public:
  plat::skin::Skin* skin = nullptr;
  bool locked = false;
  bool tipsOn = true;
  std::wstring programDir;
  bool workAreaKnown = true;
  plat::ui::RECT workArea{0, 0, 1280, 760};
  std::vector<std::string> calls;  // "ClearRememberedPassword", and what the power stand-in saw

  plat::skin::Skin* SkinObject() override { return skin; }
  bool IsUiLocked() override { return locked; }
  bool TransferTipsOn() override { return tipsOn; }
  std::wstring ProgramDir() override { return programDir; }
  bool WorkArea(plat::ui::RECT& area) override;
  void ClearRememberedPassword() override { calls.push_back("ClearRememberedPassword"); }
};

// A login manager stand-in: records Open and PowerOff into the host's call list, with
// whether the watched window was visible at the power-off.
class FakePowerOff final : public IPowerOff {
 public:
  explicit FakePowerOff(FakeTipHost& host) : host_(host) {}
  bool reachable = true;
  plat::HWND watched = nullptr;
  bool Open() override;
  bool PowerOff() override;

 private:
  FakeTipHost& host_;
};

using FakeTimers = support::FakeWindowTimers;

}  // namespace tipfakes
