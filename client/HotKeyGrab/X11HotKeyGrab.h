#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "UiLock/IHotKeyGrab.h"

class QSocketNotifier;
struct xcb_connection_t;

// The lock hot key as a key grab on the X display's root window, with the Caps Lock and
// Num Lock variants, on a connection of its own (so it works whatever Qt platform runs).
// A press is posted to the registering window as WM_HOTKEY (wParam: id, lParam: modifiers
// in the low word, key code in the high word), from the GUI thread's loop. Without an X
// display every Register fails, as does one for a key another program has grabbed; the
// settings then show the key as unavailable.
//
// GUI thread only (the thread of the QApplication). The connection opens on the first
// Register and closes with the object, which ungrabs what it still holds.
class CX11HotKeyGrab final : public IHotKeyGrab {
 public:
  // display: the X display (":0"); empty when the session has none.
  explicit CX11HotKeyGrab(std::string display);
  ~CX11HotKeyGrab();
  CX11HotKeyGrab(const CX11HotKeyGrab&) = delete;
  CX11HotKeyGrab& operator=(const CX11HotKeyGrab&) = delete;

  // modifiers: kModCtrl | kModAlt; key: '0'-'9', 'A'-'Z' or the numeric pad 96-105. A second
  // Register of the same window and id replaces the first once the new grab holds.
  bool Register(plat::HWND window, int id, unsigned modifiers, unsigned key) override;
  void Unregister(plat::HWND window, int id) override;

 private:
  struct Grab {
    unsigned modifiers;  // the caller's
    unsigned key;
    unsigned char keycode;
    unsigned short mask;  // the X modifier mask
  };

  bool Connect();
  void Disconnect();
  bool GrabAll(const Grab& grab);
  void UngrabAll(const Grab& grab);
  void OnReadable();
  void OnKeyPress(unsigned char keycode, unsigned short state);

  std::string display_;
  xcb_connection_t* connection_ = nullptr;
  unsigned root_ = 0;
  unsigned short numLockMask_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::map<std::pair<plat::HWND, int>, Grab> grabs_;
};

// The X display of a session: display ($DISPLAY), or empty when there is none or the
// session is a Wayland one (sessionType: $XDG_SESSION_TYPE; either may be null).
std::string X11DisplayOf(const char* display, const char* sessionType);
// The same for this process's environment.
std::string X11DisplayOfSession();

// The X key symbol of a hot key code ('0'-'9', 'A'-'Z', pad 96-105); 0 for any other.
unsigned KeySymOfHotKey(unsigned key);
