#pragma once

#include "Control.h"

namespace plat::skin {

// Buttons and links: clicked, they send WM_DUI_CLICK. A link underlines its text while hot.
class ButtonControl final : public Control {
 public:
  using Control::Control;
  bool Clickable() const override { return true; }

 protected:
  ButtonControl(const ButtonControl&) = default;
  std::unique_ptr<Control> CloneSelf() const override;
  void Paint(QPainter& painter) const override;
};

}  // namespace plat::skin
