#pragma once

#include "plat/msg/WindowTimers.h"
#include "plat/ui/Dialog.h"

namespace plat::skin {
class Skin;
}

// The tip that shows under the rename box for seven seconds when a character a file name
// may not hold was refused. Its face is the skin form "FileNameTipDUI"; Enter and Escape
// do not close it and it never takes the focus. GUI thread only; the skin and the timers
// outlive it.
class CFileNameTipDlg : public plat::ui::Dialog {
 public:
  static constexpr plat::UINT_PTR kHideTimerId = 800;
  static constexpr plat::UINT kShowMs = 7000;

  CFileNameTipDlg(plat::skin::Skin* skin, plat::IWindowTimers& timers);
  ~CFileNameTipDlg() override;
  CFileNameTipDlg(const CFileNameTipDlg&) = delete;
  CFileNameTipDlg& operator=(const CFileNameTipDlg&) = delete;

  // The hidden topmost tip, owned by owner. FALSE without a skin or without the form.
  plat::BOOL Create(plat::HWND owner);
  // Moves the tip, keeping its size, with its top-left at the screen point, shows it
  // without activation and hides it again after kShowMs (a new show starts the time over).
  void ShowAt(plat::POINT screenPoint);
  void Hide();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  plat::skin::Skin* skin_;
  plat::IWindowTimers& timers_;
};
