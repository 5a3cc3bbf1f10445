#pragma once

#include "plat/msg/Messages.h"
#include "plat/ui/DC.h"
#include "plat/ui/Geometry.h"

// A window-less drawn control: a rectangle in its owner window's client area. The owner
// forwards its mouse input (client coordinates) and asks the control to paint into its
// buffer (see DUIControlList); the control posts UM_DUI_CLICK with its id to the owner when
// it is clicked, and invalidates its rectangle on the owner when its look changes.
// Owner's GUI thread only. A control lives as a member of its owner object; it does not
// own the window.
class CDUIBase {
 public:
  CDUIBase() = default;
  virtual ~CDUIBase() = default;
  CDUIBase(const CDUIBase&) = delete;
  CDUIBase& operator=(const CDUIBase&) = delete;

  virtual void OnMouseEnter();  // hover on, invalidate
  virtual void OnMouseLeave();  // hover off, invalidate
  virtual void Draw(plat::ui::DC& dc) = 0;
  // Drops the control's pictures; owners call it when their window is destroyed.
  virtual void ReleaseImages() {}
  // Enters or leaves the hover state as the point comes in or goes out. Owners pass (0, 0)
  // when the mouse leaves the window.
  virtual void OnMouseMove(int x, int y);
  // A press inside a visible, enabled control makes it pressed.
  virtual void OnLButtonDown(int x, int y);
  // A release inside a pressed control posts UM_DUI_CLICK (id, 0) to the owner; any release
  // ends the pressed state.
  virtual void OnLButtonUp(int x, int y);

  virtual void SetID(int id) { id_ = id; }
  virtual int GetID() const { return id_; }
  // A value for the owner's use; the controls here do not read it.
  virtual void SetKind(int kind) { kind_ = kind; }
  virtual int GetKind() const { return kind_; }
  virtual plat::ui::RECT* GetRect() { return &rect_; }
  virtual void SetRect(int left, int top, int right, int bottom) { rect_ = {left, top, right, bottom}; }
  // An invisible control is not drawn and ignores the mouse.
  virtual plat::BOOL IsVisible() const { return visible_; }
  virtual void SetVisible(plat::BOOL visible) { visible_ = visible; }
  // A disabled control ignores the mouse and is drawn disabled.
  virtual plat::BOOL IsEnabled() const { return enabled_; }
  virtual void SetEnabled(plat::BOOL enabled) { enabled_ = enabled; }
  // Marks the rectangle on the owner for repainting.
  virtual void Invalidate();
  virtual plat::BOOL HitTest(int x, int y) const;
  virtual void SetOwner(plat::HWND owner) { owner_ = owner; }

  bool IsPressed() const { return pressed_ != 0; }
  bool IsHover() const { return hover_ != 0; }

 protected:
  bool Reacts() const { return visible_ && enabled_; }

  int kind_ = 0;
  int id_ = 0;
  plat::ui::RECT rect_;
  plat::HWND owner_ = nullptr;
  plat::BOOL visible_ = plat::TRUE;
  plat::BOOL enabled_ = plat::TRUE;
  int pressed_ = 0;
  int hover_ = 0;
};
