#pragma once

#include <functional>

#include "mfcctrl/Tips/CXEdit.h"
#include "plat/ui/Font.h"

// The name edit of a new folder, a child of the tree. The characters a name may not hold
// are refused as they are typed. Enter gives the focus back to the tree, and the tree
// commits on the edit's EN_KILLFOCUS; Escape calls onEscape, before any dialog around sees
// the key. GUI thread only.
class CNewFolderEditEx final : public CXEdit {
 public:
  static constexpr int kMaxWidth = 400;
  static constexpr int kLimit = 84;

  explicit CNewFolderEditEx(std::function<void()> onEscape);

  void SetEditFont(const plat::ui::Font& font);
  // Width = the text's width + 20, at most kMaxWidth; left, top and height stay.
  void AutoSize();

 protected:
  plat::BOOL PreTranslateMessage(plat::MSG* msg) override;

 private:
  std::function<void()> onEscape_;
  plat::ui::Font font_;
};
