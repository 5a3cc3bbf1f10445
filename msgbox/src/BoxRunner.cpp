/*
 * Runs the box directly on the GUI thread, or hands it there and waits, with failures answered as
 * -1.
 */
#include "BoxRunner.h"

#include <optional>

#include "MsgBoxLayout.h"
#include "plat/ui/MessageBinding.h"

namespace msgbox {

namespace {

BoxOutcome RunOnGuiThread(plat::HWND parent, const MsgBoxSettings& settings) {
  BoxOutcome outcome{-1, InitialCheckState(settings.buttonFlags)};
  try {
    CDlgMsgBox box(settings);
    if (!box.Create(parent)) return outcome;
    outcome.result = static_cast<int>(box.RunModal());
    outcome.checkState = box.GetCheckState();
  } catch (...) {
    // Set again because RunModal may already have stored a result.
    outcome.result = -1;
  }
  return outcome;
}

}  // namespace

BoxOutcome ShowBox(plat::HWND parent, const MsgBoxSettings& settings) {
  if (plat::ui::IsGuiThread()) return RunOnGuiThread(parent, settings);
  std::optional<BoxOutcome> outcome;
  // The lambda writes into this frame, so the call must block; an empty outcome means no box ran.
  if (plat::ui::CallOnGuiThread([&] { outcome = RunOnGuiThread(parent, settings); }) && outcome) return *outcome;
  return {-1, InitialCheckState(settings.buttonFlags)};
}

}  // namespace msgbox
