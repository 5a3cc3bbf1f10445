#pragma once

#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The grey waiting layer the picker lays over itself while a copy runs: the skin form
// "LoadingGrayDUI" in a pop-up owned by the picker, created hidden and shown, moved and
// hidden by it. Enter and Escape leave it open. GUI thread only.
class CLoadingGrayDlg : public plat::ui::Dialog {
 public:
  explicit CLoadingGrayDlg(plat::skin::Skin* skin) : skin_(skin) {}
  ~CLoadingGrayDlg() override;

  // False without a skin or its form: then the overlay never shows.
  plat::BOOL Create(plat::HWND owner);

 protected:
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  plat::skin::Skin* skin_;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* loadingStatic_ = nullptr;
};
