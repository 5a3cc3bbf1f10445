/*
 * Builds both windows on the same host and timers: the tray tip is kept and its handle handed out
 * again, while a count-down lives for one modal call.
 */
#include "Transport/TransferWindow/CTransferTipWindows.h"

#include "Transport/TransferWindow/CShutDownTipsDlg.h"
#include "Transport/TransferWindow/CTrayTipDlg.h"

CTransferTipWindows::CTransferTipWindows(ITransferTipHost& host, plat::IWindowTimers& timers, IPowerOff& power)
    : host_(host), timers_(timers), power_(power) {}

CTransferTipWindows::~CTransferTipWindows() = default;

plat::HWND CTransferTipWindows::CreateTrayTip() {
  if (!tip_) {
    auto tip = std::make_unique<CTrayTipDlg>(host_, timers_);
    // tip_ is set only after Create succeeds, so the next call tries afresh after a failure.
    if (!tip->Create()) return nullptr;
    tip_ = std::move(tip);
  }
  return tip_->GetSafeHwnd();
}

void CTransferTipWindows::RunShutDownCountDown(plat::HWND parent, int seconds, plat::skin::Skin* skin) {
  CShutDownTipsDlg countDown(host_, power_, timers_, parent);
  countDown.SetSeconds(seconds);
  countDown.SetSkin(skin);
  countDown.DoModal();
}
