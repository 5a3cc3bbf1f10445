#pragma once

#include <functional>
#include <utility>

#include "mfcctrl/Tips/CXEdit.h"

// The view's rename box: Escape, which the edit leaves alone, gives the rename up. The box
// claims it (WM_GETDLGCODE) from the dialog the view sits in, which would take it for
// its own cancel.
class CRenameEdit final : public CXEdit {
 public:
  explicit CRenameEdit(std::function<void()> onEscape) : onEscape_(std::move(onEscape)) {}

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) override;

 private:
  std::function<void()> onEscape_;
};
