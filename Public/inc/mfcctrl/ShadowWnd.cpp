/*
 * Keeps a shadow window aligned with its owner by reacting to the owner's messages. OnOwnerMessage
 * looks up a handler in a table; most handlers lead to FollowOwner or ShowAtOwner, which both get
 * their rectangle from Target and record it in placed_. Create must come first, since without a
 * window the messages are ignored.
 */
#include "mfcctrl/ShadowWnd.h"

#include <unordered_map>

#include "mfcctrl/ImageHelpers.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;
using plat::UINT;
using plat::WPARAM;

CShadowWnd::~CShadowWnd() { DestroyWindow(); }

plat::BOOL CShadowWnd::Create(plat::HWND owner, const std::wstring& imagePath, const NineGrid& margins) {
  owner_ = owner;
  margins_ = margins;
  // Overrides the caller's choice, whatever the margins passed in say about the centre.
  margins_.drawCentre = false;
  LoadImageToMemory(imagePath, &image_);
  const plat::DWORD exStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
  if (!CreateEx(exStyle, L"#32770", L"", WS_POPUP, RECT{0, 0, 1, 1}, owner)) return plat::FALSE;
  ShowWindow(GetSafeHwnd(), SW_HIDE);
  return plat::TRUE;
}

void CShadowWnd::OnOwnerMessage(UINT message, WPARAM wParam) {
  using Reaction = void (CShadowWnd::*)(WPARAM);
  // Built once and shared by all shadows; a message not listed here has no effect.
  static const std::unordered_map<UINT, Reaction> reactions = {
      {plat::WM_MOVE, &CShadowWnd::Follow},
      {plat::WM_ACTIVATE, &CShadowWnd::Follow},
      {plat::WM_ENABLE, &CShadowWnd::Follow},
      {plat::WM_LBUTTONDOWN, &CShadowWnd::Follow},
      {plat::WM_RBUTTONDOWN, &CShadowWnd::Follow},
      {plat::WM_MOUSELEAVE, &CShadowWnd::Follow},
      {plat::WM_SIZE, &CShadowWnd::FollowAndRepaint},
      {plat::WM_CLOSE, &CShadowWnd::CloseLater},
      {plat::WM_SHOWWINDOW, &CShadowWnd::ShowWithOwner},
  };
  if (!GetSafeHwnd()) return;
  const auto found = reactions.find(message);
  if (found != reactions.end()) (this->*found->second)(wParam);
}

void CShadowWnd::FollowOwner() {
  RECT target;
  if (!Target(&target)) return;
  // An unchanged rectangle needs no move, but the owner may have changed its place in the window
  // order, so the shadow is put behind it again. This path does not show a hidden shadow.
  if (target == placed_) {
    SetWindowPos(GetSafeHwnd(), owner_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  placed_ = target;
  const UINT show = IsWindowVisible(owner_) ? SWP_SHOWWINDOW : 0;
  SetWindowPos(GetSafeHwnd(), owner_, target.left, target.top, Width(target), Height(target), SWP_NOACTIVATE | show);
}

void CShadowWnd::ShowAtOwner() {
  RECT target;
  if (!Target(&target)) return;
  placed_ = target;
  SetWindowPos(GetSafeHwnd(), owner_, target.left, target.top, Width(target), Height(target),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Without a compositing manager a shadow would be an opaque frame: it is not placed nor
// shown then.
plat::BOOL CShadowWnd::Target(RECT* target) const {
  RECT owner;
  // An owner at 100,100 to 500,400 with margins of 8 gives 92,92 to 508,408.
  if (!GetSafeHwnd() || !CompositorRuns() || !GetWindowRect(owner_, &owner)) return plat::FALSE;
  *target = RECT{owner.left - margins_.left, owner.top - margins_.top, owner.right + margins_.right,
                 owner.bottom + margins_.bottom};
  return plat::TRUE;
}

void CShadowWnd::OnPaint(DC& dc) {
  // Starts from full transparency, so the parts the nine pieces leave out stay see-through and no
  // earlier frame remains.
  BackBuffer().Clear(Color{0, 0, 0, 0});
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  if (!image_.IsNull()) DrawNineGrid(dc, image_, client, margins_);
}

void CShadowWnd::Follow(WPARAM) { FollowOwner(); }

void CShadowWnd::FollowAndRepaint(WPARAM) {
  FollowOwner();
  // The nine pieces are stretched to the client area, so a new size needs a new drawing, while a
  // mere move does not.
  InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

// Posted, not sent: the call returns at once and the shadow closes when its queue delivers the
// message.
void CShadowWnd::CloseLater(WPARAM) { plat::PostMessage(GetSafeHwnd(), plat::WM_CLOSE, 0, 0); }

// Showing goes through ShowAtOwner because hiding leaves placed_ as it was, and FollowOwner would
// then only renew the order and leave the shadow hidden.
void CShadowWnd::ShowWithOwner(WPARAM show) {
  if (!show) {
    ShowWindow(GetSafeHwnd(), SW_HIDE);
    return;
  }
  ShowAtOwner();
}
