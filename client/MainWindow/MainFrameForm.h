#pragma once

#include <string>

#include "plat/skin/SkinKit.h"

// The main window's skin form "MainFrameDUI" and its controls by name. A control the form
// lacks (or no form at all) is skipped by every call: reads give false, empty or an empty
// rectangle. GUI thread only; the form lives with the window's widget.
class CMainFrameForm {
 public:
  // Attaches the form to the window; false when the skin has none.
  bool Attach(plat::skin::Skin* skin, plat::HWND window);
  void Detach() { form_ = nullptr; }
  plat::skin::IUIFormObj* Form() const { return form_; }

  // The control of that name, at any depth; null when missing.
  plat::skin::CtrlBase* Get(const wchar_t* name) const;
  bool Has(const wchar_t* name) const { return Get(name) != nullptr; }
  // The control's name when it is one of the form's, else empty.
  std::wstring NameOf(plat::skin::CtrlBase* control) const;

  void Show(const wchar_t* name, bool visible) const;
  bool Visible(const wchar_t* name) const;
  void SetText(const wchar_t* name, const std::wstring& text) const;
  std::wstring Text(const wchar_t* name) const;
  // Selects the radio button (clearing its group).
  void SelectRadio(const wchar_t* name) const;
  bool Selected(const wchar_t* name) const;
  void SetChecked(const wchar_t* name, bool checked) const;
  // Shows the skin's image of that name on the picture; an empty name clears it.
  void SetPicture(const wchar_t* name, const std::wstring& imageName) const;
  plat::skin::DuiRect Rect(const wchar_t* name) const;
  void SetRect(const wchar_t* name, const plat::skin::DuiRect& rect) const;
  // Keeps the control's left edge and makes it width wide.
  void SetWidth(const wchar_t* name, int width) const;
  void SetPlaceholderWindow(const wchar_t* name, plat::HWND window) const;

 private:
  plat::skin::IDUIControlBase* Ctrl(plat::skin::CtrlBase* control) const;

  plat::skin::Skin* skin_ = nullptr;
  plat::skin::IUIFormObj* form_ = nullptr;
};
