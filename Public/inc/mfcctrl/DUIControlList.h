#pragma once

#include <vector>

#include "mfcctrl/DUIBase.h"

// The drawn controls of one owner window in the order they were added: the owner forwards
// its painting and mouse input through the list. The list does not own the controls; they
// must outlive it. Owner's GUI thread only.
class DUIControlList {
 public:
  void Add(CDUIBase* control) { controls_.push_back(control); }
  const std::vector<CDUIBase*>& Controls() const { return controls_; }

  // The first control in list order whose rectangle holds the point; nullptr when none.
  CDUIBase* FirstHit(int x, int y) const;
  // Each control in list order.
  void Draw(plat::ui::DC& dc) const;
  void ButtonDown(int x, int y) const;
  void ButtonUp(int x, int y) const;
  void MouseMove(int x, int y) const;
  // The mouse left the owner: every control sees (0, 0).
  void MouseLeft() const { MouseMove(0, 0); }
  void ReleaseImages() const;

 private:
  std::vector<CDUIBase*> controls_;
};
