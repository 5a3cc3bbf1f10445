#pragma once

#include "Control.h"

namespace plat::skin {

// Check boxes and radio buttons: the box (the picture of the state in the checked or
// unchecked look, or a drawn box without pictures) at the left, the text after it.
// A click toggles a check box, selects a radio button, then sends WM_DUI_CLICK.
class CheckControl final : public Control {
 public:
  using Control::Control;
  bool Clickable() const override { return true; }
  void Click() override;

  // Checks this radio button and clears the others of its group: the radio buttons with
  // the same group name anywhere in the form, or without a group name the siblings.
  void SelectRadio();

 protected:
  CheckControl(const CheckControl&) = default;
  std::unique_ptr<Control> CloneSelf() const override;
  void Paint(QPainter& painter) const override;

 private:
  QRect PaintDrawnBox(QPainter& painter) const;
  void ClearGroup(Control& scope, bool deep);
};

}  // namespace plat::skin
