#pragma once

#include <array>
#include <vector>

#include "Menu/MenuItem.h"
#include "plat/skin/Skin.h"

// The pictures of the tray menu's rows, owned by the skin.
enum class TrayMenuImage { BeginAllTask, PauseTask, OpenTransMgr, OpenWeb, Set, Help, Upgrade, Logout, Quit };
inline constexpr int kTrayMenuImageCount = 9;
using TrayMenuImages = std::array<plat::skin::ISkinObjResBase*, kTrayMenuImageCount>;

// The images "TrayMenu_<name>Image" of the skin; a missing one stays null (the row shows
// no picture). skin may be null.
TrayMenuImages LoadTrayMenuImages(plat::skin::Skin* skin);

// What the menu's rows follow.
struct TrayMenuState {
  int kind = 1;                // who asked: 1 tray icon, 2 main window button, 4 floating window
  int trayState = 0;           // the tray state (4: logging in)
  bool moduleLoaded = false;   // the file-manager module
  int allTasksPaused = 0;      // the module's answers to its code 1153
  int pauseStartEnabled = 0;
  bool floatShown = false;
  bool versionCheckRunning = false;
  int upgradeBadge = 0;
};

// The rows while logged in and unlocked.
std::vector<MenuItem> FullTrayMenu(const TrayMenuState& state, const TrayMenuImages& images);
// The rows while the interface is locked.
std::vector<MenuItem> LockedTrayMenu(const TrayMenuImages& images);
// The rows while no user is logged in; the first one is disabled.
std::vector<MenuItem> LoginTrayMenu(int trayState);
