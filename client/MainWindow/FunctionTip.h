#pragma once

#include "MainWindow/MainFrameForm.h"
#include "plat/msg/Messages.h"

// One function button of the panel with its tip.
struct FunctionTipEntry {
  const wchar_t* button;
  const wchar_t* tipsStatic;
  const wchar_t* theme;
  const wchar_t* detail;
};
inline constexpr int kFunctionTipCount = 9;
extern const FunctionTipEntry kFunctionTips[kFunctionTipCount];

// The hover tip of the function panel: over a function button the tip form shows that
// button's texts, highlights its tips static and glides to its place below the button;
// elsewhere it hides. GUI thread; the form outlives the tip.
class CFunctionTip {
 public:
  explicit CFunctionTip(const CMainFrameForm& form) : form_(form) {}

  // A mouse move at a client point; true while the tip still has to move.
  bool Track(plat::POINT point);
  // One step towards its place; true once it is there.
  bool Step();
  void Hide();
  // The hovered entry, -1 for none.
  int Hovered() const { return hovered_; }

 private:
  int HitTest(plat::POINT point) const;
  void ShowFor(int index);
  plat::skin::DuiRect TargetFor(int index) const;

  const CMainFrameForm& form_;
  int hovered_ = -1;
  plat::skin::DuiRect target_;
};
