#pragma once

#include "plat/msg/WindowTimers.h"
#include "plat/ui/Dialog.h"

namespace plat::skin {
class Skin;
struct CtrlBase;
}

// The tip that shows under the rename box for seven seconds when a character a file name
// may not hold was refused, or a name that no file can have ("." or "..") was given. Its
// face is the skin form "FileNameTipDUI" (its title and the refused characters); for a
// dot name the title says so and the characters hide. Enter and Escape do not close it
// and it never takes the focus. GUI thread only; the skin and the timers outlive it.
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
  enum class Reason { kForbiddenChar, kDotName };
  static constexpr const wchar_t* kDotNameText = L"文件名不能为“.”或“..”";

  // Moves the tip, keeping its size, with its top-left at the screen point, shows it for
  // the reason without activation and hides it again after kShowMs (a new show starts the
  // time over).
  void ShowAt(plat::POINT screenPoint, Reason reason = Reason::kForbiddenChar);
  void Hide();
  // The title the tip shows now.
  std::wstring Title() const;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void ShowReason(Reason reason);

  plat::skin::Skin* skin_;
  plat::IWindowTimers& timers_;
  plat::skin::CtrlBase* title_ = nullptr;  // the form's "NameTipTitle", and its text there
  plat::skin::CtrlBase* chars_ = nullptr;  // "NameTipChars"
  std::wstring forbiddenTitle_;
};
