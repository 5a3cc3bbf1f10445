#pragma once

#include "plat/msg/WindowTimers.h"
#include "Transport/TransferWindow/IPowerOff.h"
#include "Transport/TransferWindow/ITransferTipHost.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The modal count-down "自动关机" on the skin form "ShutDownTipsDUI", opened when every
// transfer is done and the option to switch off afterwards is on: it counts the seconds
// down once a second and switches the computer off (RunShutDownSequence) at 0 or at once
// on "OKBtn"; "CancelBtn", "CloseBtn", Esc and Enter end it with the computer left on.
//
// One DoModal per object. GUI thread; host, power and timers outlive the dialog.
class CShutDownTipsDlg : public plat::ui::Dialog {
 public:
  static constexpr plat::UINT_PTR kCountTimer = 1;
  static constexpr plat::UINT kCountMs = 1000;
  static constexpr int kDefaultSeconds = 30;

  CShutDownTipsDlg(ITransferTipHost& host, IPowerOff& power, plat::IWindowTimers& timers, plat::HWND parent);
  ~CShutDownTipsDlg() override;
  CShutDownTipsDlg(const CShutDownTipsDlg&) = delete;
  CShutDownTipsDlg& operator=(const CShutDownTipsDlg&) = delete;

  void SetSeconds(int seconds) { seconds_ = seconds; }
  // The skin the form is loaded from; the transfer window hands over the plug-in's.
  void SetSkin(plat::skin::Skin* skin) { skin_ = skin; }

  // Creates the dialog over the parent and runs it modally: IDOK once the switch-off was
  // run, IDCANCEL when the user cancelled; -1, with nothing switched off, without a skin
  // or without the form.
  plat::ui::INT_PTR DoModal();
  int SecondsLeft() const { return seconds_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnOK() override { Cancel(); }
  void OnDestroy() override;

 private:
  void OnControlClick(plat::skin::CtrlBase* control);
  void SwitchOff();
  void Cancel();
  void ShowSeconds();
  void ForgetControls();

  ITransferTipHost& host_;
  IPowerOff& power_;
  plat::IWindowTimers& timers_;
  const plat::HWND parent_;
  plat::skin::Skin* skin_ = nullptr;
  int seconds_ = kDefaultSeconds;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* okBtn_ = nullptr;
  plat::skin::CtrlBase* cancelBtn_ = nullptr;
  plat::skin::CtrlBase* timerStatic_ = nullptr;
};
