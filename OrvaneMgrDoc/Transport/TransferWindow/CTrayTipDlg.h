#pragma once

#include <memory>

#include "plat/msg/WindowTimers.h"
#include "Transport/TransferWindow/ITransferTipHost.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

struct TransferDoneNotice;

// The tip above the notification area that tells of a finished download: its file name and
// file-type picture, shown for 5 s without taking the focus, when the user switched
// transfer tips on and the user interface is not locked. It receives the transfer
// manager's WM_TMGR_TRANSFER_DONE (lParam a TransferDoneNotice* it frees in every case);
// a notice while the tip is up replaces its text and picture without restarting its 5 s.
//
// The transfer window creates it once, hidden, and destroys it with itself. GUI thread;
// host and timers outlive it.
class CTrayTipDlg : public plat::ui::Dialog {
 public:
  static constexpr plat::UINT_PTR kHideTimer = 100;
  static constexpr plat::UINT kShowMs = 5000;

  CTrayTipDlg(ITransferTipHost& host, plat::IWindowTimers& timers);
  ~CTrayTipDlg() override;
  CTrayTipDlg(const CTrayTipDlg&) = delete;
  CTrayTipDlg& operator=(const CTrayTipDlg&) = delete;

  // Creates the hidden tip with the desktop as parent; a skin without the form
  // "TrayTipDUI" leaves it without content. FALSE when the window cannot be made.
  plat::BOOL Create();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnShowWindow(plat::BOOL show, plat::UINT status) override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnDestroy() override;

 private:
  void OnTransferDone(std::unique_ptr<TransferDoneNotice> notice);
  void ShowPicture(const TransferDoneNotice& notice);
  void PlaceOnTop();
  void Hide();
  void ForgetControls();

  ITransferTipHost& host_;
  plat::IWindowTimers& timers_;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* descStatic_ = nullptr;
  plat::skin::CtrlBase* logoObj_ = nullptr;
};
