#pragma once

#include <string>
#include <vector>

#include "Tray/TrayIcons.h"

// What the tray shows for a state: tip, frames (the first is the still image) and the
// flash interval (0: no flash).
struct TrayLook {
  std::wstring tip;
  std::vector<TrayIconKind> frames;
  unsigned flashMs = 0;
};

// The look of a tray state; false for a value outside the state table (65538 included:
// the caller resolves it to the stored state first).
bool LookForState(int state, TrayLook* look);

// The look while the interface is locked, for a change from oldState to newState: the
// locked network-down icon with "网络断开" when the state goes to 7 from another one, or
// from 7 to anything but 5; else the locked icon.
TrayLook LockedLook(int oldState, int newState);
