/*
 * Turns key presses into focus moves, selection and commands for the sink. OnKeyDown deals with an
 * empty view first, then asks NavigationDelta for a step to hand to the derived MoveFocus, and
 * last tries the editing shortcuts. The steps are computed from columns_, the visible range and
 * focusIndex_, so these have to be current before a key is handled.
 */
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/ui/Keys.h"

namespace {

using plat::ui::VK_DOWN;
using plat::ui::VK_LEFT;
using plat::ui::VK_RIGHT;
using plat::ui::VK_UP;

bool IsArrowKey(plat::UINT key) { return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN; }

}  // namespace

void CDrawBase::SendKey(plat::UINT key) const {
  if (commandSink_ != nullptr) commandSink_->OnKey(0, static_cast<plat::LPARAM>(key));
}

// The focus step of a navigation key; false for any other key.
bool CDrawBase::NavigationDelta(plat::UINT key, int* delta) const {
  switch (key) {
    case VK_LEFT: *delta = -1; return true;
    case VK_RIGHT: *delta = 1; return true;
    case VK_UP: *delta = -columns_; return true;
    case VK_DOWN: *delta = columns_; return true;
    case plat::ui::VK_HOME: *delta = -focusIndex_; return true;
    case plat::ui::VK_END: *delta = itemCount_ - focusIndex_ - 1; return true;
    // Page up steps back by the visible span: with items 30 to 49 visible the step is -19. With 10
    // to 29 visible that would pass the start, so a focus at 12 gets -12 and lands on item 0.
    case plat::ui::VK_PRIOR:
      *delta = firstVisible_ - lastVisible_;
      if (firstVisible_ + *delta < 0 && focusIndex_ > 0) *delta = -focusIndex_;
      return true;
    case plat::ui::VK_NEXT:
      *delta = lastVisible_ - firstVisible_;
      // With 100 items, 70 to 89 visible and the focus at 75, 89 + 19 passes the end, so the step
      // becomes 24 and reaches item 99.
      if (lastVisible_ + *delta >= itemCount_ && focusIndex_ < itemCount_ - 1) *delta = itemCount_ - focusIndex_ - 1;
      return true;
    default: return false;
  }
}

bool CDrawBase::OnKeyDown(plat::UINT key, plat::UINT, plat::UINT, bool ctrl, bool shift, RECT* rect) {
  // Backspace is let through to the default branch below, so it reaches the sink from an empty
  // view too.
  if (itemCount_ == 0 && key != plat::ui::VK_BACK) {
    if (ctrl && key == 'V' && commandSink_ != nullptr) commandSink_->OnPaste(0, 0);
    if (IsArrowKey(key)) SendKey(key);
    return false;
  }
  int delta = 0;
  if (NavigationDelta(key, &delta)) {
    const bool moved = MoveFocus(key, delta, ctrl, shift, rect);
    if (IsArrowKey(key)) SendKey(key);
    return moved;
  }
  const bool plain = !ctrl && !shift;
  switch (key) {
    case plat::ui::VK_DELETE:
      if (!ctrl && commandSink_ != nullptr) commandSink_->OnDelete(0, 0);
      break;
    case 'A':
      if (ctrl) return SelectAll(true);
      break;
    case 'C':
      if (ctrl && commandSink_ != nullptr) commandSink_->OnCopy(0, 0);
      break;
    case 'V':
      if (ctrl && commandSink_ != nullptr) commandSink_->OnPaste(0, 0);
      break;
    case 'X':
      if (ctrl && commandSink_ != nullptr) commandSink_->OnCut(0, 0);
      break;
    default:
      SendKey(key);
      return false;
  }
  // The keys named above are passed on raw only without ctrl and shift; the default branch has
  // already sent its key whatever the modifiers.
  if (plain) SendKey(key);
  return false;
}

bool CDrawBase::OnSysKeyDown(plat::UINT key, plat::UINT, plat::UINT, bool, bool, RECT*) {
  if (IsArrowKey(key) || key == plat::ui::VK_F4) SendKey(key);
  return true;
}
