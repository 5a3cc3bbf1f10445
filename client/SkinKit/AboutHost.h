#pragma once

#include <string>

#include "plat/msg/Messages.h"
#include "plat/skin/Skin.h"

// What the About dialog asks of the application object that embeds it. GUI thread only.
class IAboutHost {
 public:
  // The skin opened at start-up; nullptr when it did not open.
  virtual plat::skin::Skin* SkinObject() = 0;
  // Puts the program icon on the window.
  virtual void SetAppIcon(plat::HWND window) = 0;
  // The client version, four parts ("1.5.0.33").
  virtual std::wstring GetVersionText() = 0;
  // Closes the tray menu and its sub-menus (the host's message 1108).
  virtual void CloseTrayMenu() = 0;
  // The product's web site, a setting of the installation; empty: the button opens nothing.
  virtual std::wstring WebSiteAddress() = 0;

 protected:
  ~IAboutHost() = default;
};
