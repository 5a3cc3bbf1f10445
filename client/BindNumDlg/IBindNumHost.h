#pragma once

#include <string>

#include "plat/WinTypes.h"
#include "plat/skin/Skin.h"

// What the phone-binding prompt asks of the application object. GUI thread only; the host
// outlives the prompt.
class IBindNumHost {
 public:
  // The skin opened at start-up; nullptr when it did not open.
  virtual plat::skin::Skin* SkinObject() = 0;
  virtual void SetAppIcon(plat::HWND window) = 0;
  // A value of config.ini; empty when missing.
  virtual std::wstring ReadConfigIni(const std::wstring& section, const std::wstring& key) = 0;
  // Opens the address in the user's web browser (http and https only); false when it was
  // not opened.
  virtual bool OpenWebPage(const std::wstring& url) = 0;

 protected:
  ~IBindNumHost() = default;
};
