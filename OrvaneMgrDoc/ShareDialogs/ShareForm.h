#pragma once

#include <string>

#include "plat/WinTypes.h"
#include "plat/msg/Messages.h"
#include "plat/skin/SkinKit.h"

// A skin form attached to a sharing dialog and the small acts the dialogs do on its
// elements, each a no-op for a missing element (null handle). GUI thread.
class ShareForm {
 public:
  // Attaches the form to the window; false when the skin or the form is missing.
  bool Attach(plat::skin::Skin* skin, const std::wstring& name, plat::HWND window);
  void Forget() { form_ = nullptr; }
  bool Attached() const { return form_ != nullptr; }

  plat::skin::CtrlBase* Find(const wchar_t* name) const;
  // The named element inside a list's row.
  static plat::skin::CtrlBase* InRow(plat::skin::CtrlBase* list, int row, const wchar_t* name);

  static plat::skin::IDUIControlBase* Select(plat::skin::CtrlBase* control);
  static void Show(plat::skin::CtrlBase* control, bool show);
  static bool Visible(plat::skin::CtrlBase* control);
  static std::wstring Text(plat::skin::CtrlBase* control);
  static void SetText(plat::skin::CtrlBase* control, const std::wstring& text);
  // An entry field's grey hint while it is empty.
  static void SetEditTip(plat::skin::CtrlBase* control, const std::wstring& text);
  // An entry field's context menu: "复制", "粘贴", "删除", "剪切".
  static void SetEditMenuTexts(plat::skin::CtrlBase* control);
  static plat::skin::DuiRect Rect(plat::skin::CtrlBase* control);
  static plat::skin::DuiRect Layout(plat::skin::CtrlBase* control);
  static void SetLayout(plat::skin::CtrlBase* control, const plat::skin::DuiRect& layout);
  // The screen point of a mouse message (its client point in lParam).
  static plat::POINT ScreenPoint(const plat::MSG& msg);
  // Whether the screen point lies in the element (window's client rectangle at origin).
  static bool Contains(plat::HWND window, plat::skin::CtrlBase* control, plat::POINT screen);

 private:
  plat::skin::IUIFormObj* form_ = nullptr;
};
