/*
 * Tells whether a display server can be reached, from environment variables and the existence of
 * socket files, without connecting. Wayland is tried first, then X11. The wait takes the test as a
 * function and the time from a clock, so it depends on neither the real desktop nor real time.
 */
#include "App/DesktopSession.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "Log/Log.h"
#include "plat/Folders.h"

namespace {

constexpr plat::DWORD kDesktopWaitMs = 15000;
constexpr plat::DWORD kDesktopLookMs = 20;

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool WaylandReady() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  // An absolute WAYLAND_DISPLAY is the socket's own path; a bare name is looked up in
  // XDG_RUNTIME_DIR.
  if (*display == '/') return Exists(display);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && Exists(plat::JoinPath(runtime, display));
}

bool X11Ready() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  const std::string text = display;
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  // A remote server cannot be looked at here; the connection will tell.
  if (colon != 0 && text.compare(0, colon, "unix") != 0) return true;
  // Cuts the screen number off: ":0.1" gives "0", so the socket is X0. Without a dot the length is
  // far too large and substr stops at the end.
  const std::string number = text.substr(colon + 1, text.find('.', colon) - colon - 1);
  return Exists("/tmp/.X11-unix/X" + number);
}

}  // namespace

bool DesktopSessionReady() { return WaylandReady() || X11Ready(); }

bool WaitForDesktopSession(plat::Clock& clock, const std::function<bool()>& ready) {
  const wchar_t* const fn = L"COrvaneMgrApp::InitInstance";
  MGR_LOG(CLog::kInfo, fn, L"开机自动启动方式，开始程序");
  const plat::DWORD start = clock.TickCount();
  for (;;) {
    if (ready()) {
      MGR_LOG(CLog::kInfo, fn, L"检查到桌面会话存在");
      return true;
    }
    const plat::DWORD now = clock.TickCount();
    clock.Sleep(kDesktopLookMs);
    // The subtraction is unsigned, so the elapsed time stays right when the tick count wraps to
    // zero.
    if (now - start > kDesktopWaitMs) {
      MGR_LOG(CLog::kInfo, fn, L"检查桌面会话是否存在，超时");
      return false;
    }
  }
}
