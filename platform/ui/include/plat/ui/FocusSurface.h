#pragma once

#include <QRect>
#include <vector>

#include "plat/Export.h"

namespace plat::ui {

// A widget that draws controls of its own which take the keyboard focus: a skin form with
// its buttons, links, check boxes and edits. A dialog's Tab and Shift+Tab move the focus
// through the stops of the surfaces inside it (TabOrder.h), and Space or Enter work the
// focused one, as the Windows dialog manager does for a dialog's child controls. GUI thread.
class ORVANE_EXPORT FocusSurface {
 public:
  struct Stop {
    int id = 0;   // the surface's number for the control, never 0
    QRect rect;  // in the surface widget's coordinates
  };

  virtual ~FocusSurface();

  // The controls that take the focus now (shown, enabled), in no particular order.
  virtual std::vector<Stop> FocusStops() const = 0;
  // The stop that holds the keyboard focus; 0 when none does.
  virtual int FocusedStop() const = 0;
  // Gives the stop the keyboard focus: an edit with its text selected, a drawn control with
  // its focus mark.
  virtual void FocusStop(int id) = 0;
  // A key on the focused stop: Space clicks a focused button, link, check box or radio
  // button, Enter a focused button or link. False when it did nothing, so that the key goes
  // on (an edit has the focus, or Enter on a check box).
  virtual bool PressFocused(bool enter) = 0;
};

}  // namespace plat::ui
