#pragma once

#include <string>

#include "plat/WinTypes.h"

class IApplication;
namespace plat::skin {
class Skin;
}

// What the page is made with: the host, the open skin (it holds the form "ShareDUI"), the
// signed-in account and the user's catalogue-ID prefix. Host and skin outlive the page.
struct ShareSession {
  IApplication* host = nullptr;
  plat::skin::Skin* skin = nullptr;
  std::wstring account;
  std::wstring prefix;
};

// What the module asks of its page (the form "ShareDUI"): made once under the host's
// parent window, then told of the host codes that address it. User-interface thread only.
class ISharePage {
 public:
  // The page's window under parent (made once); null when it could not be made.
  virtual plat::HWND Create(plat::HWND parent, const ShareSession& session) = 0;
  // The page's window while it lives, else null.
  virtual plat::HWND Window() const = 0;
  virtual bool Visible() const = 0;
  // The cache of the folder the share view shows lists it again (host code 1330).
  virtual void RefreshShown() = 0;
  // The host's floating drop window, told while items are dragged (2825).
  virtual void SetDropWindow(plat::HWND window) = 0;
  // The page shown, its tool bar updated and its status line asked for (4945).
  virtual void ShowPage() = 0;
  // The page's windows go (at the module's stop, while the windowing still runs).
  virtual void Close() = 0;

 protected:
  ~ISharePage() = default;
};
