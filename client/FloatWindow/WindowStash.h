#pragma once

#include <string>
#include <vector>

#include "plat/msg/Messages.h"

// The client's windows that the floating window's double click hid, to bring back last
// hidden first. GUI thread only.
class WindowStash {
 public:
  // Hides every visible window of the list except those whose user-data word is the
  // floating window's or the device-scan window's, remembering whether each was minimised.
  void HideAll(const std::vector<plat::HWND>& windows);
  // Brings back the hidden windows that still exist, last hidden first: a minimised one that
  // is not the main window (titled mainTitle) is only shown; every other one is restored
  // when minimised, else shown, and brought to the foreground and the top. Empties the list.
  void RestoreAll(const std::wstring& mainTitle);
  bool Empty() const { return hidden_.empty(); }

 private:
  struct Hidden {
    plat::HWND window;
    bool minimised;
  };

  std::vector<Hidden> hidden_;
};
