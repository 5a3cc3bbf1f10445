/*
 * Logs power calls into the tip host's own call list, so one comparison checks their order across
 * both fakes.
 */
#include "TipFakes.h"

#include <algorithm>

#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"

namespace tipfakes {

bool FakeTipHost::WorkArea(plat::ui::RECT& area) {
  // An unknown work area leaves the caller's rectangle untouched.
  if (workAreaKnown) area = workArea;
  return workAreaKnown;
}

bool FakePowerOff::Open() {
  host_.calls.push_back(reachable ? "Open" : "Open refused");
  return reachable;
}

bool FakePowerOff::PowerOff() {
  // Visibility is read during the call, so a window hidden only afterwards logs "PowerOff while
  // visible".
  host_.calls.push_back(plat::ui::IsWindowVisible(watched) ? "PowerOff while visible" : "PowerOff");
  return true;
}

}  // namespace tipfakes
