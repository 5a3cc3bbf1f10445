#pragma once

#include "Services/IBackupWindow.h"

class CFolderIcons;

// The engine's folder notices on their way to the backup window: a folder bound (4880 with
// code 0) is marked, one unbound (4882 with code 0) loses its mark; then the notice goes on
// to the window. Any thread (the engine's).
class CIconMarkingPoster final : public IBackupWindow {
 public:
  // Both outlive this object.
  CIconMarkingPoster(CFolderIcons& icons, IBackupWindow& window) : icons_(icons), window_(window) {}

  bool Post(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice) override;

 private:
  CFolderIcons& icons_;
  IBackupWindow& window_;
};
