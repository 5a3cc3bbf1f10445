#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Transport/TransferWindow/IDialogTimers.h"
#include "Transport/TransferWindow/IPowerOff.h"
#include "Transport/TransferWindow/ITransferTipHost.h"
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

// Window timers on a manual clock: Advance fires each timer that falls due, in time order,
// as WM_TIMER sent to its window.
class FakeTimers final : public IDialogTimers {
 public:
  explicit FakeTimers(support::ManualClock& clock) : clock_(clock) {}
  void Set(plat::HWND window, plat::UINT_PTR id, plat::UINT periodMs) override;
  void Kill(plat::HWND window, plat::UINT_PTR id) override;
  void Advance(std::uint64_t ms);
  bool Running(plat::UINT_PTR id) const { return timers_.count(id) != 0; }
  plat::UINT Period(plat::UINT_PTR id) const;

 private:
  struct Timer {
    plat::HWND window;
    plat::UINT period;
    std::uint64_t due;
  };
  support::ManualClock& clock_;
  std::map<plat::UINT_PTR, Timer> timers_;  // one window per test: ids are unique
};

}  // namespace tipfakes
