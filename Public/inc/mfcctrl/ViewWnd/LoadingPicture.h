#pragma once

#include <string>
#include <vector>

#include "plat/ui/Image.h"

// The frames of the animated picture a view shows while it waits for data, decoded once.
class CLoadingPicture {
 public:
  // Every frame of the file (full path); false, with no frame, when it is missing or no
  // picture. A still picture gives one frame.
  bool Load(const std::wstring& path);
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  // The frame index modulo the frame count; null without frames.
  const plat::ui::Image* Frame(int index) const;

 private:
  std::vector<plat::ui::Image> frames_;
};
