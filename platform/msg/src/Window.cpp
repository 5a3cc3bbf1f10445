/*
 * Implements the window calls on top of the registry and queues that MessageCore holds. A window
 * belongs to the thread that creates it, and its destruction runs on that thread: DestroyWindow
 * acts directly there and sends a Destroy call from elsewhere. Lookups by handle answer FALSE,
 * null or 0 when no live window has it.
 */
#include "plat/msg/Window.h"

#include "MessageCore.h"

namespace plat {

HWND CreateWindow(const std::wstring& className, const std::wstring& title, HWND parent,
                  WindowProcedure procedure, LPARAM createParam) {
  auto& core = MessageCore::Instance();
  if (!procedure || (parent && !core.Windows().Find(parent))) return nullptr;
  // EnsureCurrent gives the calling thread a queue if it has none, which makes that thread the
  // owner.
  auto window = std::make_shared<WindowRecord>(core.Queues().EnsureCurrent(), std::move(procedure), className,
                                               title, parent);
  const HWND hwnd = core.Windows().Add(window);
  // The handle is already published, so the procedure can use it during WM_CREATE. It may refuse
  // with -1 or destroy the window itself; the alive check below covers both.
  if (core.CallProcedure(*window, WM_CREATE, 0, createParam) == -1) core.DestroyOnOwner(hwnd);
  return window->alive ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  auto& core = MessageCore::Instance();
  auto window = core.Windows().Find(hwnd);
  if (!window) return FALSE;
  if (MessageCore::OwnedByCaller(*window)) return core.DestroyOnOwner(hwnd);
  auto call = std::make_shared<SentCall>(SentCall::Kind::Destroy, hwnd);
  // Blocks without a time limit until the owner has run the call; no result counts as FALSE.
  return static_cast<BOOL>(core.Deliver(*window, call, INFINITE, true).value_or(FALSE));
}

BOOL IsWindow(HWND hwnd) { return MessageCore::Instance().Windows().Find(hwnd) != nullptr; }

HWND FindWindow(const wchar_t* className, const wchar_t* title) {
  return MessageCore::Instance().Windows().FindTopLevel(className, title);
}

HWND GetParent(HWND hwnd) {
  auto window = MessageCore::Instance().Windows().Find(hwnd);
  return window ? window->parent : nullptr;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  auto window = MessageCore::Instance().Windows().Find(hwnd);
  return (window && index == GWLP_USERDATA) ? window->userData.load() : 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  auto window = MessageCore::Instance().Windows().Find(hwnd);
  // The exchange is atomic and returns the previous value, so of two threads setting it at once
  // neither loses sight of a value. Any other index changes nothing.
  return (window && index == GWLP_USERDATA) ? window->userData.exchange(value) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(hwnd);
  return 0;
}

}  // namespace plat
