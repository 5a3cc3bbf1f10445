#pragma once

#include "plat/WinTypes.h"

class IApplication;

namespace plat::skin {
class Skin;
}

// The file-manager window as the module drives it (with the transfer window, photo preview,
// media player and share dialogs it owns). User-interface thread only.
class IDocWindow {
 public:
  virtual ~IDocWindow() = default;

  // The skin and host the window's forms and messages use; both outlive the window.
  virtual void Attach(plat::skin::Skin* skin, IApplication* host) = 0;
  // Creates the window as a child of parent; its handle, or null when it could not be made.
  virtual plat::HWND Create(plat::HWND parent) = 0;
  // Null before Create and after the window is gone.
  virtual plat::HWND Handle() const = 0;
  // Before the module stops: staged paste files and open dialogs are let go.
  virtual void CleanPasteFiles() = 0;
  // A notification or query of the dispatch's window share, with the host's parameters
  // (the dispatch's tables say which codes come here and what the module answers).
  virtual void OnNotify(int code, plat::WPARAM w, plat::LPARAM l) = 0;
  virtual void OnSync(int code, plat::WPARAM w, plat::LPARAM l) = 0;
};
