#pragma once

#include <string>

// The floating "move to" / "copy to" label that follows the pointer over a view during a
// drag. GUI thread.
class IMoveLabel {
 public:
  static constexpr int kModeMove = 0;
  static constexpr int kModeCopy = 1;

  virtual ~IMoveLabel() = default;
  virtual void SetMode(int mode) = 0;
  virtual void SetTargetName(const std::wstring& name) = 0;
  virtual void Refresh() = 0;  // rebuilds and shows the label
  // x, y in the view's client coordinates.
  virtual void MoveToCursor(int x, int y) = 0;
  virtual void Hide() = 0;
};
