#pragma once

#include <string>

#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"
#include "upgrade/MsgBoxCalLook.h"

namespace MsgBoxCalUpgrade {

// The upgrade's own skinned question box on the form "MessageboxCalDUI": buttons, icon and
// check box by the flag word (MsgBoxCalLook), topmost and centred, without parent. A
// ticked box records the do-not-remind version in "Upgrade.ini" when it closes. GUI
// thread; the skin outlives the box.
class CDlgMessageBoxCal : public plat::ui::Dialog {
 public:
  CDlgMessageBoxCal(plat::skin::Skin* skin, std::wstring text, std::wstring caption, int flags);
  ~CDlgMessageBoxCal() override;

  // Creates and runs the box modally: the result word (MapResult); -1 when the skin has no
  // such form.
  int DoModal();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void FindControls();
  void ApplyLook();
  void Layout();
  void OnClick(plat::skin::CtrlBase* control);
  void Close(int pending, plat::ui::INT_PTR endCode);

  plat::skin::Skin* skin_;
  std::wstring text_;
  std::wstring caption_;
  int flags_;
  MsgBoxCalLook look_;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* okBtn_ = nullptr;
  plat::skin::CtrlBase* cancelBtn_ = nullptr;
  plat::skin::CtrlBase* checkBox_ = nullptr;
  plat::skin::CtrlBase* logo_ = nullptr;
  plat::skin::CtrlBase* tips_ = nullptr;
  plat::skin::CtrlBase* captionStatic_ = nullptr;
  int pending_ = 0;
  bool ticked_ = false;
};

// Runs the box for text and caption with the flags; the result word (1 OK, 2 Cancel or
// Close, 8 retry, 32 yes, 64 no, 11 continue; plus 0x80 when ticked), or -1 without the form.
int MessageBoxCal(plat::skin::Skin* skin, const std::wstring& text, const std::wstring& caption, int flags);

}  // namespace MsgBoxCalUpgrade
