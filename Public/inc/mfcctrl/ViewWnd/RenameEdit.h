#pragma once

#include <functional>
#include <utility>

#include "mfcctrl/Tips/CXEdit.h"

// The view's rename box: Escape, which the edit leaves alone, gives the rename up.
class CRenameEdit final : public CXEdit {
 public:
  explicit CRenameEdit(std::function<void()> onEscape) : onEscape_(std::move(onEscape)) {}

 protected:
  void OnKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) override;

 private:
  std::function<void()> onEscape_;
};
