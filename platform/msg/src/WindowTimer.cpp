#include "plat/msg/WindowTimer.h"

#include <algorithm>

#include "MessageCore.h"

namespace plat {

namespace {
constexpr UINT kMinElapseMs = 10;
constexpr UINT kMaxElapseMs = 0x7FFFFFFF;

// The id a timer is kept under: id 0 becomes kZeroTimerId, as SetTimer may not answer 0.
UINT_PTR KeptId(UINT_PTR id) { return id == 0 ? kZeroTimerId : id; }
}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
  auto& core = MessageCore::Instance();
  auto window = core.Windows().Find(hwnd);
  const UINT_PTR kept = KeptId(id);
  return window && core.Timers().Set(window, kept, std::clamp(elapseMs, kMinElapseMs, kMaxElapseMs)) ? kept : 0;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& core = MessageCore::Instance();
  auto window = core.Windows().Find(hwnd);
  return window && core.Timers().Kill(*window, KeptId(id));
}

}  // namespace plat
