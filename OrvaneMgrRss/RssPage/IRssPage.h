#pragma once

#include <string>

#include "plat/WinTypes.h"

class IApplication;
namespace plat::skin {
class Skin;
}

// What the module asks of its page (the form "RssDUI"). User-interface thread only.
class IRssPage {
 public:
  // The session strings of CreateObject: the signed-in account and the catalogue session.
  virtual void SetSession(const std::wstring& account, const std::wstring& session) = 0;
  // The host and the open skin (both outlive the page), kept from the module's Init.
  virtual void SetHost(IApplication* host, plat::skin::Skin* skin) = 0;
  // The page's window under parent (made once); null when it could not be made.
  virtual plat::HWND Create(plat::HWND parent) = 0;
  // The page's window while it lives, else null.
  virtual plat::HWND Window() const = 0;
  // The host's floating drop window (2825).
  virtual void SetDropWindow(plat::HWND window) = 0;
  // Shown, its tool bar and details updated and the view focused (4959).
  virtual void ShowPage() = 0;
  // The page's windows go (the module's stop, while the windowing still runs).
  virtual void Close() = 0;

 protected:
  ~IRssPage() = default;
};
