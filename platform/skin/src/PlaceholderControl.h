#pragma once

#include "Control.h"

namespace plat::skin {

// A placeholder: draws nothing itself; a window given to it becomes a child of the form's
// window and is kept on the placeholder's rectangle. The window's visibility stays its own.
class PlaceholderControl final : public Control {
 public:
  using Control::Control;

  void SetWindow(HWND child);
  void SyncWidget() override;

 protected:
  PlaceholderControl(const PlaceholderControl& other) : Control(other) {}
  std::unique_ptr<Control> CloneSelf() const override;

 private:
  HWND child_ = nullptr;
};

}  // namespace plat::skin
