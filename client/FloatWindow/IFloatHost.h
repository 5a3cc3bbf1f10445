#pragma once

#include <string>
#include <vector>

#include "plat/msg/Messages.h"
#include "plat/ui/Geometry.h"

// The window in front of the client, as the application sees it.
struct FrontWindow {
  enum Kind { kNone = 0, kLogin = 1, kMain = 2, kLocked = 3 };
  Kind kind = kNone;
  plat::HWND window = nullptr;  // the log-in or main window; null for kNone and kLocked
  bool visible = false;
  bool minimised = false;
};

// What the floating drop window asks of the application: the file-manager module, the
// tray menu, the client's other windows and the screen. GUI thread only; the host outlives
// the window.
class IFloatHost {
 public:
  // An asynchronous code to the file-manager module (dropped when it is not loaded). A
  // record passed by pointer is valid for the call only.
  virtual void NotifyModule(int code, plat::WPARAM w, plat::LPARAM l) = 0;
  // Records a usage event of the logged-in account through the module (code 1232).
  virtual void RecordUsage(const std::wstring& key, const std::wstring& extra) = 0;
  // Posts a tray-menu request (message 1040): show at a screen point with a menu kind, or
  // hide (point and kind then do not matter).
  virtual void RequestTrayMenu(bool show, plat::POINT screenPoint, int kind) = 0;
  // The kind of the last tray-menu request and whether the menu is visible.
  virtual void GetTrayMenuState(int* kind, bool* visible) = 0;
  // The log-in window when nobody is logged in, the lock when locked, else the main window.
  virtual FrontWindow GetFrontWindow() = 0;
  // Shows the current top window with the show command, on a page of the main window
  // (3: the file-manager page at its root folder; 0: the page it shows).
  virtual void ShowCurrentWindow(int showCommand, int page) = 0;
  // Every top-level window of the process.
  virtual std::vector<plat::HWND> TopLevelWindows() = 0;
  // The screen's work area in screen pixels.
  virtual plat::ui::RECT WorkArea() = 0;
  // Tells the user something in the skinned message box (not modal to this window).
  virtual void Notice(const std::wstring& text) = 0;

 protected:
  ~IFloatHost() = default;
};
