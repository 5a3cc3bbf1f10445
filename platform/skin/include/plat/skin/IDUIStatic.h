#pragma once

#include <string>

#include "plat/skin/SkinTypes.h"

namespace plat::skin {

// The display text of the selected element (see IDUIControlBase::SelectElement): a static's
// or link's text, a button's or check box's label, an edit's text. Empty, and setting does
// nothing, when no element is selected.
class IDUIStatic {
 public:
  virtual std::wstring GetText() = 0;
  // redraw DUI_FALSE leaves the drawing of the new text to the next repaint.
  virtual void SetText(const std::wstring& text, DuiBool redraw) = 0;

 protected:
  ~IDUIStatic() = default;
};

}  // namespace plat::skin
