/*
 * Loads the tray pictures into an array indexed by TrayIconKind and hands out pointers into it.
 */
#include "Tray/TrayIcons.h"

namespace {

// Must keep the order of TrayIconKind: LoggingIn is 7 and picks entry 7, "LoggingIn.png".
constexpr const char* kIconFiles[kTrayIconCount] = {
    "Normal.png", "Grey.png", "Transfer1.png", "Transfer2.png", "Transfer3.png",
    "Transfer4.png", "SyncPaused.png", "LoggingIn.png", "Locked.png", "LockedNetDown.png",
};

}  // namespace

std::string CTrayIcons::FileName(TrayIconKind kind) {
  return std::string("images/Tray/") + kIconFiles[static_cast<int>(kind)];
}

bool CTrayIcons::Load(const std::string& programFolder) {
  bool all = true;
  for (int i = 0; i < kTrayIconCount; ++i) {
    // Load stands left of && so that an earlier failure does not skip it.
    all = images_[i].Load(programFolder + "/" + FileName(static_cast<TrayIconKind>(i))) && all;
  }
  return all;
}

const plat::ui::Image* CTrayIcons::Get(TrayIconKind kind) const {
  const plat::ui::Image& image = images_[static_cast<int>(kind)];
  return image.IsNull() ? nullptr : &image;
}
