#pragma once

#include <string>

#include "SkinKit/AboutHost.h"
#include "plat/msg/WindowTimers.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The version dialog on the form "SoftVersionDUI": the running version and, when the
// service knows a newer one, that version with the choice to upgrade. While it is behind
// other windows it is raised (shown, not activated) every 100 ms, at most 11 times. GUI
// thread only; host and timers outlive the dialog.
class CSoftVersionDlg : public plat::ui::Dialog {
 public:
  CSoftVersionDlg(IAboutHost& host, plat::IWindowTimers& timers);
  ~CSoftVersionDlg() override;

  // Before the run: the running version and the newest one (empty: none is known).
  void SetVersionInfo(const std::wstring& current, const std::wstring& newest);
  // Runs the dialog modally: 1 when the user wants the upgrade, 2 for Cancel or Close; -1
  // when the skin has no "SoftVersionDUI" form.
  plat::ui::INT_PTR DoModal();
  // Raises so far while the dialog stays behind.
  int Raises() const { return raises_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnOK() override;
  // Whether the dialog is the active window; tests stand in for the window system.
  virtual bool IsForeground();

 private:
  void ShowVersions();
  void OnClick(plat::skin::CtrlBase* control);
  void StopRaising();

  IAboutHost& host_;
  plat::IWindowTimers& timers_;
  std::wstring current_;
  std::wstring newest_;
  int raises_ = 0;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* okBtn_ = nullptr;
  plat::skin::CtrlBase* cancelBtn_ = nullptr;
  plat::skin::CtrlBase* minBtn_ = nullptr;
  plat::skin::CtrlBase* titleStatic_ = nullptr;
  plat::skin::CtrlBase* curStatic_ = nullptr;
  plat::skin::CtrlBase* serviceStatic_ = nullptr;
};
