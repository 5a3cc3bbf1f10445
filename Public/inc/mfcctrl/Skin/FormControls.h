#pragma once

#include <string>
#include <vector>

#include "plat/skin/ISkinObjResBase.h"
#include "plat/skin/SkinTypes.h"

// The handles of a form's named elements, by their position in the name list the table was
// made with; null where the form lacks a name, and each operation skips a missing element.
// The names must outlive the table (string literals). GUI thread only.
class FormControls {
 public:
  explicit FormControls(std::vector<const wchar_t*> names);

  const wchar_t* Name(int which) const { return names_[which]; }
  // Looks every name up in the form; the number it lacked.
  int Bind(plat::skin::ISkinObjResBase* form);

  plat::skin::CtrlBase* At(int which) const { return handles_[which]; }
  // The position of the element whose handle that is; -1 for none.
  int Find(const plat::skin::CtrlBase* control) const;

  void Show(int which, bool visible) const;
  void Enable(int which, bool enabled) const;
  void Check(int which, bool checked) const;
  void SetText(int which, const std::wstring& text) const;
  bool IsVisible(int which) const;
  bool IsEnabled(int which) const;
  std::wstring Text(int which) const;
  // Moves the element to [left, right) in its container, keeping its top and bottom.
  void PlaceX(int which, int left, int right) const;
  int Left(int which) const;

 private:
  std::vector<const wchar_t*> names_;
  std::vector<plat::skin::CtrlBase*> handles_;
};
