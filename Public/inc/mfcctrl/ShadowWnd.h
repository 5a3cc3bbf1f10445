#pragma once

#include <string>

#include "plat/ui/Image.h"
#include "plat/ui/NineGrid.h"
#include "plat/ui/Window.h"

// A soft drop shadow around an owner window: a layered, click-through window that never
// takes focus, placed right behind the owner and larger by the margins, showing a picture
// drawn in nine pieces with its centre left out (the owner covers it). Without a compositing
// manager it is not shown.
//
// The owner passes each of its messages through OnOwnerMessage before handling it; the
// shadow follows the owner's moves, size, activation and showing, and closes when the owner
// gets WM_CLOSE. It is owned by the owner window and destroyed with it. GUI thread only.
class CShadowWnd : public plat::ui::Window {
 public:
  CShadowWnd() = default;
  ~CShadowWnd() override;

  // Creates the hidden shadow for owner. The picture is read once; a missing picture draws
  // nothing. FALSE when the owner is not a window of the layer.
  plat::BOOL Create(plat::HWND owner, const std::wstring& imagePath, const plat::ui::NineGrid& margins);
  void OnOwnerMessage(plat::UINT message, plat::WPARAM wParam);
  // Places the shadow around the owner, right behind it, shown when the owner is visible;
  // when it is in place already only the order is renewed.
  void FollowOwner();
  // Places the shadow around the owner, right behind it, and shows it without activating;
  // owners call it when they are shown.
  void ShowAtOwner();

 protected:
  void OnPaint(plat::ui::DC& dc) override;

 private:
  void Follow(plat::WPARAM);
  void FollowAndRepaint(plat::WPARAM);
  void CloseLater(plat::WPARAM);
  void ShowWithOwner(plat::WPARAM show);
  // The owner's window rectangle grown by the margins; FALSE without both windows.
  plat::BOOL Target(plat::ui::RECT* target) const;

  plat::HWND owner_ = nullptr;
  plat::ui::Image image_;
  plat::ui::NineGrid margins_;
  plat::ui::RECT placed_;
};
