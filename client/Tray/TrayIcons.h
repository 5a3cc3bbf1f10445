#pragma once

#include <array>
#include <string>

#include "plat/ui/Image.h"

// The application's tray icons.
enum class TrayIconKind {
  Normal,
  Grey,  // not logged in, network down
  Transfer1,
  Transfer2,
  Transfer3,
  Transfer4,
  SyncPaused,
  LoggingIn,
  Locked,
  LockedNetDown,
};
inline constexpr int kTrayIconCount = 10;

// The ten icons, loaded once from "images/Tray" under the program folder. The tray only
// borrows them: they must outlive it. Loading may run on any thread; afterwards read only.
class CTrayIcons {
 public:
  // false when a picture is missing or broken (the others are still loaded).
  bool Load(const std::string& programFolder);
  // nullptr before a successful load of that picture.
  const plat::ui::Image* Get(TrayIconKind kind) const;

  // The file of an icon, relative to the program folder.
  static std::string FileName(TrayIconKind kind);

 private:
  std::array<plat::ui::Image, kTrayIconCount> images_;
};
