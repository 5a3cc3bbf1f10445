/*
 * Hides a set of windows and later shows them again, working from a list that HideAll fills and
 * RestoreAll drains.
 */
#include "FloatWindow/WindowStash.h"

#include "FloatWindow/FloatCodes.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

bool StaysVisible(plat::HWND window) {
  const plat::LONG_PTR word = plat::GetWindowLongPtr(window, plat::GWLP_USERDATA);
  return word == floatcode::kFloatUserData || word == floatcode::kDeviceScanUserData;
}

void BringBack(plat::HWND window, bool minimised, const std::wstring& mainTitle) {
  // SW_SHOW makes such a window visible but leaves it minimised, and the foreground stays where it
  // was.
  if (minimised && GetWindowText(window) != mainTitle) {
    ShowWindow(window, SW_SHOW);
    return;
  }
  ShowWindow(window, minimised ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace

void WindowStash::HideAll(const std::vector<plat::HWND>& windows) {
  for (plat::HWND window : windows) {
    // Windows already hidden are not recorded, so RestoreAll cannot bring up one that was
    // invisible before.
    if (!IsWindowVisible(window) || StaysVisible(window)) continue;
    hidden_.push_back({window, IsIconic(window) != 0});
    ShowWindow(window, SW_HIDE);
  }
}

void WindowStash::RestoreAll(const std::wstring& mainTitle) {
  std::vector<Hidden> hidden;
  // Taking the list first leaves hidden_ empty, so a HideAll nested in these calls cannot disturb
  // the loop.
  hidden.swap(hidden_);
  for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) {
    if (plat::IsWindow(it->window)) BringBack(it->window, it->minimised, mainTitle);
  }
}
