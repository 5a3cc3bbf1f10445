#pragma once

#include <string>

#include "plat/msg/Messages.h"
#include "plat/ui/DC.h"
#include "plat/ui/WindowApi.h"

namespace DUI2014 {

// The root of the small family of controls that have a window of their own: the window's
// handle, two numbers and a text that derived classes give a meaning (SetInfo), a hot flag
// and an optional cursor. GUI thread only.
class UIBase {
 public:
  UIBase() = default;
  virtual ~UIBase() = default;
  UIBase(const UIBase&) = delete;
  UIBase& operator=(const UIBase&) = delete;

  // Stores both numbers and a copy of the text; 1.
  virtual int SetInfo(int first, int second, const std::wstring& text);
  virtual void Draw(plat::ui::DC& dc);
  // Sets the stored cursor, when there is one; 0.
  virtual int OnSetCursor();
  virtual int OnMouseHover();  // hot on; 0
  virtual int OnMouseLeave();  // hot off; 0
  virtual int GetType() const = 0;

  plat::HWND GetHwnd() const { return hwnd_; }
  void SetCursor(plat::ui::HCURSOR cursor) { cursor_ = cursor; }

 protected:
  plat::HWND hwnd_ = nullptr;
  int first_ = 0;
  int second_ = 0;
  std::wstring info_;
  int hot_ = 0;
  plat::ui::HCURSOR cursor_ = nullptr;
};

}  // namespace DUI2014
