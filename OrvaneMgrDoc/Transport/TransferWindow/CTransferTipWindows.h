#pragma once

#include <memory>

#include "plat/msg/WindowTimers.h"
#include "Transport/TransferWindow/IPowerOff.h"
#include "Transport/TransferWindow/ITransferTipHost.h"
#include "Transport/TransferWindow/ITransferTipWindows.h"

class CTrayTipDlg;

// The tray tip and the shut-down count-down of the transfer window. The tip is made once
// and lives as long as this object. GUI thread; host, timers and power outlive it.
class CTransferTipWindows final : public ITransferTipWindows {
 public:
  CTransferTipWindows(ITransferTipHost& host, plat::IWindowTimers& timers, IPowerOff& power);
  ~CTransferTipWindows() override;
  CTransferTipWindows(const CTransferTipWindows&) = delete;
  CTransferTipWindows& operator=(const CTransferTipWindows&) = delete;

  plat::HWND CreateTrayTip() override;
  void RunShutDownCountDown(plat::HWND parent, int seconds, plat::skin::Skin* skin) override;

 private:
  ITransferTipHost& host_;
  plat::IWindowTimers& timers_;
  IPowerOff& power_;
  std::unique_ptr<CTrayTipDlg> tip_;
};
