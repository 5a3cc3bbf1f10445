#pragma once

#include <atomic>
#include <functional>
#include <utility>

#include "plat/WinTypes.h"

struct tagCatalogInfo;

// Brings the cloud folders the backup engine made from the engine's threads to the GUI
// thread, where the module tells the host (code 1148), as the host serves the modules'
// codes there. Post copies the folder into a message to the relay's own window.
class CFolderCreatedRelay {
 public:
  using Deliver = std::function<void(const tagCatalogInfo& folder)>;

  // deliver runs on the thread that called Open, for each folder posted meanwhile.
  explicit CFolderCreatedRelay(Deliver deliver) : deliver_(std::move(deliver)) {}
  ~CFolderCreatedRelay() { Close(); }
  CFolderCreatedRelay(const CFolderCreatedRelay&) = delete;
  CFolderCreatedRelay& operator=(const CFolderCreatedRelay&) = delete;

  // GUI thread: makes the window (at once true when it is there).
  bool Open();
  // The thread of Open: destroys the window; folders still on their way are dropped.
  void Close();
  // Any thread: false (the folder dropped) without a window.
  bool Post(const tagCatalogInfo& folder);

 private:
  Deliver deliver_;
  std::atomic<plat::HWND> window_{nullptr};
};
