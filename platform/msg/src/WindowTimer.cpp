#include "plat/msg/WindowTimer.h"

#include <algorithm>

#include "MessageCore.h"

namespace plat {

namespace {
constexpr UINT kMinElapseMs = 10;
constexpr UINT kMaxElapseMs = 0x7FFFFFFF;
}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
  auto& core = MessageCore::Instance();
  auto window = core.Windows().Find(hwnd);
  if (!window || !core.Timers().Set(window, id, std::clamp(elapseMs, kMinElapseMs, kMaxElapseMs))) return 0;
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& core = MessageCore::Instance();
  auto window = core.Windows().Find(hwnd);
  return window && core.Timers().Kill(*window, id);
}

}  // namespace plat
